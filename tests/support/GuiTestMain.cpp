// SPDX-License-Identifier: MIT
// Runs the tests inside a QGuiApplication: drawing text needs the font database. Without a
// platform chosen in the environment, the offscreen one is used. Listing the tests needs no
// application, so that they can be listed where no platform is set up.
#include <gtest/gtest.h>

#include <QGuiApplication>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) {
        return RUN_ALL_TESTS();
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
