#include "TestSupport.h"

#include "core/localization/Translator.h"
#include "core/providers/ProviderContainer.h"
#include "features/inference/engine/OnnxRuntimeEngine.h"
#include "features/inference/engine/OnnxRuntimeLibrary.h"
#include "features/inference/vad/SileroVad.h"
#include "shared/inference/InferenceRuntimeCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

// These tests run in one program, in this order: the first two need a
// process in which the runtime has not loaded yet, and skip in any other.

namespace {

using Kind = RuntimeProblem::Kind;

QString canonical(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

// The files named libonnxruntime.so.1 the process has mapped.
QSet<QString> mappedRuntimes()
{
    QSet<QString> found;
    QFile maps(u"/proc/self/maps"_s);
    if (!maps.open(QIODevice::ReadOnly))
        return found;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const qsizetype at = line.indexOf('/');
        if (at >= 0 && line.endsWith("/libonnxruntime.so.1"))
            found.insert(QString::fromLocal8Bit(line.mid(at)));
    }
    return found;
}

bool runtimeLoaded()
{
    return !OnnxRuntimeLibrary::version().isEmpty();
}

TEST(OnnxRuntimeLoadingTest, NothingLoadsTheRuntimeUntilAModelNeedsIt)
{
    if (runtimeLoaded())
        GTEST_SKIP() << "the runtime was loaded by an earlier test";
    // The application library does not link the runtime: it is not mapped
    // once the program runs.
    EXPECT_EQ(mappedRuntimes(), QSet<QString>());
    // The test program's folder has no runtime; the application library's
    // has, as the program's has in a run of the client.
    EXPECT_EQ(canonical(OnnxRuntimeLibrary::defaultPath()), canonical(QStringLiteral(ONNXRUNTIME_LIBRARY)));
    // The launcher's check, as the inference feature binds it, finds nothing
    // missing and loads nothing.
    ProviderContainer container;
    const InferenceRuntimeCheck *check = container.read(inferenceRuntimeCheckProvider);
    ASSERT_NE(check, nullptr);
    EXPECT_FALSE(check->probe()());
    EXPECT_EQ(mappedRuntimes(), QSet<QString>());
    EXPECT_FALSE(runtimeLoaded());
}

TEST(OnnxRuntimeLoadingTest, ARuntimeThatCannotLoadIsNamedInTheError)
{
    if (runtimeLoaded())
        GTEST_SKIP() << "the runtime was loaded by an earlier test";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString garbage = folder.filePath(u"broken/libonnxruntime.so.1"_s);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(garbage).absolutePath()));
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a library");
    file.close();

    struct Case
    {
        const char *what;
        QString path;
        Kind kind;
        // What the error says beyond the file and its folder.
        QString says;
    };
    const Case cases[] = {
        {"no file", folder.filePath(u"libonnxruntime.so.1"_s), Kind::LibraryMissing, u"is missing"_s},
        {"not a library", garbage, Kind::LibraryBroken, u"could not be loaded"_s},
        {"too old", QStringLiteral(OLD_RUNTIME_LIBRARY), Kind::LibraryBroken, u"version 1.0.0"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const RuntimeProblem problem = OnnxRuntimeLibrary::load(c.path);
        EXPECT_EQ(problem.kind, c.kind);
        EXPECT_EQ(problem.library, u"libonnxruntime.so.1"_s);
        EXPECT_EQ(problem.folder, QFileInfo(c.path).absolutePath());
        EXPECT_TRUE(problem.text().contains(u"libonnxruntime.so.1"_s)) << problem.text().toStdString();
        EXPECT_TRUE(problem.text().contains(QDir::toNativeSeparators(problem.folder)));
        EXPECT_TRUE(problem.text().contains(c.says)) << problem.text().toStdString();
        // The factory the providers take fails with the same text.
        const auto made = OnnxRuntimeEngine::factory(c.path)();
        ASSERT_TRUE(made.isLeft());
        EXPECT_EQ(made.left(), problem.text());
        // The check says the same afterwards: a failed load is kept for it.
        EXPECT_EQ(OnnxRuntimeLibrary::check(c.path), problem);
    }
    // None of it loaded the runtime, nor left a stand-in mapped.
    EXPECT_FALSE(runtimeLoaded());
    EXPECT_EQ(mappedRuntimes(), QSet<QString>());
}

TEST(OnnxRuntimeLoadingTest, TheRuntimeLoadsOnceForThreadsThatAskAtOnceAndRunsAModel)
{
    // Sessions are built on the thread pool: eight threads ask at once.
    std::vector<std::future<Result<std::shared_ptr<InferenceRuntime>>>> asked;
    asked.reserve(8);
    for (int i = 0; i < 8; ++i)
        asked.push_back(
            std::async(std::launch::async, OnnxRuntimeEngine::factory(QStringLiteral(ONNXRUNTIME_LIBRARY))));
    std::vector<std::shared_ptr<InferenceRuntime>> runtimes;
    runtimes.reserve(asked.size());
    for (auto &answer : asked) {
        const auto made = answer.get();
        ASSERT_TRUE(made.isRight()) << made.left().toStdString();
        runtimes.push_back(made.right());
    }
    EXPECT_TRUE(OnnxRuntimeLibrary::version().startsWith(u"1."_s)) << OnnxRuntimeLibrary::version().toStdString();
    EXPECT_EQ(mappedRuntimes(), QSet<QString>{canonical(QStringLiteral(ONNXRUNTIME_LIBRARY))});
    // The default factory (the library beside the program) is the same one.
    ASSERT_TRUE(OnnxRuntimeEngine::create().isRight());
    EXPECT_EQ(mappedRuntimes().size(), 1);
    EXPECT_FALSE(OnnxRuntimeLibrary::check(OnnxRuntimeLibrary::defaultPath()));

    QFile model(QStringLiteral(SILERO_MODEL_FILE));
    ASSERT_TRUE(model.open(QIODevice::ReadOnly));
    auto vad = SileroVad::create(*runtimes.back(), model.readAll());
    ASSERT_TRUE(vad.isRight()) << vad.left().toStdString();
    const std::vector<float> silence(512, 0.0F);
    vad.right()->acceptWaveform(silence);
    EXPECT_EQ(vad.right()->windowCount(), 1);
    EXPECT_LT(vad.right()->lastProbability(), 0.5F);
    for (const auto &runtime : runtimes)
        runtime->release();

    // A library that is not there is still named as such.
    QTemporaryDir folder;
    const auto missing = OnnxRuntimeEngine::create(folder.filePath(u"libonnxruntime.so.1"_s));
    ASSERT_TRUE(missing.isLeft());
    EXPECT_TRUE(missing.left().contains(u"libonnxruntime.so.1"_s));
}

// Each problem says what is missing and how to get it, in both languages,
// and names the file in the program's output.
TEST(RuntimeProblemTextTest, EveryProblemSaysWhatIsMissingAndHowToGetIt)
{
    const RuntimeProblem problems[] = {
        {Kind::LibraryMissing, u"onnxruntime.dll"_s, u"C:/Program Files/Exam"_s, {}, {}},
        {Kind::VisualCppMissing,
         u"onnxruntime.dll"_s,
         u"C:/Program Files/Exam"_s,
         {u"vcruntime140_1.dll"_s, u"msvcp140.dll"_s},
         {}},
        {Kind::LibraryBroken, u"onnxruntime.dll"_s, u"C:/Program Files/Exam"_s, {}, u"Access is denied."_s},
    };
    Translator &translator = Translator::instance();
    for (const QString &locale : {u"en_US"_s, u"fa_IR"_s}) {
        ASSERT_TRUE(translator.setLocale(locale));
        for (const RuntimeProblem &problem : problems) {
            SCOPED_TRACE(locale.toStdString() + " " + std::to_string(int(problem.kind)));
            const QString text = problem.text();
            EXPECT_FALSE(text.contains(u"inferenceRuntime."_s)) << text.toStdString();
            EXPECT_TRUE(text.contains(u"onnxruntime.dll"_s)) << text.toStdString();
            EXPECT_TRUE(problem.logText().contains(u"onnxruntime.dll"_s));
            if (problem.kind == Kind::VisualCppMissing) {
                for (const QString &said :
                     {u"Microsoft Visual C++ Redistributable (x64)"_s,
                      u"https://aka.ms/vs/17/release/vc_redist.x64.exe"_s, u"vcruntime140_1.dll, msvcp140.dll"_s}) {
                    EXPECT_TRUE(text.contains(said)) << text.toStdString();
                    EXPECT_TRUE(problem.logText().contains(said)) << problem.logText().toStdString();
                }
            } else {
                EXPECT_TRUE(text.contains(u"C:\\Program Files\\Exam"_s) || text.contains(u"C:/Program Files/Exam"_s))
                    << text.toStdString();
            }
            if (problem.kind == Kind::LibraryBroken)
                EXPECT_TRUE(text.contains(u"Access is denied."_s));
        }
    }
    translator.setLocale(u"en_US"_s);
    EXPECT_FALSE(RuntimeProblem{});
    EXPECT_EQ(RuntimeProblem{}.text(), QString());
}

} // namespace
