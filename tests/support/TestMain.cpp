#include "Features.h"
#include "TestSupport.h"

#include "core/localization/Translator.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("ExamTests"));
    // As the application does at start-up: features name their screens and
    // bind what they supply to core and shared.
    exam::registerFeatures();
    exam::testing::useBuiltProgramFolder();
    // The client's own texts come from the translation tables; tests that are
    // not about the Persian screens read them in English.
    exam::Translator::instance().initialise();
    exam::Translator::instance().setLocale(QStringLiteral("en_US"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
