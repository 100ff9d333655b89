/*
 * Checks that texts shown by Qt's own controls, and number texts built by the screens' QML, follow
 * the locale set on the Translator singleton. Each test sets the locale first and only then builds
 * a QML snippet through the fixture's load, so every component is created in the language under
 * test. TearDown puts the singleton back to en_US. The cases cover the standard buttons of a
 * DialogButtonBox, the Qt catalogue file chosen for Persian, the image file dialog opened through
 * a QmlFilePicker, and the I18n number helpers as QML expressions call them.
 */
#include "TestSupport.h"

#include "core/helpers/ProgramFolder.h"
#include "core/helpers/QmlFilePicker.h"
#include "core/localization/Translator.h"

#include <QDir>
#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <memory>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

// Qt's own controls and dialogs (standard buttons, the file dialog) speak the
// interface's language.
class QtTextsTest : public ::testing::Test
{
protected:
    // The Translator is one instance for the whole process, so without this reset a Persian locale
    // set by one test would still be active in the next.
    void TearDown() override { Translator::instance().setLocale(u"en_US"_s); }

    // The qrc import path lets the snippet's imports resolve from qrc:/qt/qml, and the qrc URL
    // gives the snippet a base location. On failure the component's error text is attached to the
    // expectation and an empty pointer comes back, so every caller ASSERTs on the result before
    // using it.
    std::unique_ptr<QObject> load(const QByteArray &qml, const QVariantMap &properties = {})
    {
        engine.addImportPath(u"qrc:/qt/qml"_s);
        component.setData(qml, QUrl(u"qrc:/QtTextsTest.qml"_s));
        std::unique_ptr<QObject> root(component.createWithInitialProperties(properties));
        EXPECT_TRUE(root) << component.errorString().toStdString();
        return root;
    }

    // The engine is declared before the component because the component is built with &engine.
    // Members are destroyed in reverse order, so the component goes before the engine it points
    // to.
    QQmlEngine engine;
    QQmlComponent component{&engine};
};

} // namespace

TEST_F(QtTextsTest, StandardButtonsFollowTheInterfaceLanguage)
{
    const QByteArray qml = R"(
        import QtQuick
        import QtQuick.Controls
        Item {
            DialogButtonBox { objectName: "box"; standardButtons: Dialog.Ok | Dialog.Cancel }
        })";
    // Each case pairs a locale with its two button texts. Both lists are sorted before the
    // comparison, so the test does not depend on the order in which the box lays out its buttons.
    const struct
    {
        const char *locale;
        QStringList expected;
    } cases[] = {{"fa_IR", {u"تأیید"_s, u"انصراف"_s}}, {"en_US", {u"OK"_s, u"Cancel"_s}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale);
        // The locale must be set before load, because the button box takes its texts when it is
        // created.
        ASSERT_TRUE(Translator::instance().setLocale(QString::fromLatin1(c.locale)));
        const auto root = load(qml);
        ASSERT_TRUE(root);
        auto *box = root->findChild<QQuickItem *>(u"box"_s);
        ASSERT_TRUE(box);
        QStringList texts;
        // count and itemAt belong to the QML container, so itemAt is called by name through the
        // meta-object. Its QQuickItem* result is written into button through the reference cast.
        for (int i = 0; i < box->property("count").toInt(); ++i) {
            QObject *button = nullptr;
            QMetaObject::invokeMethod(
                box, "itemAt", Q_RETURN_ARG(QQuickItem *, reinterpret_cast<QQuickItem *&>(button)), Q_ARG(int, i));
            ASSERT_TRUE(button);
            texts.append(button->property("text").toString());
        }
        texts.sort();
        QStringList expected = c.expected;
        expected.sort();
        EXPECT_EQ(texts, expected);
    }
}

// The catalogue comes from beside the program, where the Windows package
// carries it (that Qt has none of its own).
TEST_F(QtTextsTest, PersianCatalogueIsTheOneBesideTheProgram)
{
    // For fa_IR the catalogue must sit in the translations folder beside the program, with a name
    // starting qt_fa. For en_US no catalogue path is expected at all.
    ASSERT_TRUE(Translator::instance().setLocale(u"fa_IR"_s));
    const QString catalogue = Translator::instance().qtCatalogue();
    EXPECT_EQ(QFileInfo(catalogue).absolutePath(),
              QFileInfo(ProgramFolder::filePath(u"translations"_s)).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(catalogue).fileName().startsWith(u"qt_fa"_s)) << catalogue.toStdString();
    ASSERT_TRUE(Translator::instance().setLocale(u"en_US"_s));
    EXPECT_EQ(Translator::instance().qtCatalogue(), QString());
}

TEST_F(QtTextsTest, TheImageFileDialogIsPersian)
{
    ASSERT_TRUE(Translator::instance().setLocale(u"fa_IR"_s));
    // picker is declared before root, so the window that holds a pointer to it through the
    // required property is destroyed first.
    QmlFilePicker picker;
    const auto root = load(R"(
        import QtQuick
        import Exam.Core
        Window {
            id: win
            width: 800; height: 600; visible: true
            required property QmlFilePicker picker
            ImageFilePickerDialog { picker: win.picker }
        })",
                           {{u"picker"_s, QVariant::fromValue(&picker)}});
    ASSERT_TRUE(root);
    // An empty callback is enough here, because the test only looks at the texts of the dialog
    // that this call opens.
    picker.pickImages([](auto) {});
    auto *dialog = root->findChild<QObject *>(u"imageFileDialog"_s);
    ASSERT_TRUE(dialog && dialog->property("visible").toBool());
    QStringList texts;
    // The window's shown texts are gathered again and again until the Persian text paired with
    // Cancel in the first test appears. On a timeout the last list gathered is printed.
    ASSERT_TRUE(waitUntil([&] {
        texts = shownTexts(qobject_cast<QQuickWindow *>(root.get())->contentItem());
        return texts.contains(u"انصراف"_s);
    })) << texts.join(u" | "_s).toStdString();
    // This is a substring check, so an English word inside a longer label also fails the test, not
    // only a label that is exactly that word.
    for (const QString &english : {u"Open"_s, u"Cancel"_s, u"Images"_s})
        for (const QString &text : texts)
            EXPECT_FALSE(text.contains(english)) << text.toStdString();
    // The filter's name is translated, while its file patterns stay in Latin characters.
    EXPECT_TRUE(texts.contains(u"تصویرها (*.png *.jpg *.jpeg *.gif *.bmp *.webp)"_s))
        << texts.join(u" | "_s).toStdString();
    // The dialog is closed before root, and with it the window, is destroyed at the end of the
    // scope.
    QMetaObject::invokeMethod(dialog, "reject");
}

// The number texts of the screens, as their QML writes them, in the Persian
// interface (the same at both widths: the formatting does not depend on the
// layout).
TEST_F(QtTextsTest, ScreensNumberTextsAreInPersianDigits)
{
    // One locale is set for all cases, since each case only creates an object and reads one
    // property.
    ASSERT_TRUE(Translator::instance().setLocale(u"fa_IR"_s));
    const struct
    {
        const char *screen;
        const char *expression;
        QString expected;
    } cases[] = {
        {"code form, resend countdown", R"(I18n.t("resentCodeAfter", { "remainingTime": 10 }))",
         u"ارسال دوباره کد تا ۱۰ ثانیه دیگر"_s},
        {"question page, position", R"(I18n.number(2 + 1) + " / " + I18n.number(4))", u"۳ / ۴"_s},
        {"question page, time left", R"(I18n.digits("05:09"))", u"۰۵:۰۹"_s},
        {"result dialog, score", R"(I18n.percent(100))", u"۱۰۰٪"_s},
        {"download view, files", R"(I18n.number(3) + "/" + I18n.number(3))", u"۳/۳"_s},
        {"room scan, upload", R"(I18n.percent(Math.round(49.6)))", u"۵۰٪"_s},
        {"count-down timer", R"(I18n.digits(String(7).padStart(2, "0")))", u"۰۷"_s},
        {"console gauge", R"(I18n.number(85))", u"۸۵"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.screen);
        // Each expression becomes the initial value of a string property, so it is evaluated when
        // the object is created. For example, the room scan case computes Math.round(49.6) = 50,
        // which I18n.percent writes as ۵۰٪.
        const auto root = load(
            "import QtQuick\nimport Exam.Core\nQtObject { property string text: " + QByteArray(c.expression) + " }");
        ASSERT_TRUE(root);
        EXPECT_EQ(root->property("text").toString(), c.expected);
    }
}
