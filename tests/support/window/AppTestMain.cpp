// The tests of the player's windows run inside one QApplication (offscreen by default), with
// the program's font.
#include <QApplication>
#include <gtest/gtest.h>

#include "AppFont.h"

int main(int argc, char **argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    korvex::UseInterfaceFont();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
