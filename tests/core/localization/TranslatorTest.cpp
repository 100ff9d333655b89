/*
 * Tests the Translator singleton against JSON tables written into a temporary directory:
 * fa-IR.json holds a placeholder text, a nested key and a number, and en-US.json holds only the
 * greeting. initialise reads the saved locale from QSettings under Translator::savedLocaleKey to
 * choose its start locale. That key is therefore cleared before and after every test, and a test
 * that wants English writes it before calling initialise. The tests cover {name} placeholders,
 * dotted keys, missing keys, the tables shipped with the program, and how numbers are written in
 * each language.
 */
#include "TestSupport.h"

#include "core/localization/Translator.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace exam;
using namespace Qt::StringLiterals;

namespace {

class TranslatorTest : public ::testing::Test
{
protected:
    // The tables are written before any test calls initialise(dir.path()). The "count": 3 entry
    // checks that a value which is not a text comes back as its text.
    void SetUp() override
    {
        write(QStringLiteral("fa-IR.json"), R"({"greeting": "سلام {name}", "auth": {"title": "ورود"}, "count": 3})");
        write(QStringLiteral("en-US.json"), R"({"greeting": "Hello {name}"})");
        QSettings().remove(Translator::savedLocaleKey);
    }
    void TearDown() override { QSettings().remove(Translator::savedLocaleKey); }

    // ASSERT_TRUE inside a void helper only leaves the helper. The test itself goes on with
    // whatever tables were written.
    void write(const QString &name, const char *json)
    {
        QFile file(QDir(dir.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json);
    }

    // A new QTemporaryDir is created with each fixture and removed with it, so every test starts
    // from fresh tables.
    QTemporaryDir dir;
    // This is a reference to the process-wide instance, whose state lasts across tests. That is
    // why each test calls initialise or setLocale before it reads anything.
    Translator &translator = Translator::instance();
};

} // namespace

TEST_F(TranslatorTest, StartsInPersianAndLooksUpKeys)
{
    // With no saved locale, the Translator starts in fa_IR and right-to-left. "auth.title" reaches
    // into the nested "auth" object.
    ASSERT_TRUE(translator.initialise(dir.path()));
    EXPECT_EQ(translator.locale(), QStringLiteral("fa_IR"));
    EXPECT_TRUE(translator.rightToLeft());
    EXPECT_EQ(translator.t(QStringLiteral("greeting"), {{QStringLiteral("name"), QStringLiteral("علی")}}),
              QStringLiteral("سلام علی"));
    EXPECT_EQ(translator.t(QStringLiteral("auth.title")), QStringLiteral("ورود"));
    EXPECT_EQ(translator.t(QStringLiteral("count")), QStringLiteral("3"));
}

TEST_F(TranslatorTest, AMissingKeyShowsTheKeyAndIsLogged)
{
    ASSERT_TRUE(translator.initialise(dir.path()));
    exam::testing::MessageCatcher messages;
    // A missing key comes back as the key itself and is logged with the key in the message.
    // MessageCatcher collects the messages for as long as it is alive.
    EXPECT_EQ(translator.t(QStringLiteral("no_such_key")), QStringLiteral("no_such_key"));
    EXPECT_TRUE(messages.contains(QStringLiteral("no_such_key")));
}

TEST_F(TranslatorTest, NoFallbackToThePersianTableForAKeyEnglishLacks)
{
    // The English table has no auth.title, and the lookup shows the key rather than taking the
    // Persian value.
    QSettings().setValue(Translator::savedLocaleKey, QStringLiteral("en_US"));
    ASSERT_TRUE(translator.initialise(dir.path()));
    EXPECT_EQ(translator.locale(), QStringLiteral("en_US"));
    EXPECT_FALSE(translator.rightToLeft());
    EXPECT_EQ(translator.t(QStringLiteral("auth.title")), QStringLiteral("auth.title"));
}

TEST_F(TranslatorTest, AnUnsupportedSavedLocaleFallsBackToTheStartLocale)
{
    // There is no de_DE table, yet initialise still succeeds and starts in fa_IR.
    QSettings().setValue(Translator::savedLocaleKey, QStringLiteral("de_DE"));
    ASSERT_TRUE(translator.initialise(dir.path()));
    EXPECT_EQ(translator.locale(), QStringLiteral("fa_IR"));
}

TEST_F(TranslatorTest, TheShippedTablesLoadAndAgreeOnTheirKeys)
{
    // Without an argument, initialise loads the shipped tables, and tablesDir reports where they
    // are. QJsonObject::keys gives only the top-level keys, in sorted order, so nested keys are
    // not compared.
    ASSERT_TRUE(translator.initialise());
    const QString shipped = translator.tablesDir();
    auto keysOf = [&](const QString &file) {
        QFile f(QDir(shipped).filePath(file));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        return QJsonDocument::fromJson(f.readAll()).object().keys();
    };
    EXPECT_EQ(keysOf(QStringLiteral("fa-IR.json")), keysOf(QStringLiteral("en-US.json")));
}

// Numbers follow the interface's language: Persian digits, decimal separator
// and percent sign in Persian, as they are in English.
TEST_F(TranslatorTest, NumbersAreWrittenInTheLanguagesDigits)
{
    ASSERT_TRUE(translator.initialise(dir.path()));
    const struct
    {
        const char *locale;
        QString number, decimal, percent, composed, argument, fractionArgument, textArgument;
    } cases[] = {
        {"fa_IR", u"۱۲۳۴"_s, u"۶۲٫۵"_s, u"۱۰۰٪"_s, u"۰٪ (۳/۳) ۰۵:۰۹"_s, u"سلام ۱۰"_s, u"سلام ۲٫۵"_s, u"سلام A12"_s},
        {"en_US", u"1234"_s, u"62.5"_s, u"100%"_s, u"0% (3/3) 05:09"_s, u"Hello 10"_s, u"Hello 2.5"_s, u"Hello A12"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale);
        // setLocale switches between the tables that initialise has already loaded.
        ASSERT_TRUE(translator.setLocale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(translator.number(1234), c.number);
        EXPECT_EQ(translator.number(62.5, 1), c.decimal);
        EXPECT_EQ(translator.percent(100), c.percent);
        // digits rewrites the digits and the percent sign inside a text that is already composed,
        // and leaves the parentheses, the slash and the colon as they are.
        EXPECT_EQ(translator.digits(u"0% (3/3) 05:09"_s), c.composed);
        // A number argument is a number; a text that holds digits (a name,
        // a code) is left as it is.
        EXPECT_EQ(translator.t(u"greeting"_s, {{u"name"_s, 10}}), c.argument);
        // A fractional argument is written with the locale's decimal separator: 2.5 becomes ۲٫۵ in
        // Persian.
        EXPECT_EQ(translator.t(u"greeting"_s, {{u"name"_s, 2.5}}), c.fractionArgument);
        EXPECT_EQ(translator.t(u"greeting"_s, {{u"name"_s, u"A12"_s}}), c.textArgument);
    }
}
