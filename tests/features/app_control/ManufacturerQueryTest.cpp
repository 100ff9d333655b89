/*
 * Tests ManufacturerQuery. runCommand runs a program with a separate argument list, a time limit
 * and an optional working folder, and returns its output or a failure text. readDmi joins the
 * vendor and product files of a folder. askWindows asks wmic through cmd.exe, then falls back to
 * PowerShell, using a Runner it is given. manufacturerIn picks the manufacturer out of either
 * tool's output. ScriptedRunner stands in for the Runner, so the Windows path runs on any platform
 * without starting processes.
 */
#include "features/app_control/data/ManufacturerQuery.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

using namespace exam;
using namespace Qt::StringLiterals;

namespace {

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

TEST(ManufacturerQuery, ReadsACommandsOutputThroughFixedArguments)
{
    // The arguments reach printf one by one, not as a shell line, so the text after the semicolon
    // comes back unchanged.
    const Result<QString> answer = ManufacturerQuery::runCommand(
        u"printf"_s, {u"%s\\n%s"_s, u"Manufacturer"_s, u"VMware, Inc.; rm -rf /"_s}, 5000);
    ASSERT_TRUE(answer.isRight()) << answer.left().toStdString();
    EXPECT_EQ(answer.right(), u"Manufacturer\nVMware, Inc.; rm -rf /"_s);
}

TEST(ManufacturerQuery, RunsTheCommandInTheFolderItIsGiven)
{
    QTemporaryDir dir;
    // Compared in canonical form, so a temporary path that goes through a link still matches.
    const Result<QString> answer = ManufacturerQuery::runCommand(u"pwd"_s, {}, 5000, dir.path());
    ASSERT_TRUE(answer.isRight());
    EXPECT_EQ(answer.right().trimmed(), QFileInfo(dir.path()).canonicalFilePath());
}

TEST(ManufacturerQuery, ReadsUtf16OutputAsWmicWritesIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"out"_s);
    const QString text = u"Manufacturer\r\nMicrosoft Corporation\r\n"_s;
    // The file holds two leading bytes, then the text's UTF-16 code units; runCommand must decode
    // them back to the same text.
    writeFile(path, QByteArray("\xff\xfe") + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2));
    const Result<QString> answer = ManufacturerQuery::runCommand(u"cat"_s, {path}, 5000);
    ASSERT_TRUE(answer.isRight());
    EXPECT_EQ(answer.right(), text);
}

TEST(ManufacturerQuery, FailsWhenTheCommandIsMissingFailsOrHangs)
{
    // Each case names a fragment that the failure text must contain.
    const struct
    {
        const char *label;
        QString program;
        QStringList arguments;
        int timeLimitMs;
        const char *failureHolds;
    } cases[] = {
        {"missing", u"no-such-program-for-exam"_s, {}, 5000, "could not be started"},
        {"failing", u"sh"_s, {u"-c"_s, u"echo broken >&2; exit 3"_s}, 5000, "exit code 3: broken"},
        {"hanging", u"sleep"_s, {u"30"_s}, 300, "no answer within 300 ms"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const Result<QString> answer = ManufacturerQuery::runCommand(c.program, c.arguments, c.timeLimitMs);
        ASSERT_TRUE(answer.isLeft());
        EXPECT_TRUE(answer.left().contains(QLatin1String(c.failureHolds))) << answer.left().toStdString();
    }
}

TEST(ManufacturerQuery, ReadsVendorAndProductFromTheDmiFiles)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(u"sys_vendor"_s), "innotek GmbH\n");
    writeFile(dir.filePath(u"product_name"_s), "VirtualBox\n");
    const Result<QString> answer = ManufacturerQuery::readDmi(dir.path());
    ASSERT_TRUE(answer.isRight());
    EXPECT_EQ(answer.right(), u"innotek GmbH VirtualBox"_s);

    // An empty folder has neither file, which must read as a failure.
    QTemporaryDir empty;
    EXPECT_TRUE(ManufacturerQuery::readDmi(empty.path()).isLeft());
}

namespace {

// The runner seam of the Windows query: answers each program from a script
// and records what was run; no process starts.
class ScriptedRunner
{
public:
    struct Call
    {
        QString program;
        QStringList arguments;
        int timeLimitMs;
        QString workingDirectory;
    };

    // Answers by the program's file name ("cmd.exe", "powershell.exe"); a
    // program without an answer cannot be started.
    std::map<QString, Result<QString>> answers;
    std::vector<Call> calls;

    ManufacturerQuery::Runner runner()
    {
        return [this](const QString &program, const QStringList &arguments, int timeLimitMs,
                      const QString &workingDirectory) {
            calls.push_back({program, arguments, timeLimitMs, workingDirectory});
            // The answer is looked up by the part after the last backslash; for example, the shell
            // path gives "cmd.exe".
            const QString name = program.mid(program.lastIndexOf(u'\\') + 1);
            const auto answer = answers.find(name);
            // A program with no scripted answer fails as if it could not be started.
            return answer != answers.end() ? answer->second : failure<QString>(program + u" could not be started"_s);
        };
    }

    QStringList programs() const
    {
        QStringList names;
        for (const Call &call : calls)
            names.append(call.program);
        return names;
    }
};

// askWindows is given this folder, and the tests expect both tool paths to be built from it.
const QString systemFolder = u"C:\\Windows\\System32"_s;
const QString shell = u"C:\\Windows\\System32\\cmd.exe"_s;
const QString powerShell = u"C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\powershell.exe"_s;

} // namespace

TEST(ManufacturerQuery, WindowsAsksWmicThroughTheShellAndReadsTheMakerUnderItsHeading)
{
    ScriptedRunner script;
    // Wmic's padded heading and value with doubled carriage returns; only the trimmed value under
    // the heading is expected.
    script.answers.emplace(u"cmd.exe"_s, success(u"Manufacturer  \r\r\nDell Inc.  \r\r\n\r\r\n"_s));
    const Result<QString> answer = ManufacturerQuery::askWindows(script.runner(), systemFolder);
    ASSERT_TRUE(answer.isRight()) << answer.left().toStdString();
    EXPECT_EQ(answer.right(), u"Dell Inc."_s);
    ASSERT_EQ(script.calls.size(), 1U);
    EXPECT_EQ(script.calls[0].program, shell);
    EXPECT_EQ(script.calls[0].arguments,
              (QStringList{u"/c"_s, u"wmic"_s, u"computersystem"_s, u"get"_s, u"manufacturer"_s}));
    EXPECT_EQ(script.calls[0].workingDirectory, systemFolder);
    EXPECT_EQ(script.calls[0].timeLimitMs, ManufacturerQuery::kTimeLimitMs);
}

TEST(ManufacturerQuery, WindowsAsksPowerShellWhenWmicIsMissingFailsOrNamesNoMaker)
{
    const struct
    {
        const char *label;
        std::optional<Result<QString>> wmic; // none: the shell cannot start
    } cases[] = {
        // Windows 11 without wmic: the shell runs and says so.
        {"wmic missing", failure<QString>(u"cmd.exe failed with exit code 1: 'wmic' is not recognized"_s)},
        {"no shell", std::nullopt},
        {"wmic hangs", failure<QString>(u"cmd.exe gave no answer within 10000 ms"_s)},
        {"only the heading", success(u"Manufacturer  \r\r\n\r\r\n"_s)},
        {"nothing at all", success(QString())},
        {"not wmic's table", success(u"No Instance(s) Available.\r\n"_s)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        ScriptedRunner script;
        if (c.wmic)
            script.answers.emplace(u"cmd.exe"_s, *c.wmic);
        script.answers.emplace(u"powershell.exe"_s, success(u"VMware, Inc.\r\n"_s));
        const Result<QString> answer = ManufacturerQuery::askWindows(script.runner(), systemFolder);
        ASSERT_TRUE(answer.isRight()) << answer.left().toStdString();
        EXPECT_EQ(answer.right(), u"VMware, Inc."_s);
        EXPECT_EQ(script.programs(), (QStringList{shell, powerShell}));
        ASSERT_EQ(script.calls.size(), 2U);
        EXPECT_EQ(script.calls[1].arguments, (QStringList{u"-NoProfile"_s, u"-NonInteractive"_s, u"-Command"_s,
                                                          u"(Get-CimInstance Win32_ComputerSystem).Manufacturer"_s}));
        EXPECT_EQ(script.calls[1].workingDirectory, systemFolder);
        EXPECT_EQ(script.calls[1].timeLimitMs, ManufacturerQuery::kTimeLimitMs);
    }
}

TEST(ManufacturerQuery, WindowsFailsWhenNeitherWmicNorPowerShellNamesAMaker)
{
    const struct
    {
        const char *label;
        std::optional<Result<QString>> wmic;
        std::optional<Result<QString>> powerShell;
        std::vector<const char *> failureHolds;
    } cases[] = {
        {"neither starts",
         std::nullopt,
         std::nullopt,
         {"wmic: ", "cmd.exe could not be started", "; PowerShell: ", "powershell.exe could not be started"}},
        {"both fail",
         failure<QString>(u"exit code 1: 'wmic' is not recognized"_s),
         failure<QString>(u"exit code 1: Get-CimInstance : Access denied"_s),
         {"'wmic' is not recognized", "Access denied"}},
        {"both time out",
         failure<QString>(u"cmd.exe gave no answer within 10000 ms"_s),
         failure<QString>(u"powershell.exe gave no answer within 10000 ms"_s),
         {"cmd.exe gave no answer", "powershell.exe gave no answer"}},
        {"both answer nothing",
         success(u"Manufacturer\r\n"_s),
         success(u"\r\n  \r\n"_s),
         {"cmd.exe named no manufacturer", "powershell.exe named no manufacturer"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        ScriptedRunner script;
        if (c.wmic)
            script.answers.emplace(u"cmd.exe"_s, *c.wmic);
        if (c.powerShell)
            script.answers.emplace(u"powershell.exe"_s, *c.powerShell);
        const Result<QString> answer = ManufacturerQuery::askWindows(script.runner(), systemFolder);
        ASSERT_TRUE(answer.isLeft()) << answer.right().toStdString();
        for (const char *part : c.failureHolds)
            EXPECT_TRUE(answer.left().contains(QLatin1String(part))) << answer.left().toStdString();
        EXPECT_EQ(script.programs(), (QStringList{shell, powerShell}));
    }
}

TEST(ManufacturerQuery, FindsTheMakerInWmicsTableOrOnPowerShellsFirstLine)
{
    // With true, the value is the first non-empty line after a heading line matched in any letter
    // case; a lone value with no heading gives nothing.
    EXPECT_EQ(ManufacturerQuery::manufacturerIn(u"Manufacturer  \r\r\nLENOVO  \r\r\n"_s, true), u"LENOVO"_s);
    EXPECT_EQ(ManufacturerQuery::manufacturerIn(u"\r\nMANUFACTURER\r\n\r\nThe Wine Project\r\n"_s, true),
              u"The Wine Project"_s);
    EXPECT_EQ(ManufacturerQuery::manufacturerIn(u"Manufacturer\r\n"_s, true), QString());
    EXPECT_EQ(ManufacturerQuery::manufacturerIn(u"Dell Inc.\r\n"_s, true), QString());
    // With false, the first non-empty line is taken trimmed, even when it reads like the heading.
    EXPECT_EQ(ManufacturerQuery::manufacturerIn(u"\r\n  Dell Inc.  \r\n"_s, false), u"Dell Inc."_s);
    EXPECT_EQ(ManufacturerQuery::manufacturerIn(u"Manufacturer\n"_s, false), u"Manufacturer"_s);
    EXPECT_EQ(ManufacturerQuery::manufacturerIn(u" \r\n"_s, false), QString());
}

int main(int argc, char **argv)
{
    // An application object exists before the tests run the processes they start.
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
