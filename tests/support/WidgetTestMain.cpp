// SPDX-License-Identifier: MIT
// Runs the tests inside the program's own application object, which widgets and boxes need.
// Without a platform chosen in the environment, the offscreen one is used.
#include <gtest/gtest.h>

#include "qt/ErrorBox.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) {
        return RUN_ALL_TESTS();
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    vrin::VrinApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
