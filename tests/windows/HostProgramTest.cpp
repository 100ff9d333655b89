// Drives exam.exe from outside, as Windows starts it: each case runs the
// program from its own copy of the program folder and checks what the user
// and the application see. Exit codes are read here, exactly, because Wine
// hands them to the Linux shell only modulo 256.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The class name the program registers for its main window; mainWindow matches top-level windows
// on it together with the process id.
constexpr wchar_t windowClass[] = L"RUNNER_WIN32_WINDOW";
constexpr wchar_t personalizeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
// The status Windows reports as the exit code when a DLL the program imports at load time cannot
// be found, so none of the program's own code runs.
constexpr DWORD dllNotFound = 0xC0000135;

// The folder of this test executable; exam.exe, its DLLs and the data and stand_ins folders are
// expected beside it.
fs::path binFolder()
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return fs::path(path).parent_path();
}

// Waits for a condition that another process brings about; the bound only
// keeps a broken program from hanging the run.
bool eventually(const std::function<bool()> &condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // Polls every 20 ms: a condition that already holds returns true without sleeping, and one
        // that never holds returns false after about 60 seconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::string readFile(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    // While the file does not exist yet, nothing is inserted and the result is an empty string;
    // the polling loops on the report rely on this.
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> linesStartingWith(const std::string &text, const std::string &prefix)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // rfind from position 0 can only match at the start, so this is a starts-with test; for
        // example, the prefix "arg " turns "arg 6f6e65" into "6f6e65".
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line.substr(prefix.size()));
    }
    return lines;
}

std::string hex(const std::string &text)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text) {
        // Two lowercase hex digits per byte, high nibble first, so "one" (bytes 0x6f 0x6e 0x65)
        // becomes "6f6e65".
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Sets a per-user DWORD (or removes it) for the life of the object.
class UserSetting
{
public:
    UserSetting(const wchar_t *key, const wchar_t *value, std::optional<DWORD> data)
        : _key(key)
        , _value(value)
    {
        DWORD old = 0, size = sizeof(old);
        // The earlier value is kept only if it exists as a DWORD; otherwise _old stays empty and
        // the destructor deletes the value instead of restoring it.
        if (RegGetValueW(HKEY_CURRENT_USER, key, value, RRF_RT_REG_DWORD, nullptr, &old, &size) == ERROR_SUCCESS)
            _old = old;
        set(data);
    }
    ~UserSetting() { set(_old); }

    void set(std::optional<DWORD> data)
    {
        // A value writes the DWORD under HKEY_CURRENT_USER; nullopt deletes it, which the tests
        // use for a user who never set it.
        if (data)
            RegSetKeyValueW(HKEY_CURRENT_USER, _key, _value, REG_DWORD, &*data, sizeof(DWORD));
        else
            RegDeleteKeyValueW(HKEY_CURRENT_USER, _key, _value);
    }

private:
    const wchar_t *_key;
    const wchar_t *_value;
    // Empty when the value did not exist before the object was built.
    std::optional<DWORD> _old;
};

// A copy of the program folder, to run exam.exe with files left out or
// stand-ins added.
class ProgramFolder
{
public:
    struct Options
    {
        std::vector<std::wstring> leaveOut;
        bool recordDwmCalls = false;
    };

    ProgramFolder(const std::string &name, const Options &options)
    {
        const fs::path bin = binFolder();
        // The folder is named by scenario and this process id, so test processes running side by
        // side never share one; remove_all clears what an earlier run with the same id left
        // behind.
        _dir = bin / "scenarios" / (name + "-" + std::to_string(GetCurrentProcessId()));
        fs::remove_all(_dir);
        fs::create_directories(_dir / "data");
        // leaveOut entries are compared as paths relative to the copy, so L"data\\app.so" matches
        // data/app.so.
        auto wanted = [&](const fs::path &relative) {
            for (const auto &left : options.leaveOut)
                if (relative == fs::path(left))
                    return false;
            return true;
        };
        // Only exam.exe and the .dll files at the top of the build folder are copied, plus
        // data/app.so below them; nothing else from data is copied.
        for (const auto &entry : fs::directory_iterator(bin)) {
            const auto file = entry.path().filename();
            if ((file.extension() == ".dll" || file == "exam.exe") && wanted(file))
                fs::copy_file(entry.path(), _dir / file);
        }
        if (wanted(fs::path("data") / "app.so"))
            fs::copy_file(bin / "data" / "app.so", _dir / "data" / "app.so");
        // The recording dwmapi.dll is placed beside exam.exe, so it is found in the program's own
        // folder.
        if (options.recordDwmCalls)
            fs::copy_file(bin / "stand_ins" / "dwmapi.dll", _dir / "dwmapi.dll");
    }
    ~ProgramFolder()
    {
        // The error_code overload keeps the destructor from throwing if a file is still in use.
        std::error_code ignored;
        fs::remove_all(_dir, ignored);
    }

    const fs::path &dir() const { return _dir; }

private:
    fs::path _dir;
};

// One run of exam.exe with its standard output and error in a file.
class ProgramRun
{
public:
    ProgramRun(const ProgramFolder &folder, const std::wstring &arguments,
               const std::map<std::wstring, std::wstring> &environment = {})
        : _output(folder.dir() / "output.txt")
    {
        // The handle is inheritable, and CreateProcessW is told to inherit handles, so the child
        // writes straight into output.txt; the share modes let output() read it while the child
        // still writes.
        SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
        HANDLE output = CreateFileW(_output.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
        // Asks for a minimised window: the program shows itself normally anyway.
        startup.wShowWindow = SW_SHOWMINIMIZED;
        startup.hStdInput = nullptr;
        startup.hStdOutput = output;
        startup.hStdError = output;

        // CreateProcessW gets no environment block, so the child inherits this process's
        // variables; they are set here only for the start, then restored or removed so later runs
        // see the old values.
        std::map<std::wstring, std::optional<std::wstring>> saved;
        for (const auto &[name, value] : environment) {
            wchar_t old[4096];
            const DWORD n = GetEnvironmentVariableW(name.c_str(), old, 4096);
            saved[name] = n ? std::optional<std::wstring>(std::wstring(old, n)) : std::nullopt;
            SetEnvironmentVariableW(name.c_str(), value.c_str());
        }
        const fs::path program = folder.dir() / "exam.exe";
        // Quoting the path keeps a folder with spaces as one argument; an empty argument string
        // adds no trailing space.
        std::wstring commandLine = L"\"" + program.wstring() + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
        // The copy is the working directory, so relative paths such as data\app.so resolve inside
        // it.
        _started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                  folder.dir().c_str(), &startup, &_process);
        for (const auto &[name, value] : saved)
            SetEnvironmentVariableW(name.c_str(), value ? value->c_str() : nullptr);
        // The child holds its own inherited copy of the handle, so closing this one does not cut
        // off its output.
        CloseHandle(output);
    }

    // In every test the run is declared after its folder, so this runs first: the process is
    // ended, or given 10 seconds to end, before its folder is removed.
    ~ProgramRun()
    {
        if (!_started)
            return;
        // A process still running at this point is ended with exit code 99.
        if (WaitForSingleObject(_process.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(_process.hProcess, 99);
        WaitForSingleObject(_process.hProcess, 10000);
        CloseHandle(_process.hThread);
        CloseHandle(_process.hProcess);
    }

    bool started() const { return _started; }
    bool exited() const { return WaitForSingleObject(_process.hProcess, 0) == WAIT_OBJECT_0; }

    // The program's main window, once it exists.
    HWND mainWindow()
    {
        struct Search
        {
            DWORD pid;
            HWND found;
        } search{_process.dwProcessId, nullptr};
        // Stops early once the process has exited, so a program that fails to start is not waited
        // on for the full minute; the result is nullptr both then and on timeout.
        eventually([&] {
            EnumWindows(
                [](HWND window, LPARAM lparam) -> BOOL {
                    auto *s = reinterpret_cast<Search *>(lparam);
                    DWORD pid = 0;
                    GetWindowThreadProcessId(window, &pid);
                    wchar_t name[64] = {};
                    GetClassNameW(window, name, 64);
                    if (pid == s->pid && std::wstring(name) == windowClass) {
                        s->found = window;
                        // Returning FALSE stops EnumWindows at the first match.
                        return FALSE;
                    }
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&search));
            return search.found || exited();
        });
        return search.found;
    }

    std::optional<DWORD> exitCode()
    {
        // nullopt means the process was still running when the wait in eventually ran out.
        if (!eventually([&] { return exited(); }))
            return std::nullopt;
        DWORD code = 0;
        GetExitCodeProcess(_process.hProcess, &code);
        return code;
    }

    std::optional<DWORD> close(HWND window)
    {
        // PostMessageW does not wait for the window, so only the exit code shows whether the close
        // took effect.
        PostMessageW(window, WM_CLOSE, 0, 0);
        return exitCode();
    }

    std::string output() const { return readFile(_output); }

private:
    fs::path _output;
    PROCESS_INFORMATION _process{};
    bool _started = false;
};

} // namespace

TEST(HostProgram, showsItselfAfterTheFirstFrameWithPluginsRegistered)
{
    ProgramFolder folder("first-frame", {});
    const fs::path report = folder.dir() / "report.txt";
    // The manual-reset event's name includes this process id, so concurrent test processes use
    // different events; the name reaches the program through the environment.
    const std::wstring eventName = L"exam-first-frame-" + std::to_wstring(GetCurrentProcessId());
    HANDLE hold = CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
    ASSERT_NE(hold, nullptr);

    // The quoted pair must reach the application as a single argument, giving two arguments in
    // all.
    ProgramRun run(folder, L"one \"two words\"",
                   {{L"EXAM_STANDIN_REPORT", report.wstring()}, {L"EXAM_STANDIN_HOLD_EVENT", eventName}});
    ASSERT_TRUE(run.started());
    HWND window = run.mainWindow();
    ASSERT_NE(window, nullptr) << run.output();

    // The message loop runs (the application has reported) but no frame has
    // been drawn yet, so the window is still hidden.
    ASSERT_TRUE(eventually([&] { return readFile(report).find("end\n") != std::string::npos; }));
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_NE(FindWindowExW(window, nullptr, L"EmbedderView", nullptr), nullptr);
    wchar_t title[32] = {};
    GetWindowTextW(window, title, 32);
    EXPECT_EQ(std::wstring(title), L"Velqo");

    // Signalling the event lets the program go on; after that the window must become visible and,
    // despite SW_SHOWMINIMIZED in the startup info, not iconic.
    SetEvent(hold);
    EXPECT_TRUE(eventually([&] { return IsWindowVisible(window) != FALSE; }));
    EXPECT_FALSE(IsIconic(window));
    // Closing the main window must end the program with exit code 0.
    EXPECT_EQ(run.close(window), std::optional<DWORD>(0));
    CloseHandle(hold);

    // The report is read again after exit, so it holds every line the run wrote.
    const std::string text = readFile(report);
    EXPECT_EQ(linesStartingWith(text, "arg "), (std::vector<std::string>{hex("one"), hex("two words")}));
    // The channel lines must appear in exactly this order, so any change in the order in which the
    // program sets up these channels fails the check.
    const std::vector<std::string> order = {
        "CameraPlugin",
        "ConnectivityPlugin",
        "FileSelectorPlugin",
        "FirebaseAuthPluginCApi",
        "FirebaseCorePluginCApi",
        "LocalizationPlugin",
        "WebRtcPlugin",
        "LiveKitPlugin",
        "MediaPlaybackLibsPlugin",
        "MediaPlaybackVideoPlugin",
        "PermissionPlugin",
        "AudioRecorderPlugin",
        "quillonet",
        "UrlLauncherPlugin",
        "VolumeControllerPlugin",
    };
    EXPECT_EQ(linesStartingWith(text, "channel "), order);
    // The program's manifest declares Windows 10, so the plugin sees it.
    EXPECT_EQ(linesStartingWith(text, "quillonet "), std::vector<std::string>{"success Windows 10+"});
}

TEST(HostProgram, argumentsReachTheApplicationAsUtf8)
{
    struct Case
    {
        std::wstring commandLine;
        std::vector<std::string> arguments;
    };
    // An unpaired surrogate turns only its own argument into an empty string while the others
    // still arrive, and an empty command line gives no arguments at all.
    const Case cases[] = {
        {L"", {}},
        {L"a \xd800 \"b c\"", {hex("a"), "", hex("b c")}},
        {L"\x0622\x0632\x0645\x0648\x0646 \xdc01x", {hex("\xd8\xa2\xd8\xb2\xd9\x85\xd9\x88\xd9\x86"), ""}},
    };
    for (const auto &c : cases) {
        // Each case gets a fresh folder and process; the previous case's folder is removed at the
        // end of each loop pass.
        ProgramFolder folder("arguments", {});
        const fs::path report = folder.dir() / "report.txt";
        ProgramRun run(folder, c.commandLine, {{L"EXAM_STANDIN_REPORT", report.wstring()}});
        HWND window = run.mainWindow();
        ASSERT_NE(window, nullptr) << run.output();
        ASSERT_TRUE(eventually([&] { return readFile(report).find("end\n") != std::string::npos; }));
        EXPECT_EQ(run.close(window), std::optional<DWORD>(0));
        EXPECT_EQ(linesStartingWith(readFile(report), "arg "), c.arguments);
    }
}

TEST(HostProgram, missingLibrariesStopTheStart)
{
    {
        // The application never calls the in-house plugin, yet without it
        // the program does not start at all.
        ProgramFolder folder("no-plugin", {{L"quillonet_plugin.dll"}});
        ProgramRun run(folder, L"");
        ASSERT_TRUE(run.started());
        // The loader fails before the program's code runs, so the exit code is the loader status,
        // not one the program chose.
        EXPECT_EQ(run.exitCode(), std::optional<DWORD>(dllNotFound));
    }
    {
        ProgramFolder folder("no-application", {{L"data\\app.so"}});
        ProgramRun run(folder, L"");
        ASSERT_TRUE(run.started());
        // Without the application library the program does start, but it exits with code 1 and
        // prints the message; both line endings are accepted because text-mode output may add a
        // carriage return.
        EXPECT_EQ(run.exitCode(), std::optional<DWORD>(1));
        const std::string output = run.output();
        EXPECT_TRUE(output.find("Failed to create view controller.\r\n") != std::string::npos
                    || output.find("Failed to create view controller.\n") != std::string::npos)
            << output;
    }
}

TEST(HostProgram, titleBarFollowsTheAppsThemeSetting)
{
    struct Case
    {
        std::optional<DWORD> atStart;
        std::vector<std::string> callsAtStart;
        std::optional<DWORD> afterChange;
        std::vector<std::string> callsAfterChange;
    };
    // "set <attribute> <value> <size>": attribute 20 is the dark title bar.
    const Case cases[] = {
        {0, {"20 1 4"}, 1, {"20 1 4", "20 0 4"}},
        {1, {"20 0 4"}, 0, {"20 0 4", "20 1 4"}},
        {std::nullopt, {}, std::nullopt, {}},
        {std::nullopt, {}, 0, {"20 1 4"}},
    };
    // Starts with the value absent and puts back whatever the user had once the test ends.
    UserSetting theme(personalizeKey, L"AppsUseLightTheme", std::nullopt);
    // Wine takes the stand-in from the program's folder before its own.
    wchar_t inherited[1024] = {};
    GetEnvironmentVariableW(L"WINEDLLOVERRIDES", inherited, 1024);
    // Prepends to any overrides already in the environment, so those stay in force for other DLLs.
    const std::wstring overrides = std::wstring(L"dwmapi=n;") + inherited;
    // Each case sets the value, checks the calls recorded by the time the window is visible,
    // changes the value and checks the full log again; for example, 0 gives one call setting 20 to
    // 1 with 4 bytes, and then changing to 1 adds one call setting it to 0.
    for (const auto &c : cases) {
        theme.set(c.atStart);
        ProgramFolder folder("theme", {.recordDwmCalls = true});
        const fs::path record = folder.dir() / "dwm.txt";
        ProgramRun run(folder, L"", {{L"EXAM_DWM_RECORD", record.wstring()}, {L"WINEDLLOVERRIDES", overrides}});
        HWND window = run.mainWindow();
        ASSERT_NE(window, nullptr) << run.output();
        ASSERT_TRUE(eventually([&] { return IsWindowVisible(window) != FALSE; }));
        EXPECT_EQ(linesStartingWith(readFile(record), "set "), c.callsAtStart);

        theme.set(c.afterChange);
        // SendMessageW returns only after the window procedure has handled the message, so the
        // record is read after any call the change caused.
        SendMessageW(window, WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
        EXPECT_EQ(linesStartingWith(readFile(record), "set "), c.callsAfterChange);
        EXPECT_EQ(run.close(window), std::optional<DWORD>(0));
    }
}

TEST(HostProgram, carriesItsIconVersionAndManifest)
{
    const fs::path program = binFolder() / "exam.exe";
    // Loading as a data file and image resource maps the resources without running any code of
    // exam.exe.
    HMODULE module = LoadLibraryExW(program.c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module, nullptr);
    auto resource = [&](LPCWSTR type, LPCWSTR name) {
        HRSRC found = FindResourceW(module, name, type);
        if (!found)
            return std::string();
        const auto *data = static_cast<const char *>(LockResource(LoadResource(module, found)));
        return std::string(data, SizeofResource(module, found));
    };

#pragma pack(push, 2)
    // Packed to 2 bytes to match the stored layout of an icon group header followed by one entry:
    // 6 + 14 = 20 bytes, so the size check below allows exactly one entry.
    struct GroupIconDirectory
    {
        WORD reserved, type, count;
        BYTE width, height, colors, reserved2;
        WORD planes, bitCount;
        DWORD bytes;
        WORD id;
    };
#pragma pack(pop)
    const std::string group = resource(RT_GROUP_ICON, MAKEINTRESOURCEW(101));
    ASSERT_EQ(group.size(), sizeof(GroupIconDirectory));
    GroupIconDirectory icon;
    std::memcpy(&icon, group.data(), sizeof(icon));
    EXPECT_EQ(icon.count, 1);
    EXPECT_EQ(icon.width, 48);
    EXPECT_EQ(icon.height, 48);
    EXPECT_EQ(icon.bitCount, 32);
    // The entry's id names the RT_ICON resource, whose data must begin with the PNG file
    // signature.
    EXPECT_EQ(resource(RT_ICON, MAKEINTRESOURCEW(icon.id)).substr(0, 8), "\x89PNG\r\n\x1a\n");

    const std::string manifest = resource(RT_MANIFEST, MAKEINTRESOURCEW(1));
    for (const char *part :
         {"level=\"asInvoker\"", "uiAccess=\"false\"", ">PerMonitorV2<", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"})
        EXPECT_NE(manifest.find(part), std::string::npos) << part;
    // The manifest text was already copied into a std::string, so it stays valid after
    // FreeLibrary.
    FreeLibrary(module);

    DWORD ignored = 0;
    std::vector<char> version(GetFileVersionInfoSizeW(program.c_str(), &ignored));
    ASSERT_FALSE(version.empty());
    ASSERT_TRUE(GetFileVersionInfoW(program.c_str(), 0, static_cast<DWORD>(version.size()), version.data()));
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT size = 0;
    ASSERT_TRUE(VerQueryValueW(version.data(), L"\\", reinterpret_cast<void **>(&fixed), &size));
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(0, 1));
    EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(0, 1));
    EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(0, 1));
    EXPECT_EQ(fixed->dwProductVersionLS, MAKELONG(0, 1));
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
    const std::pair<const wchar_t *, const wchar_t *> texts[] = {
        {L"FileDescription", L"exam"},      {L"FileVersion", L"1.0.1"}, {L"InternalName", L"exam"},
        {L"OriginalFilename", L"exam.exe"}, {L"ProductName", L"exam"},  {L"ProductVersion", L"1.0.1"},
    };
    for (const auto &[key, expected] : texts) {
        wchar_t *value = nullptr;
        const std::wstring path = std::wstring(L"\\StringFileInfo\\040904e4\\") + key;
        // A missing block or key fails the assertion, and the size is printed with it.
        ASSERT_TRUE(VerQueryValueW(version.data(), path.c_str(), reinterpret_cast<void **>(&value), &size)) << size;
        EXPECT_EQ(std::wstring(value), expected);
    }
}

// Last on purpose: after a change of the DPI setting Wine rebuilds its font
// data in every program for a while, which slows down whatever runs next.
TEST(HostProgram, windowIsScaledToTheMonitorDpi)
{
    struct Case
    {
        DWORD dpi;
        RECT rect;
    };
    // The expected rectangles are the 96 dpi values scaled by dpi/96: at 120 dpi that is 1.25,
    // giving 1600 by 900 and an origin of 12 from 12.5 rounded down; at 144 dpi it is 1.5, giving
    // 15 and 1920 by 1080.
    const Case cases[] = {
        {96, {10, 10, 10 + 1280, 10 + 720}},
        {120, {12, 12, 12 + 1600, 12 + 900}},
        {144, {15, 15, 15 + 1920, 15 + 1080}},
    };
    // Starts at 96 and restores the earlier LogPixels value, or removes it, when the test ends.
    UserSetting dpi(L"Control Panel\\Desktop", L"LogPixels", 96);
    for (const auto &c : cases) {
        dpi.set(c.dpi);
        ProgramFolder folder("dpi", {});
        ProgramRun run(folder, L"");
        HWND window = run.mainWindow();
        ASSERT_NE(window, nullptr) << run.output();
        // The rectangle is read only once the window is visible, so it reflects the size the
        // program settled on.
        ASSERT_TRUE(eventually([&] { return IsWindowVisible(window) != FALSE; }));
        RECT rect{};
        GetWindowRect(window, &rect);
        EXPECT_EQ(rect.left, c.rect.left) << c.dpi;
        EXPECT_EQ(rect.top, c.rect.top) << c.dpi;
        EXPECT_EQ(rect.right, c.rect.right) << c.dpi;
        EXPECT_EQ(rect.bottom, c.rect.bottom) << c.dpi;
        EXPECT_EQ(run.close(window), std::optional<DWORD>(0));
    }
}
