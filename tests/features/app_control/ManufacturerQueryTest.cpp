#include "features/app_control/data/ManufacturerQuery.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
    const Result<QString> answer = ManufacturerQuery::runCommand(
        u"printf"_s, {u"%s\\n%s"_s, u"Manufacturer"_s, u"VMware, Inc.; rm -rf /"_s}, 5000);
    ASSERT_TRUE(answer.isRight()) << answer.left().toStdString();
    EXPECT_EQ(answer.right(), u"Manufacturer\nVMware, Inc.; rm -rf /"_s);
}

TEST(ManufacturerQuery, RunsTheCommandInTheFolderItIsGiven)
{
    QTemporaryDir dir;
    const Result<QString> answer = ManufacturerQuery::runCommand(u"pwd"_s, {}, 5000, dir.path());
    ASSERT_TRUE(answer.isRight());
    EXPECT_EQ(answer.right().trimmed(), QFileInfo(dir.path()).canonicalFilePath());
}

TEST(ManufacturerQuery, ReadsUtf16OutputAsWmicWritesIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"out"_s);
    const QString text = u"Manufacturer\r\nMicrosoft Corporation\r\n"_s;
    writeFile(path, QByteArray("\xff\xfe") + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2));
    const Result<QString> answer = ManufacturerQuery::runCommand(u"cat"_s, {path}, 5000);
    ASSERT_TRUE(answer.isRight());
    EXPECT_EQ(answer.right(), text);
}

TEST(ManufacturerQuery, FailsWhenTheCommandIsMissingFailsOrHangs)
{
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

    QTemporaryDir empty;
    EXPECT_TRUE(ManufacturerQuery::readDmi(empty.path()).isLeft());
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
