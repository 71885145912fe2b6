// The main of the widget tests: one QApplication for the whole program, on the offscreen platform
// unless another is asked for, so that the tests (and their discovery at build time) need no
// display. The classic fonts are registered as the program does.
#include <gtest/gtest.h>

#include <QApplication>

#include "ui/fonts.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    torqvista::RegisterClassicFonts();
    return RUN_ALL_TESTS();
}
