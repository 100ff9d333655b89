#include <QGuiApplication>

#include <gtest/gtest.h>

// GoogleTest inside a GUI application object: the network stack, timers and
// offscreen screens all need one.
int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("exam-tests"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
