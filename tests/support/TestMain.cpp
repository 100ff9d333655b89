#include "Features.h"
#include "TestSupport.h"

#include "core/localization/Translator.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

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
    const int result = RUN_ALL_TESTS();
#ifdef _WIN32
    // Under Wine the test program now and then never finishes ending once
    // its tests have run (one thread left, waiting in the process's exit).
    // The results are in; end here rather than hang the run.
    std::fflush(nullptr);
    std::_Exit(result);
#endif
    return result;
}
