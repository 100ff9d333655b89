// The client's Windows branches, run under Wine: the device identifier from
// the registry's MachineGuid, tokens in the Windows credential store, the
// process list through the task manager, the manufacturer query through the
// command shell, the files beside the program from a folder named in
// Persian letters, the fonts the text style draws in, QR codes drawn with
// libqrencode and read with ZBar, a round avatar as Qt Quick's software back
// end draws it, and the order in which a thread that ends lets go of its
// thread_local variables.
#include "Application.h"
#include "QrReadCases.h"

#include "core/helpers/ProgramFolder.h"
#include "core/localization/Translator.h"
#include "core/storage/KeychainTokenStore.h"
#include "features/app_control/data/ManufacturerQuery.h"
#include "features/verify/data/QrFrameDecoder.h"
#include "features/windows_manager/domain/TaskManager.h"
#include "shared/http/DeviceHeaders.h"
#include "util/fonts/FontLoader.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRawFont>
#include <QSGRendererInterface>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QThread>

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

using namespace Qt::StringLiterals;
using exam::DeviceHeaders;
using exam::FontLoader;
using exam::KeychainTokenStore;
using exam::ManufacturerQuery;
using exam::ProgramFolder;
using exam::TaskManager;
using exam::Translator;

namespace {

const wchar_t *const cryptographyKey = L"SOFTWARE\\Microsoft\\Cryptography";

// Sets MachineGuid for one test and puts the earlier value back afterwards.
class MachineGuid
{
public:
    explicit MachineGuid(const std::wstring &value)
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, cryptographyKey, 0, KEY_READ | KEY_WOW64_64KEY, &key) == ERROR_SUCCESS) {
            wchar_t buffer[128];
            DWORD size = sizeof(buffer);
            if (RegQueryValueExW(key, L"MachineGuid", nullptr, nullptr, reinterpret_cast<BYTE *>(buffer), &size)
                == ERROR_SUCCESS)
                _previous = std::wstring(buffer, size / sizeof(wchar_t) - 1);
            RegCloseKey(key);
        }
        set(value);
    }
    ~MachineGuid()
    {
        if (_previous)
            set(*_previous);
    }
    MachineGuid(const MachineGuid &) = delete;
    MachineGuid &operator=(const MachineGuid &) = delete;

    static bool set(const std::wstring &value)
    {
        return RegSetKeyValueW(HKEY_LOCAL_MACHINE, cryptographyKey, L"MachineGuid", REG_SZ, value.c_str(),
                               static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)))
               == ERROR_SUCCESS;
    }

private:
    std::optional<std::wstring> _previous;
};

template<typename Done>
bool processEventsUntil(const Done &done)
{
    const QDeadlineTimer deadline(30000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

// Copies a folder's files, those of its subfolders included.
bool copyFolder(const QString &from, const QString &to)
{
    QDirIterator files(from, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(file));
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(file, target))
            return false;
    }
    return true;
}

// Names the program's folder for one test and puts the program's own back.
class NamedProgramFolder
{
public:
    explicit NamedProgramFolder(const QString &folder) { ProgramFolder::setPath(folder); }
    ~NamedProgramFolder() { ProgramFolder::setPath({}); }
    NamedProgramFolder(const NamedProgramFolder &) = delete;
    NamedProgramFolder &operator=(const NamedProgramFolder &) = delete;
};

// Within the tolerance of a scaled, filtered picture. (Not "near": windows.h
// defines that as a macro.)
bool closeTo(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 12 && std::abs(a.green() - b.green()) <= 12
           && std::abs(a.blue() - b.blue()) <= 12;
}

// What a thread_local's destructor found in its thread's other thread_local
// variable, which the thread set to threadMark: the initial value means the
// thread's thread_local storage had been freed (and made anew) before the
// destructor ran.
constexpr int threadMark = 7;
std::atomic<int> seenByDestructor{-1};
thread_local int markOfThisThread = 0;
struct DestructionWitness
{
    int made = 1;
    ~DestructionWitness() { seenByDestructor = markOfThisThread; }
};
thread_local DestructionWitness witness;

void markThisThread()
{
    markOfThisThread = threadMark;
    EXPECT_EQ(witness.made, 1);
}

DWORD WINAPI markThisWindowsThread(void *)
{
    markThisThread();
    return 0;
}

struct ThreadKind
{
    const char *name;
    std::function<void()> runToItsEnd;
};

// The families that draw text in font, comma-separated, as Qt Quick's text
// items lay it out (one glyph run per font).
QString familiesDrawing(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList families;
    for (const QGlyphRun &run : layout.glyphRuns())
        families.append(run.rawFont().familyName());
    families.removeDuplicates();
    return families.join(u", "_s);
}

} // namespace

// The registry keeps the GUID as UTF-16LE with its terminating zero: 74 bytes
// for 36 characters, of which the text keeps 73, one character per byte.
TEST(WindowsPlatformTest, DeviceHeadersHashTheMachineGuidByTheByteRule)
{
    const MachineGuid guid(L"0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0");

    const auto text = DeviceHeaders::deviceIdentifierText();
    ASSERT_TRUE(text.has_value());
    ASSERT_EQ(text->size(), 73);
    EXPECT_EQ(text->at(0), u'0');
    EXPECT_EQ(text->at(1), QChar(0));
    EXPECT_EQ(text->at(70), u'0');
    EXPECT_EQ(text->at(71), QChar(0));
    EXPECT_EQ(text->at(72), QChar(0));

    const auto headers = DeviceHeaders::agentHeaders();
    ASSERT_TRUE(headers.has_value());
    ASSERT_FALSE(headers->isEmpty());
    EXPECT_EQ(headers->at(0).first, QByteArray("user-agent"));
    EXPECT_EQ(headers->at(0).second, QByteArray("d9524fbf948d26aac79d6b4c07cfc315f96d712e"));
}

TEST(WindowsPlatformTest, TokensGoToTheCredentialStoreAndNowhereElse)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString preferencesFile = home.filePath(u"preferences.ini"_s);
    QSettings preferences(preferencesFile, QSettings::IniFormat);
    KeychainTokenStore store(u"ExamClientWineTest"_s, &preferences);
    const QString token = u"wine-token-5f2c9a"_s;

    std::optional<std::optional<QString>> written;
    store.write(KeychainTokenStore::accessTokenKey, token, [&](std::optional<QString> error) { written = error; });
    ASSERT_TRUE(processEventsUntil([&] { return written.has_value(); }));
    ASSERT_FALSE(written->has_value()) << written->value_or(QString()).toStdString();

    std::optional<std::optional<QString>> read;
    store.read(KeychainTokenStore::accessTokenKey, [&](std::optional<QString> value) { read = value; });
    ASSERT_TRUE(processEventsUntil([&] { return read.has_value(); }));
    EXPECT_EQ(read->value_or(QString()), token);

    preferences.sync();
    QFile plain(preferencesFile);
    if (plain.open(QIODevice::ReadOnly))
        EXPECT_FALSE(plain.readAll().contains(token.toUtf8()));

    std::optional<std::optional<QString>> removed;
    store.remove(KeychainTokenStore::accessTokenKey, [&](std::optional<QString> error) { removed = error; });
    ASSERT_TRUE(processEventsUntil([&] { return removed.has_value(); }));
    EXPECT_FALSE(removed->has_value());
}

TEST(WindowsPlatformTest, TaskManagerListsAStartedChild)
{
    QProcess child;
    child.setProgram(QDir(qEnvironmentVariable("SystemRoot", u"C:\\Windows"_s)).filePath(u"System32/ping.exe"_s));
    child.setArguments({u"-n"_s, u"60"_s, u"127.0.0.1"_s});
    child.start();
    ASSERT_TRUE(child.waitForStarted(30000));
    const auto pid = static_cast<quint32>(child.processId());

    const TaskManager tasks = TaskManager::platform();
    bool listed = false;
    const QDeadlineTimer deadline(30000);
    while (!listed && !deadline.hasExpired()) {
        const auto all = tasks.tasks();
        ASSERT_TRUE(all.has_value());
        for (const auto &task : *all)
            listed = listed || (task.pid == pid && task.name.compare(u"ping.exe"_s, Qt::CaseInsensitive) == 0);
    }
    EXPECT_TRUE(listed);
    EXPECT_TRUE(tasks.terminate(pid));
    EXPECT_TRUE(child.waitForFinished(30000));
}

// Wine's own wmic answers as Windows' does (UTF-16 through a pipe, under
// the column heading); the query gives the maker's name alone.
TEST(WindowsPlatformTest, ManufacturerComesFromWmicThroughTheShell)
{
    const auto answer = ManufacturerQuery::platform()();
    ASSERT_TRUE(answer.isRight()) << answer.left().toStdString();
    EXPECT_EQ(answer.right(), u"The Wine Project"_s);
}

// Without wmic (as on current Windows 11) the query asks PowerShell, run
// for real here; under Wine PowerShell is a stand-in that answers nothing,
// so the query fails, naming both, rather than passing for a real machine.
// (On Windows, PowerShell names the maker.)
TEST(WindowsPlatformTest, ManufacturerQueryWithoutWmicAsksPowerShellAndFailsOnNoAnswer)
{
    const QString system = qEnvironmentVariable("SystemRoot", u"C:\\Windows"_s) + u"\\System32"_s;
    QStringList started;
    // The system's programs, but a shell that is not there.
    const auto run = [&](const QString &program, const QStringList &arguments, int timeLimitMs,
                         const QString &workingDirectory) {
        started.append(program);
        const QString actual = program.endsWith(u"\\cmd.exe"_s) ? system + u"\\no-such-shell.exe"_s : program;
        return ManufacturerQuery::runCommand(actual, arguments, timeLimitMs, workingDirectory);
    };
    const auto answer = ManufacturerQuery::askWindows(run, system);
    ASSERT_TRUE(answer.isLeft()) << answer.right().toStdString();
    EXPECT_EQ(started, (QStringList{system + u"\\cmd.exe"_s, system + u"\\WindowsPowerShell\\v1.0\\powershell.exe"_s}));
    EXPECT_TRUE(answer.left().contains(u"no-such-shell.exe could not be started"_s)) << answer.left().toStdString();
    EXPECT_TRUE(answer.left().contains(u"powershell.exe named no manufacturer"_s)) << answer.left().toStdString();
}

// Installed in a folder whose name no 8-bit code page holds (Persian letters,
// spaces), the program finds its fonts, translation tables and Qt's own
// Persian catalogue, and every font loads: Qt's FreeType engine, the
// client's on Windows, cannot open a font by such a path.
TEST(WindowsPlatformTest, FilesBesideTheProgramLoadFromAFolderNamedInPersian)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString program = root.filePath(u"Program Files/آزمون آنلاین"_s);
    const QString built = QCoreApplication::applicationDirPath();
    ASSERT_TRUE(copyFolder(built + u"/fonts"_s, program + u"/fonts"_s));
    ASSERT_TRUE(copyFolder(built + u"/localization"_s, program + u"/localization"_s));
    ASSERT_TRUE(copyFolder(built + u"/translations"_s, program + u"/translations"_s));
    const NamedProgramFolder named(program);

    ASSERT_EQ(FontLoader::fontsDirectory(), program + u"/fonts"_s);
    QStringList failed;
    const QStringList families = FontLoader::loadFonts(FontLoader::fontsDirectory(), &failed);
    EXPECT_TRUE(failed.isEmpty()) << failed.join(u", "_s).toStdString();
    for (const QString &family :
         {FontLoader::family, FontLoader::persianDigitsFamily, FontLoader::textFamily, FontLoader::iconFamily})
        EXPECT_TRUE(families.contains(family)) << family.toStdString() << ": " << families.join(u", "_s).toStdString();

    Translator &translator = Translator::instance();
    ASSERT_TRUE(translator.initialise());
    EXPECT_EQ(translator.tablesDir(), program + u"/localization/langs"_s);
    // Qt's own texts (standard buttons, the file dialog) in Persian, from the
    // catalogue beside the program: this Qt has none of its own.
    ASSERT_TRUE(translator.setLocale(u"fa_IR"_s));
    EXPECT_EQ(translator.qtCatalogue(), program + u"/translations/qt_fa.qm"_s);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"انصراف"_s);
    ASSERT_TRUE(translator.setLocale(u"en_US"_s));
    EXPECT_EQ(translator.t(u"login"_s), u"Sign in"_s);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"Cancel"_s);
}

// The text style's shipped font has Arabic letters alone: its Latin letters
// and all its digits come from Vazirmatn, which draws ASCII digits Latin and
// Persian digits Persian, before any system font. So does the application's
// default font, that of text given no family: the system's default, for
// which Qt's FreeType database under Wine has no family, would draw them in
// whichever system font the database lists first.
TEST(WindowsPlatformTest, TextStyleTakesLatinLettersAndDigitsFromVazirmatn)
{
    FontLoader::loadApplicationFonts();
    const struct
    {
        const char *name;
        QString text;
        QString family;
    } cases[] = {
        {"Latin letters", u"Velqo"_s, FontLoader::family},
        {"ASCII digits", u"11:45"_s, FontLoader::family},
        {"Persian letters", u"آزمون"_s, FontLoader::textFamily},
        {"Persian digits", u"۱۴۰۵"_s, FontLoader::family},
    };
    QFont textStyle(FontLoader::textFamily);
    textStyle.setPixelSize(16);
    for (const auto &[fontName, base] :
         {std::pair{"text style", textStyle}, std::pair{"default", QGuiApplication::font()}}) {
        for (const bool bold : {false, true}) {
            QFont font = base;
            font.setBold(bold);
            for (const auto &c : cases)
                EXPECT_EQ(familiesDrawing(c.text, font).toStdString(), c.family.toStdString())
                    << fontName << (bold ? ", bold: " : ": ") << c.name << " (" << c.text.toStdString() << ")";
        }
    }
}

// The Windows program's QR reader (ZBar, with Windows' code pages for the
// text) reads what the pairing page draws and what a phone shows, as the
// Linux program's reader does (the same cases, QrReadersTest).
TEST(WindowsPlatformTest, QrCodesAreDrawnAndReadBack)
{
    ASSERT_FALSE(exam::QrCodeView::encode(u"token"_s).isNull());
    for (const exam::testing::QrReadCase &c : exam::testing::qrReadCases()) {
        const std::optional<QString> read = exam::QrFrameDecoder::decode(c.picture);
        EXPECT_EQ(read, c.text) << c.name << ": read " << (read ? read->toStdString() : std::string("(nothing)"));
    }
}

// A round avatar (RoundedImage, as the profile screen has it) drawn by Qt
// Quick's software back end, the one the client draws with under Wine,
// where OpenGL draws nothing in the host's child window: the picture is
// rounded into a texture with transparent corners, so the window's own
// colour must show at the corners, and the picture, unblended, along its
// edges and in its middle. A texture uploaded without its alpha channel
// would show the picture's colour at the corners; one drawn half
// transparent would mix the two in the middle.
TEST(WindowsPlatformTest, RoundAvatarHasTransparentCornersAndAnOpaqueCentre)
{
    const QColor backdrop(0, 160, 0);
    const QColor pictureColour(220, 0, 0);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(u"avatar.png"_s);
    QImage picture(200, 200, QImage::Format_RGB32);
    picture.fill(pictureColour);
    ASSERT_TRUE(picture.save(file));

    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    QQuickWindow window;
    window.setColor(backdrop);
    window.resize(200, 200);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Exam.Util\nRoundedImage { x: 40; y: 40; width: 120; height: 120; "
                      "circle: true; source: \""
                          + QUrl::fromLocalFile(file).toEncoded() + "\" }",
                      QUrl(u"qrc:/WindowsAvatar.qml"_s));
    const std::unique_ptr<QQuickItem> avatar(qobject_cast<QQuickItem *>(component.create()));
    ASSERT_NE(avatar, nullptr) << component.errorString().toStdString();
    avatar->setParentItem(window.contentItem());
    window.show();
    ASSERT_TRUE(processEventsUntil([&] { return avatar->property("status").toInt() == 1 && window.isExposed(); }))
        << "status " << avatar->property("status").toInt() << ", exposed " << window.isExposed();
    EXPECT_EQ(window.rendererInterface()->graphicsApi(), QSGRendererInterface::Software);

    const QImage drawn = window.grabWindow();
    ASSERT_FALSE(drawn.isNull());
    // The grab is in device pixels; the points below are the scene's.
    const qreal scale = drawn.devicePixelRatio();
    const auto at = [&](QPoint point) { return drawn.pixelColor((QPointF(point) * scale).toPoint()); };
    const QRect area(40, 40, 120, 120);
    for (const QPoint corner : {area.topLeft() + QPoint(2, 2), area.topRight() + QPoint(-2, 2),
                                area.bottomLeft() + QPoint(2, -2), area.bottomRight() + QPoint(-2, -2)})
        EXPECT_TRUE(closeTo(at(corner), backdrop))
            << "corner " << corner.x() << "," << corner.y() << ": " << at(corner).name().toStdString();
    for (const QPoint inside :
         {area.center(), QPoint(area.center().x(), area.top() + 2), QPoint(area.center().x(), area.bottom() - 2),
          QPoint(area.left() + 2, area.center().y()), QPoint(area.right() - 2, area.center().y())})
        EXPECT_TRUE(closeTo(at(inside), pictureColour))
            << "inside " << inside.x() << "," << inside.y() << ": " << at(inside).name().toStdString();
    // Outside the avatar the window's colour stays.
    EXPECT_TRUE(closeTo(at(QPoint(10, 10)), backdrop)) << at(QPoint(10, 10)).name().toStdString();
    if (const QString keep = qEnvironmentVariable("EXAM_TEST_GRAB_FOLDER"); !keep.isEmpty())
        drawn.save(QDir(keep).filePath(u"windows-avatar.png"_s));
}

// Threads made every way the program makes them (the C++ library's, Qt's,
// Windows' own, as the SDKs make theirs) run their thread_local destructors
// before their thread_local storage goes, as the client library arranges
// when it loads; in the other order each destructor reads freed storage
// (Qt's regular-expression JIT stack), and a fault there left the process
// unable to end.
TEST(WindowsPlatformTest, ThreadLocalDestructorsRunBeforeTheThreadsStorageGoes)
{
    const ThreadKind kinds[] = {
        {"std::thread", [] { std::thread(markThisThread).join(); }},
        {"QThread",
         [] {
             std::unique_ptr<QThread> thread(QThread::create(markThisThread));
             thread->start();
             ASSERT_TRUE(thread->wait(QDeadlineTimer(30000))) << "the QThread did not end within 30 s";
         }},
        {"CreateThread",
         [] {
             HANDLE thread = CreateThread(nullptr, 0, markThisWindowsThread, nullptr, 0, nullptr);
             ASSERT_NE(thread, nullptr);
             EXPECT_EQ(WaitForSingleObject(thread, 30000), WAIT_OBJECT_0) << "the thread did not end within 30 s";
             CloseHandle(thread);
         }},
    };
    for (const ThreadKind &kind : kinds) {
        seenByDestructor = -1;
        kind.runToItsEnd();
        EXPECT_EQ(seenByDestructor.load(), threadMark) << kind.name;
    }
}

int main(int argc, char *argv[])
{
    // The application's platform and font engine.
    exam::Application::choosePlatform();
    // The scene back end the client draws with under Wine (there set by
    // WINEQT_QUICK_BACKEND): only the avatar test makes a window.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
