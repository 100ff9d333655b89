/*
 * Checks the theme layer from its data down to what is drawn: the colour tables and every colour,
 * contrast and brightness combination, the fixed theme state and its provider's lifetime, the
 * shipped fonts and how digits fall back between them, and the style, borders, press drawing and
 * behaviour of the client's QML controls. QML tests build inline documents through InlineQml,
 * which clears the warnings collected by the message handler, so each test can require that its
 * document logged no warning. main installs that handler before anything else and prepares the
 * fonts folder and the translation tables before any test runs.
 */
#include "LayoutCheck.h"
#include "TestSupport.h"
#include "Wait.h"

#include "core/enums/ResponseStatus.h"
#include "core/helpers/QmlFilePicker.h"
#include "core/localization/Translator.h"
#include "core/providers/ProviderContainer.h"
#include "util/fonts/FontLoader.h"
#include "util/theme/ColorSchemes.h"
#include "util/theme/Theme.h"
#include "util/theme/ThemeProvider.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRawFont>
#include <QSGRendererInterface>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace exam;
using exam::testing::findVisible;
using exam::testing::waitUntil;
using namespace Qt::StringLiterals;

// gtest finds this printer through QColor's namespace, so failing colour comparisons show
// #AARRGGBB instead of raw bytes.
void PrintTo(const QColor &color, std::ostream *os)
{
    *os << color.name(QColor::HexArgb).toStdString();
}

namespace {

// A function-local static, filled by the message handler and cleared by each InlineQml, so it
// holds only what the current test's document logged.
QStringList &qmlWarnings()
{
    static QStringList warnings;
    return warnings;
}

// Debug and info messages are only printed; warnings and anything more severe are also recorded,
// so that a test fails on them.
void captureMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        qmlWarnings().append(message);
    fprintf(stderr, "%s\n", qPrintable(message));
}

// An inline QML document made in an engine that finds the client's modules;
// qmlWarnings() holds only what came since.
struct InlineQml
{
    // The warnings are cleared before the engine and the document exist, so that messages from
    // creating this document are kept.
    InlineQml(const QByteArray &qml, const QString &fileName, const QVariantMap &properties = {})
    {
        qmlWarnings().clear();
        engine.addImportPath(u"qrc:/qt/qml"_s);
        component.setData(qml, QUrl(u"qrc:/"_s + fileName));
        // Initial properties are set during creation, which required properties such as the picker
        // in the picker test need; root is null when creation fails, and tests then print the
        // component's errorString.
        root.reset(component.createWithInitialProperties(properties));
    }

    // Declaration order matters: the component is made from the engine after it and destroyed
    // before it, and root, declared last, goes first, while its engine is still alive.
    QQmlEngine engine;
    QQmlComponent component{&engine};
    std::unique_ptr<QObject> root;
};

} // namespace

TEST(Theme, LightMediumBlueSchemeRoles)
{
    const ColorScheme c = ColorSchemes::lightMediumBlue();
    const struct
    {
        const char *role;
        QColor actual;
        QRgb expected;
    } roles[] = {
        {"primary", c.primary, 0x2F2F2F},
        {"onPrimary", c.onPrimary, 0xFFFFFF},
        {"primaryContainer", c.primaryContainer, 0xE6E6E6},
        {"onPrimaryContainer", c.onPrimaryContainer, 0x1C1B1C},
        {"primaryFixed", c.primaryFixed, 0x2F2F2F},
        {"primaryFixedDim", c.primaryFixedDim, 0x262626},
        {"onPrimaryFixed", c.onPrimaryFixed, 0xFFFFFF},
        {"onPrimaryFixedVariant", c.onPrimaryFixedVariant, 0xFFFFFF},
        {"secondary", c.secondary, 0x0B1A3F},
        {"onSecondary", c.onSecondary, 0xFFFFFF},
        {"secondaryContainer", c.secondaryContainer, 0xE8ECF7},
        {"onSecondaryContainer", c.onSecondaryContainer, 0x0B1A3F},
        {"secondaryFixed", c.secondaryFixed, 0x0B1A3F},
        {"secondaryFixedDim", c.secondaryFixedDim, 0x091433},
        {"onSecondaryFixed", c.onSecondaryFixed, 0xFFFFFF},
        {"onSecondaryFixedVariant", c.onSecondaryFixedVariant, 0xFFFFFF},
        {"tertiary", c.tertiary, 0xC07A3D},
        {"onTertiary", c.onTertiary, 0xFFFFFF},
        {"tertiaryContainer", c.tertiaryContainer, 0xFFE8D2},
        {"onTertiaryContainer", c.onTertiaryContainer, 0x5E3A16},
        {"tertiaryFixed", c.tertiaryFixed, 0xC07A3D},
        {"tertiaryFixedDim", c.tertiaryFixedDim, 0xA96631},
        {"onTertiaryFixed", c.onTertiaryFixed, 0xFFFFFF},
        {"onTertiaryFixedVariant", c.onTertiaryFixedVariant, 0xFFFFFF},
        {"error", c.error, 0xB3261E},
        {"onError", c.onError, 0xFFFFFF},
        {"errorContainer", c.errorContainer, 0xF9DEDC},
        {"onErrorContainer", c.onErrorContainer, 0x410E0B},
        {"surface", c.surface, 0xF7F7F7},
        {"onSurface", c.onSurface, 0x1C1B1C},
        {"surfaceDim", c.surfaceDim, 0xDCDCDC},
        {"surfaceBright", c.surfaceBright, 0xFDFDFD},
        {"surfaceContainerLowest", c.surfaceContainerLowest, 0xFFFFFF},
        {"surfaceContainerLow", c.surfaceContainerLow, 0xF4F4F4},
        {"surfaceContainer", c.surfaceContainer, 0xEEEEEE},
        {"surfaceContainerHigh", c.surfaceContainerHigh, 0xE9E9E9},
        {"surfaceContainerHighest", c.surfaceContainerHighest, 0xE3E3E3},
        {"onSurfaceVariant", c.onSurfaceVariant, 0x5A5E62},
        {"outline", c.outline, 0x787B7E},
        {"outlineVariant", c.outlineVariant, 0xCACCCE},
        {"shadow", c.shadow, 0x000000},
        {"scrim", c.scrim, 0x000000},
        {"inverseSurface", c.inverseSurface, 0x313030},
        {"inversePrimary", c.inversePrimary, 0xBFC3CC},
        {"surfaceTint", c.surfaceTint, 0x2F2F2F},
    };
    for (const auto &r : roles)
        EXPECT_EQ(r.actual, QColor(r.expected | 0xFF000000u)) << r.role;
    EXPECT_FALSE(c.dark);
}

TEST(Theme, EverySchemeIsCompleteAndStartsFromItsPrimary)
{
    const QMetaObject &meta = ColorScheme::staticMetaObject;
    // Walks every colour, contrast and brightness combination, 2 × the product of the two enum
    // counts schemes in all.
    for (int color = 0; color < int(enumCount<ThemeColor>()); ++color) {
        for (int contrast = 0; contrast < int(enumCount<ThemeContrast>()); ++contrast) {
            for (bool dark : {false, true}) {
                const auto themeColor = ThemeColor(color);
                const auto themeContrast = ThemeContrast(contrast);
                const ColorScheme scheme = ColorSchemes::scheme(themeColor, themeContrast, dark);
                const std::string name = enumText(themeColor).toStdString() + " "
                                         + enumText(themeContrast).toStdString() + (dark ? " dark" : " light");
                EXPECT_EQ(scheme.primary, ColorSchemes::primaryOf(themeColor, themeContrast, dark)) << name;
                EXPECT_EQ(scheme.dark, dark) << name;
                // Starting at propertyOffset reads only ColorScheme's own properties; each must
                // hold a valid, fully opaque colour, so a role left unset fails here.
                for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
                    const auto role = meta.property(i).readOnGadget(&scheme).value<QColor>();
                    EXPECT_TRUE(role.isValid() && role.alpha() == 255) << name << " " << meta.property(i).name();
                }
                // Only light schemes are held to a lightness gap above 0.4 between primary and
                // on-primary.
                if (!dark) // text on the primary colour stays readable
                    EXPECT_GT(std::abs(scheme.primary.lightnessF() - scheme.onPrimary.lightnessF()), 0.4) << name;
            }
        }
    }
    // The primaries the table fixes.
    EXPECT_EQ(ColorSchemes::primaryOf(ThemeColor::khaki, ThemeContrast::high, true), QColor(u"#FFFAF8"_s));
    EXPECT_EQ(ColorSchemes::primaryOf(ThemeColor::red, ThemeContrast::medium, false), QColor(u"#6D311F"_s));
    EXPECT_EQ(ColorSchemes::primaryOf(ThemeColor::blue, ThemeContrast::medium, true), QColor(u"#B5CAFF"_s));
}

TEST(Theme, StateIsFixedAndAllStatesAreEqual)
{
    // A default-constructed state is the one fixed state, and every provider reports it.
    const ThemeState state;
    EXPECT_EQ(state.themeType, ThemeMode::light);
    EXPECT_EQ(state.themeContrast, ThemeContrast::medium);
    EXPECT_EQ(state.themeColor, ThemeColor::blue);
    EXPECT_EQ(state.fontSize, FontSize::medium);
    EXPECT_EQ(state.fontFamily, FontFamily::iranSans);
    ThemeProvider a;
    ThemeProvider b;
    EXPECT_EQ(a.state(), b.state());
    EXPECT_EQ(a.state(), state);
    EXPECT_EQ(enumName(FontFamily::blaka_hollow), u"blaka_hollow"_s);
}

TEST(Theme, InUseSchemeFollowsTheProvider)
{
    ProviderContainer container;
    {
        // The theme takes a listener on the container's provider, which keeps the provider alive
        // while the theme exists.
        Theme theme(listener(container, themeProviderProvider));
        EXPECT_EQ(theme.colors().primary, QColor(u"#2F2F2F"_s));
        EXPECT_EQ(theme.colors().secondary, QColor(u"#0B1A3F"_s));
        EXPECT_EQ(theme.colors().surface, QColor(u"#F7F7F7"_s));
        // The divider is the outline-variant colour (0xCACCCE in the table above) at alpha 50.
        EXPECT_EQ(theme.dividerColor(), QColor::fromRgb(0xCA, 0xCC, 0xCE, 50));
        EXPECT_TRUE(container.exists(themeProviderProvider));
    }
    // The provider is auto-disposed once the theme no longer listens.
    EXPECT_TRUE(exam::testing::waitUntil([&] { return !container.exists(themeProviderProvider); }));

    // A theme with an empty Listen falls back to the light, medium-contrast blue scheme.
    Theme standalone{Listen()};
    EXPECT_EQ(standalone.colors(), ColorSchemes::lightMediumBlue());
}

TEST(Theme, ShapesTypographyAndFeatureColors)
{
    const Theme theme{Listen()};
    EXPECT_EQ(theme.shapes().buttonHeight, 70);
    EXPECT_EQ(theme.shapes().buttonRadius, 40);
    EXPECT_EQ(theme.shapes().cardRadius, 20);
    EXPECT_EQ(theme.shapes().snackBarRadius, 5);
    EXPECT_EQ((std::array{theme.shapes().snackBarLeftInset, theme.shapes().snackBarTopInset,
                          theme.shapes().snackBarRightInset, theme.shapes().snackBarBottomInset}),
              (std::array{10, 0, 10, 10}));

    const Typography type = theme.typography();
    const QMetaObject &meta = Typography::staticMetaObject;
    // The count is asserted, so a role added to or removed from Typography makes this test fail
    // until its values are checked here too.
    ASSERT_EQ(meta.propertyCount() - meta.propertyOffset(), 15);
    EXPECT_EQ(type.bodyLarge, 18);
    EXPECT_EQ(type.bodyMedium, 16);
    EXPECT_EQ(type.bodySmall, 14);
    EXPECT_EQ(type.labelSmall, 13);
    EXPECT_EQ(type.displayLarge, 59);
    EXPECT_EQ(type.titleLarge, 24);

    const FeatureColor f = theme.featureColors();
    EXPECT_EQ(f.redColor, QColor(u"#C62828"_s));
    EXPECT_EQ(f.greenColor, QColor(u"#00796B"_s));
    EXPECT_EQ(f.orangeColor, QColor(u"#EF6C00"_s));
    EXPECT_EQ(f.lightGreenColor, QColor(u"#689F38"_s));
    const FeatureColor black{Qt::black, Qt::black, Qt::black, Qt::black};
    // lerp at 0 gives the first set unchanged, at 1 the second.
    EXPECT_EQ(FeatureColor::lerp(f, black, 0.0), f);
    EXPECT_EQ(FeatureColor::lerp(f, black, 1.0), black);
}

TEST(Fonts, ShippedFontsAreFoundAndRegistered)
{
    ASSERT_FALSE(FontLoader::fontsDirectory().isEmpty());
    const QStringList families = FontLoader::loadApplicationFonts();
    EXPECT_TRUE(families.contains(FontLoader::family)) << families.join(u", "_s).toStdString();
    EXPECT_TRUE(families.contains(FontLoader::persianDigitsFamily)) << families.join(u", "_s).toStdString();
    // Loading twice registers nothing new.
    EXPECT_EQ(FontLoader::loadApplicationFonts(), families);

    EXPECT_TRUE(QFontDatabase::families().contains(FontLoader::persianDigitsFamily));
    EXPECT_TRUE(QFontDatabase::styles(FontLoader::persianDigitsFamily).contains(u"Bold"_s));
    const QFontInfo info{QFont(FontLoader::persianDigitsFamily)};
    EXPECT_EQ(info.family(), FontLoader::persianDigitsFamily);
    // Glyphs missing from the Persian-digits face fall back to the fallback family through Qt's
    // substitution table.
    EXPECT_TRUE(
        QFont::substitutes(FontLoader::persianDigitsFamily).contains(FontLoader::fallbackFamily, Qt::CaseInsensitive));

    // Text styles: Baloo Bhaijaan 2, bold included, Latin and digits from Vazirmatn.
    EXPECT_TRUE(families.contains(FontLoader::textFamily)) << families.join(u", "_s).toStdString();
    EXPECT_TRUE(QFontDatabase::styles(FontLoader::textFamily).contains(u"Bold"_s));
    EXPECT_TRUE(QFont::substitutes(FontLoader::textFamily).contains(FontLoader::family, Qt::CaseInsensitive));
    // An icon is its name drawn as one glyph (a ligature), about as wide as it is high.
    QFont icons(FontLoader::iconFamily);
    icons.setPixelSize(24);
    EXPECT_EQ(QFontInfo(icons).family(), FontLoader::iconFamily);
    // An icon name of up to 13 letters, drawn as one ligature at 24 px, must be no wider than 30
    // px; drawn letter by letter it would be far wider.
    for (const QString &name : {u"logout"_s, u"support_agent"_s, u"person"_s, u"arrow_back"_s})
        EXPECT_LE(QFontMetrics(icons).horizontalAdvance(name), 30) << name.toStdString();
    // The icon font ships with the program too (no system font is asked for).
    EXPECT_TRUE(families.contains(FontLoader::iconFamily)) << families.join(u", "_s).toStdString();
    EXPECT_TRUE(QFile::exists(FontLoader::fontsDirectory() + u'/' + FontLoader::iconFontFile));
}

namespace {

// The families that draw text[from, from + length) in font, comma-separated.
std::string familiesDrawing(const QString &text, const QFont &font, int from, int length)
{
    // One line is laid out so that glyph runs exist; each run names the raw font that draws it,
    // and duplicates are removed so each family is listed once, in run order.
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList families;
    for (const QGlyphRun &run : layout.glyphRuns(from, length))
        families.append(run.rawFont().familyName());
    families.removeDuplicates();
    return families.join(u", "_s).toStdString();
}

} // namespace

// The text font's own Persian digits read wrong (its four looks like a
// three), so a date drawn in it takes its digits from Vazirmatn and keeps its
// letters; ASCII digits (a time, a code) are drawn Latin, not in the
// Persian-digits face.
TEST(Fonts, DigitsOfTheTextFontComeFromVazirmatnAsWritten)
{
    FontLoader::loadApplicationFonts();
    const QString date = u"۲۴ آذر ۱۴۰۵|11:45"_s;
    const std::string vazirmatn = FontLoader::family.toStdString();
    const struct
    {
        int from;
        int length;
        std::string family;
    } parts[] = {
        {0, 2, vazirmatn}, {3, 3, FontLoader::textFamily.toStdString()}, {7, 4, vazirmatn}, {12, 5, vazirmatn}};
    for (const bool bold : {false, true}) {
        QFont text(FontLoader::textFamily);
        text.setPixelSize(20);
        text.setBold(bold);
        SCOPED_TRACE(bold ? "bold" : "regular");
        const QRawFont raw = QRawFont::fromFont(text);
        EXPECT_EQ(raw.familyName(), FontLoader::textFamily);
        // The text font itself must lack these Arabic-script digits, so that they fall back to
        // Vazirmatn and not to the font's own shapes.
        for (const char32_t digit : {U'\u06F4', U'\u0664', U'\u06F0'})
            EXPECT_FALSE(raw.supportsCharacter(digit)) << std::hex << unsigned(digit);
        for (const auto &part : parts)
            EXPECT_EQ(familiesDrawing(date, text, part.from, part.length), part.family) << part.from;
    }
}

// Installed under a folder named in Persian letters with spaces, the
// program's fonts load all the same.
TEST(Fonts, ShippedFontsLoadFromAFolderNamedInPersianWithSpaces)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString fonts = root.filePath(u"آزمون آنلاین/fonts"_s);
    ASSERT_TRUE(QDir().mkpath(fonts));
    // Every shipped file is copied, so fonts missing from shippedFiles would fail the family
    // checks below.
    for (const QString &file : FontLoader::shippedFiles())
        ASSERT_TRUE(QFile::copy(FontLoader::fontsDirectory() + u'/' + file, fonts + u'/' + file)) << file.toStdString();

    QStringList failed;
    // loadFonts puts any file it could not load in failed, and the test prints them.
    const QStringList families = FontLoader::loadFonts(fonts, &failed);
    EXPECT_TRUE(failed.isEmpty()) << failed.join(u", "_s).toStdString();
    for (const QString &family :
         {FontLoader::family, FontLoader::persianDigitsFamily, FontLoader::textFamily, FontLoader::iconFamily})
        EXPECT_TRUE(families.contains(family)) << family.toStdString() << ": " << families.join(u", "_s).toStdString();
}

// Every control takes the client's style: Material with the theme's
// colours and shapes, never the grey Basic look.
TEST(ThemeQml, ControlsTakeTheStyleWithTheThemesShapes)
{
    const InlineQml qml(R"(
        import QtQuick
        import QtQuick.Controls
        import QtQuick.Controls.Material as M
        import Exam.Util
        Window {
            width: 400; height: 400; visible: true
            // As the main window does.
            M.Material.accent: Theme.colors.primary
            Column {
                Button { objectName: "plain"; text: "a" }
                Button { objectName: "filled"; text: "b"; highlighted: true }
                Frame { objectName: "frame"; Label { text: "c" } }
                TextField { objectName: "field" }
            }
        })",
                        u"StyleTest.qml"_s);
    QObject *const root = qml.root.get();
    ASSERT_TRUE(root) << qml.component.errorString().toStdString();
    // Gives null when the control is missing or has no background, so the ASSERTs below stop the
    // test before anything is dereferenced.
    const auto background = [&](const char *name) {
        auto *control = root->findChild<QQuickItem *>(QString::fromLatin1(name));
        return control ? control->property("background").value<QQuickItem *>() : nullptr;
    };
    const ColorScheme scheme = ColorSchemes::lightMediumBlue();
    for (const char *name : {"plain", "filled"}) {
        QQuickItem *shape = background(name);
        ASSERT_TRUE(shape) << name;
        // A radius of half the height rounds the ends fully; both buttons are checked, filled or
        // not.
        EXPECT_DOUBLE_EQ(shape->property("radius").toReal(), shape->height() / 2) << name;
    }
    EXPECT_EQ(background("filled")->property("color").value<QColor>(), scheme.primary);
    ASSERT_TRUE(background("frame"));
    EXPECT_EQ(background("frame")->property("color").value<QColor>(), scheme.surfaceContainerLowest);
    // 20 is the theme's card radius from the shapes test.
    EXPECT_EQ(background("frame")->property("radius").toInt(), 20);
    ASSERT_TRUE(background("field"));
    EXPECT_EQ(background("field")->property("color").value<QColor>(), scheme.surfaceContainerHighest);
    EXPECT_TRUE(qmlWarnings().isEmpty()) << qmlWarnings().join(u"\n"_s).toStdString();
}

// A text field shows no border while enabled, focused or not; disabled it has
// a side in the surface's text colour at 20 %, and in error one in the error
// container's colour, disabled or not.
TEST(ThemeQml, TextFieldBordersFollowTheFieldsState)
{
    const InlineQml qml(R"(
        import QtQuick
        import QtQuick.Controls
        Window {
            width: 400; height: 400; visible: true
            Column {
                TextField { objectName: "field" }
                Item { objectName: "elsewhere" }
            }
        })",
                        u"TextFieldTest.qml"_s);
    QObject *const root = qml.root.get();
    ASSERT_TRUE(root) << qml.component.errorString().toStdString();
    auto *window = qobject_cast<QQuickWindow *>(root);
    ASSERT_TRUE(window);
    // Active focus needs an active window, so the window is activated and waited for before focus
    // is moved in the cases.
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto *field = root->findChild<QQuickItem *>(u"field"_s);
    ASSERT_TRUE(field);
    auto *shape = field->property("background").value<QQuickItem *>();
    ASSERT_TRUE(shape);
    // Rounded by half the height, but never by more than 40.
    EXPECT_EQ(shape->property("radius").toReal(), std::min(shape->height() / 2, 40.0));
    const ColorScheme scheme = ColorSchemes::lightMediumBlue();
    QColor faint = scheme.onSurface;
    faint.setAlphaF(0.2f);
    const struct
    {
        const char *state;
        bool focused;
        bool enabled;
        bool error;
        int width;
        QColor color;
    } cases[] = {
        {"enabled", false, true, false, 0, {}},
        {"focused", true, true, false, 0, {}},
        {"disabled", false, false, false, 1, faint},
        {"error", false, true, true, 1, scheme.errorContainer},
        {"focused error", true, true, true, 1, scheme.errorContainer},
        {"disabled error", false, false, true, 1, scheme.errorContainer},
    };
    // Each case sets enabled, error and focus on the same field, so the border must follow the
    // current state and not the order of the cases.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state);
        field->setEnabled(c.enabled);
        field->setProperty("error", c.error);
        if (c.focused)
            field->forceActiveFocus();
        else
            root->findChild<QQuickItem *>(u"elsewhere"_s)->forceActiveFocus();
        ASSERT_EQ(field->hasActiveFocus(), c.focused);
        const QObject *border = shape->property("border").value<QObject *>();
        ASSERT_TRUE(border);
        EXPECT_EQ(border->property("width").toInt(), c.width);
        if (c.width > 0) {
            const auto drawn = border->property("color").value<QColor>();
            EXPECT_EQ(drawn.rgb(), c.color.rgb());
            // Colour and alpha are compared apart, with alpha within 0.01, so that rounding of the
            // 20 % still passes.
            EXPECT_NEAR(drawn.alphaF(), c.color.alphaF(), 0.01);
        }
    }
    EXPECT_TRUE(qmlWarnings().isEmpty()) << qmlWarnings().join(u"\n"_s).toStdString();
}

// The shared outlined button: at least 70 high, as wide as its place, fully
// rounded (radius 40), a 1 px side in the outline colour around no fill, its
// text in the primary colour; it answers a click.
TEST(ThemeQml, OutlineButtonIsRoundedOutlinedAndFillsItsPlace)
{
    const InlineQml qml(R"(
        import QtQuick
        import QtQuick.Layouts
        import Exam.Util
        Window {
            width: 400; height: 300; visible: true
            property int clicks: 0
            RowLayout {
                width: 300
                spacing: 0
                OutlineButton {
                    objectName: "button"
                    Layout.fillWidth: true
                    text: "Back"
                    onClicked: clicks++
                }
            }
        })",
                        u"OutlineButtonTest.qml"_s);
    QObject *const root = qml.root.get();
    ASSERT_TRUE(root) << qml.component.errorString().toStdString();
    auto *window = qobject_cast<QQuickWindow *>(root);
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto *button = root->findChild<QQuickItem *>(u"button"_s);
    ASSERT_TRUE(button);
    ASSERT_TRUE(exam::testing::nextFrames(*window, 1));
    EXPECT_GE(button->height(), 70);
    // The RowLayout is 300 wide with no spacing and the button fills it, so it must be exactly
    // 300.
    EXPECT_EQ(button->width(), 300);
    auto *shape = button->property("background").value<QQuickItem *>();
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->height(), button->height());
    EXPECT_EQ(shape->width(), button->width());
    EXPECT_EQ(shape->property("radius").toInt(), 40);
    const ColorScheme scheme = ColorSchemes::lightMediumBlue();
    const QObject *border = shape->property("border").value<QObject *>();
    ASSERT_TRUE(border);
    EXPECT_EQ(border->property("width").toInt(), 1);
    EXPECT_EQ(border->property("color").value<QColor>(), scheme.outline);
    // Alpha 0 is the check that there is no fill.
    EXPECT_EQ(shape->property("color").value<QColor>().alpha(), 0);
    auto *content = button->property("contentItem").value<QQuickItem *>();
    ASSERT_TRUE(content);
    EXPECT_EQ(content->property("color").value<QColor>(), scheme.primary);

    // The click goes to the button's centre in window coordinates, so it passes through the scene
    // as a real click would.
    QTest::mouseClick(window, Qt::LeftButton, {},
                      button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
    EXPECT_EQ(root->property("clicks").toInt(), 1);
    EXPECT_TRUE(qmlWarnings().isEmpty()) << qmlWarnings().join(u"\n"_s).toStdString();
}

// While it lives, the windows a test makes draw with Qt Quick's software
// back end, as the client does on a machine without a usable GPU.
class SoftwareScene
{
public:
    // The default member initialiser below runs before this body, so previous holds the API in
    // force before the switch, and the destructor restores it.
    SoftwareScene() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }
    ~SoftwareScene() { QQuickWindow::setGraphicsApi(previous); }
    SoftwareScene(const SoftwareScene &) = delete;
    SoftwareScene &operator=(const SoftwareScene &) = delete;

private:
    const QSGRendererInterface::GraphicsApi previous = QQuickWindow::graphicsApi();
};

// Qt Quick's software back end draws no shader effects: every control's fill
// must still be drawn there, with only its shadow missing.
TEST(ThemeQml, BackgroundsAreDrawnWithoutShaderEffects)
{
    // Declared before the document, so the window is made with the software back end and is
    // destroyed before the API is restored.
    const SoftwareScene software;
    const InlineQml qml(R"(
        import QtQuick
        import QtQuick.Controls
        import QtQuick.Controls.Material as M
        Window {
            width: 600; height: 600; visible: true
            // No control's fill has this colour.
            color: "#123456"
            Column {
                spacing: 8
                Button { objectName: "button"; text: "a"; highlighted: true; M.Material.elevation: 6 }
                RoundButton { objectName: "roundButton"; text: "b"; highlighted: true }
                ToolBar { objectName: "toolBar"; width: 200 }
                Pane { objectName: "pane"; width: 200; height: 40; M.Material.elevation: 6 }
            }
            Dialog { objectName: "dialog"; x: 300; width: 200; height: 120; visible: true; modal: false }
            Popup { objectName: "popup"; x: 300; y: 200; width: 200; height: 80; visible: true }
            Drawer { objectName: "drawer"; edge: Qt.BottomEdge; width: 600; height: 100; visible: true; modal: false }
        })",
                        u"SoftwareStyleTest.qml"_s);
    QObject *const root = qml.root.get();
    ASSERT_TRUE(root) << qml.component.errorString().toStdString();
    auto *window = qobject_cast<QQuickWindow *>(root);
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Asserted so that a run on another back end fails loudly instead of passing without testing
    // anything.
    ASSERT_EQ(window->rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
    // Let the popups' enter transitions finish.
    QTest::qWait(500);
    const QImage frame = window->grabWindow();
    for (const char *name : {"button", "roundButton", "toolBar", "pane", "dialog", "popup", "drawer"}) {
        SCOPED_TRACE(name);
        auto *control = root->findChild<QObject *>(QString::fromLatin1(name));
        ASSERT_TRUE(control);
        auto *background = control->property("background").value<QQuickItem *>();
        ASSERT_TRUE(background);
        const auto fill = background->property("color").value<QColor>();
        // Were the fill the window's colour, a missing background would go unseen, so such a case
        // stops here.
        ASSERT_NE(fill, QColor(u"#123456"_s));
        // Inside the shape, clear of any text (which sits in the middle).
        const QPointF inside(background->width() / 2, 4);
        // grabWindow gives device pixels, so the scene point is scaled by the device pixel ratio
        // before sampling.
        const QPoint at = (background->mapToScene(inside) * window->devicePixelRatio()).toPoint();
        // Within a step or two of the fill (the software renderer blends).
        const QColor drawn = frame.pixelColor(at);
        // The largest difference in any channel must be at most 4.
        const int distance = std::max({std::abs(drawn.red() - fill.red()), std::abs(drawn.green() - fill.green()),
                                       std::abs(drawn.blue() - fill.blue())});
        EXPECT_LE(distance, 4) << drawn.name().toStdString() << " where " << fill.name().toStdString()
                               << " was expected, at " << at.x() << "," << at.y();
    }
    EXPECT_TRUE(qmlWarnings().isEmpty()) << qmlWarnings().join(u"\n"_s).toStdString();
}

// A pressed control draws its press within itself on the software back end
// too. Material's ripple adds the waves of a press under a plain scene-graph
// node, which that back end draws as if it sat at the window's top-left
// corner: a grey disc there, left behind after the press.
TEST(ThemeQml, APressIsDrawnInsideTheControlInSoftware)
{
    const SoftwareScene software;
    const InlineQml qml(R"(
        import QtQuick
        import QtQuick.Controls
        Window {
            width: 700; height: 600; visible: true
            // No control draws this colour.
            color: "#123456"
            Column {
                x: 350; y: 250
                Button { objectName: "button"; text: "a" }
                RoundButton { objectName: "roundButton"; text: "b" }
                ItemDelegate { objectName: "delegate"; text: "c"; width: 300 }
                TabButton { objectName: "tabButton"; text: "d"; width: 300 }
                CheckBox { objectName: "checkBox"; text: "e" }
            }
        })",
                        u"SoftwarePressTest.qml"_s);
    QObject *const root = qml.root.get();
    ASSERT_TRUE(root) << qml.component.errorString().toStdString();
    auto *window = qobject_cast<QQuickWindow *>(root);
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_EQ(window->rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
    const QColor clear(u"#123456"_s);
    // Where anything drawn is out of place: the window's top-left quarter.
    const auto strayPixels = [&] {
        const QImage frame = window->grabWindow();
        int stray = 0;
        // Counts pixels of the top-left quarter that differ from the window's colour; any count
        // above zero fails.
        for (int y = 0; y < frame.height() / 2; ++y)
            for (int x = 0; x < frame.width() / 2; ++x)
                stray += frame.pixelColor(x, y) != clear;
        return stray;
    };
    for (const char *name : {"button", "roundButton", "delegate", "tabButton", "checkBox"}) {
        SCOPED_TRACE(name);
        auto *control = root->findChild<QQuickItem *>(QString::fromLatin1(name));
        ASSERT_TRUE(control);
        const QPoint centre = control->mapToScene(QPointF(control->width() / 2, control->height() / 2)).toPoint();
        QTest::mousePress(window, Qt::LeftButton, {}, centre);
        // Checked while the press is held and again after release, since the stray disc can show
        // in either phase.
        ASSERT_TRUE(exam::testing::nextFrames(*window, 3));
        EXPECT_EQ(strayPixels(), 0) << "while pressed";
        QTest::mouseRelease(window, Qt::LeftButton, {}, centre);
        ASSERT_TRUE(exam::testing::nextFrames(*window, 3));
        EXPECT_EQ(strayPixels(), 0) << "after the press";
    }
    EXPECT_TRUE(qmlWarnings().isEmpty()) << qmlWarnings().join(u"\n"_s).toStdString();
}

// The one snack bar: floating 10 px from the window's bottom and sides,
// radius 5, its title only when it has one, closing itself.
TEST(ThemeQml, SnackBarFloatsAtTheBottomAndClosesItself)
{
    const InlineQml qml(R"(
        import QtQuick
        import QtQuick.Controls
        import Exam.Util
        ApplicationWindow {
            width: 600; height: 400; visible: true
            SnackBar { objectName: "bar"; timeout: 300 }
        })",
                        u"SnackBarTest.qml"_s);
    QObject *const root = qml.root.get();
    ASSERT_TRUE(root) << qml.component.errorString().toStdString();
    auto *window = qobject_cast<QQuickWindow *>(root);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QObject *bar = nullptr;
    // The name "bar" is carried both by the snack bar object and by a drawn item; the loop keeps a
    // child that is not an item, which is the snack bar the test calls show on.
    for (QObject *named : root->findChildren<QObject *>(u"bar"_s))
        if (!qobject_cast<QQuickItem *>(named))
            bar = named;
    ASSERT_TRUE(bar);
    QMetaObject::invokeMethod(bar, "show", Q_ARG(QString, u"پیام"_s));
    auto *shape = findVisible(window->contentItem(), u"bar"_s);
    ASSERT_TRUE(shape);
    // The geometry is read only once the bar reports itself opened.
    ASSERT_TRUE(waitUntil([&] { return bar->property("opened").toBool(); }));
    const QRectF drawn = shape->mapRectToScene(QRectF(0, 0, shape->width(), shape->height()));
    // Window 600 × 400 with a 10 px inset on three sides: left at 10, right at 600 − 10 = 590,
    // bottom at 400 − 10 = 390.
    EXPECT_EQ(drawn.left(), 10);
    EXPECT_EQ(drawn.right(), 590);
    EXPECT_EQ(drawn.bottom(), 390);
    EXPECT_EQ(shape->property("radius").toInt(), 5);
    EXPECT_EQ(findVisible(window->contentItem(), u"barMessage"_s)->property("text").toString(), u"پیام"_s);
    // Shown with a message only, so no visible title item exists.
    EXPECT_EQ(findVisible(window->contentItem(), u"barTitle"_s), nullptr);
    // With a 300 ms timeout the bar hides by itself, with no call from the test.
    EXPECT_TRUE(waitUntil([&] { return !bar->property("visible").toBool(); }));
    EXPECT_TRUE(qmlWarnings().isEmpty()) << qmlWarnings().join(u"\n"_s).toStdString();
}

TEST(ThemeQml, SingletonAndFillButton)
{
    const InlineQml qml(R"(
        import QtQuick
        import QtQuick.Controls
        import Exam.Core
        import Exam.Util
        Window {
            width: 400; height: 300; visible: true
            property color primary: Theme.colors.primary
            property color surface: Theme.colors.surface
            property string family: Theme.fontFamily
            property int status: ResponseStatus.LOADING_MORE
            property string phone: PhoneInputFormatter.format("۰٩۱۲ x")
            property int clicks: 0
            FillButton {
                objectName: "button"
                width: 300
                text: "Enter"
                onClicked: clicks++
            }
        })",
                        u"ThemeTest.qml"_s);
    QObject *const root = qml.root.get();
    ASSERT_TRUE(root) << qml.component.errorString().toStdString();
    auto *window = qobject_cast<QQuickWindow *>(root);
    ASSERT_TRUE(window);
    EXPECT_EQ(root->property("primary").value<QColor>(), QColor(u"#2F2F2F"_s));
    EXPECT_EQ(root->property("surface").value<QColor>(), QColor(u"#F7F7F7"_s));
    EXPECT_EQ(root->property("family").toString(), FontLoader::persianDigitsFamily);
    EXPECT_EQ(root->property("status").toInt(), int(ResponseStatus::LOADING_MORE));
    // Persian and Arabic-script digits come back as ASCII digits, and the space and the letter are
    // kept.
    EXPECT_EQ(root->property("phone").toString(), u"0912 x"_s);

    auto *button = root->findChild<QQuickItem *>(u"button"_s);
    ASSERT_TRUE(button);
    EXPECT_GE(button->height(), 70);
    // What is drawn, not only the control: its shape fills it.
    auto *shape = button->property("background").value<QQuickItem *>();
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->height(), button->height());
    // Clicks are sent only after the window is exposed, so that they reach the scene.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QPoint centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();

    QTest::mouseClick(window, Qt::LeftButton, {}, centre);
    EXPECT_EQ(root->property("clicks").toInt(), 1);

    // While loading, the dots replace the label and both mouse and Space are ignored; turning
    // loading off restores both, raising clicks to 2 and then 3.
    button->setProperty("loading", true);
    auto *dots = root->findChild<QQuickItem *>(u"fillButtonDots"_s);
    auto *label = root->findChild<QQuickItem *>(u"fillButtonLabel"_s);
    ASSERT_TRUE(dots && label);
    EXPECT_TRUE(dots->isVisible());
    EXPECT_FALSE(label->isVisible());
    QTest::mouseClick(window, Qt::LeftButton, {}, centre);
    EXPECT_EQ(root->property("clicks").toInt(), 1); // the busy button does nothing
    // Space only reaches the button once it has active focus.
    button->forceActiveFocus();
    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_EQ(root->property("clicks").toInt(), 1); // nor from the keyboard

    button->setProperty("loading", false);
    EXPECT_FALSE(dots->isVisible());
    QTest::mouseClick(window, Qt::LeftButton, {}, centre);
    EXPECT_EQ(root->property("clicks").toInt(), 2);
    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_EQ(root->property("clicks").toInt(), 3);

    EXPECT_TRUE(qmlWarnings().isEmpty()) << qmlWarnings().join(u"\n"_s).toStdString();
}

TEST(ThemeQml, ImageFilePickerDialogAnswersThePicker)
{
    QmlFilePicker picker;
    const InlineQml qml(R"(
        import QtQuick
        import Exam.Core
        Window {
            id: win
            width: 640; height: 480; visible: true
            required property QmlFilePicker picker
            ImageFilePickerDialog { picker: win.picker }
        })",
                        u"PickerTest.qml"_s, {{u"picker"_s, QVariant::fromValue(&picker)}});
    QObject *const root = qml.root.get();
    ASSERT_TRUE(root) << qml.component.errorString().toStdString();
    auto *dialog = root->findChild<QObject *>(u"imageFileDialog"_s);
    ASSERT_TRUE(dialog);

    std::optional<Result<QStringList>> answer;
    // Asking for images opens the dialog; the callback records the answer.
    picker.pickImages([&](Result<QStringList> r) { answer = std::move(r); });
    EXPECT_TRUE(dialog->property("visible").toBool());
    EXPECT_EQ(dialog->property("nameFilters").toStringList(),
              QStringList{Translator::instance().t(u"ui.imageFilter"_s,
                                                   {{u"patterns"_s, u"*.png *.jpg *.jpeg *.gif *.bmp *.webp"_s}})});
    QMetaObject::invokeMethod(dialog, "reject");
    // Checked with no wait: the answer arrives during reject, and a cancel is a success with an
    // empty list, not an error.
    ASSERT_TRUE(answer && answer->isRight());
    EXPECT_TRUE(answer->right().isEmpty());

    EXPECT_TRUE(qmlWarnings().isEmpty()) << qmlWarnings().join(u"\n"_s).toStdString();
}

int main(int argc, char **argv)
{
    // Installed before the application exists, so messages from start-up are recorded too.
    qInstallMessageHandler(captureMessage);
    QGuiApplication app(argc, argv);
    // Must come before any font is loaded, since the fonts are looked up in the program folder.
    exam::testing::useBuiltProgramFolder();
    // Controls title themselves through the translation tables.
    Translator::instance().initialise();
    ::testing::InitGoogleTest(&argc, argv);
    // QGuiApplication takes Qt's own arguments from argv before gtest reads the rest.
    return RUN_ALL_TESTS();
}
