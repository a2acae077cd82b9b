// Runs the window tests inside the program's own application object.
#include <gtest/gtest.h>

#include "ui/ErrorDisplay.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    vrin::VrinApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
