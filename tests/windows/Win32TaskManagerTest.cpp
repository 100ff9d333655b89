// The Windows process list, run under Wine: a started child is listed with
// its name, the description of its version block and its icon, and ended.
#include "features/windows_manager/data/Win32TaskManager.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

namespace fs = std::filesystem;
using exam::NativeTask;
using exam::Win32TaskManager;

namespace {

// Returns the folder of the running test executable, which is where the child programs are looked
// up.
fs::path binFolder()
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return fs::path(path).parent_path();
}

// Polls the condition every 50 ms and returns true as soon as it holds. It gives up with false
// only once 60 seconds have passed and the condition is still false. The condition is always
// checked at least once.
bool eventually(const std::function<bool()> &condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// Reads four bytes at the given offset in host byte order, which matches the little-endian fields
// of the icon format on Windows. It does no bounds check, so callers check the size first. memcpy
// avoids an unaligned read.
std::uint32_t u32(const std::vector<std::uint8_t> &bytes, std::size_t at)
{
    std::uint32_t value;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// Turns a literal into a std::u16string so that EXPECT_EQ compares text rather than pointers.
std::u16string u16(const char16_t *text)
{
    return text;
}

// A started child process, ended and closed when the test leaves.
class Child
{
public:
    // The path is quoted so that a folder with spaces stays one argument. CreateProcessW may write
    // into the command-line buffer, which is why it gets the string's writable data. started
    // records whether the launch succeeded.
    explicit Child(const fs::path &program)
    {
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        std::wstring commandLine = L"\"" + program.wstring() + L"\"";
        started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                 &startup, &_info);
    }
    // A child that failed to start, or was already closed, has nothing to end or release.
    ~Child()
    {
        if (!started)
            return;
        TerminateProcess(_info.hProcess, 1);
        CloseHandle(_info.hThread);
        CloseHandle(_info.hProcess);
    }
    DWORD pid() const { return _info.dwProcessId; }
    HANDLE process() const { return _info.hProcess; }
    // Releases the handles without terminating and clears started, so the destructor neither
    // terminates nor closes twice. After this, process() no longer names an open handle.
    void close()
    {
        CloseHandle(_info.hThread);
        CloseHandle(_info.hProcess);
        started = false;
    }

    // Public so tests can assert on it; close() clears it.
    bool started = false;

private:
    // Zeroed so an unstarted child reports process identifier 0.
    PROCESS_INFORMATION _info{};
};

// The child's entry once its executable module can be read.
std::optional<NativeTask> listed(const Win32TaskManager &manager, DWORD pid)
{
    // Rows with an empty name are skipped because a process that has just started may not have its
    // module readable yet. The last matching row wins.
    std::optional<NativeTask> found;
    // The result of eventually is ignored here; callers check whether an entry was found.
    eventually([&] {
        const auto tasks = manager.tasks();
        // A failed listing counts as "not yet" and is retried on the next poll.
        if (!tasks)
            return false;
        for (const NativeTask &task : *tasks)
            if (task.pid == pid && !task.name.empty())
                found = task;
        return found.has_value();
    });
    return found;
}

} // namespace

TEST(Win32TaskManager, ListsAChildWithItsDescriptionAndIconThenEndsIt)
{
    const Win32TaskManager manager;
    Child child(binFolder() / L"task_manager_child.exe");
    ASSERT_TRUE(child.started);

    const auto task = listed(manager, child.pid());
    ASSERT_TRUE(task.has_value());
    EXPECT_EQ(task->name, u16(u"task_manager_child.exe"));
    EXPECT_EQ(task->description, u16(u"Exam process list test child"));

    // One 32-bit image: directory, entry, header, colour pixels, mask.
    const std::vector<std::uint8_t> &icon = task->icon;
    // 62 bytes cover a 6-byte directory, a 16-byte entry and a 40-byte bitmap info header, before
    // any pixel.
    ASSERT_GE(icon.size(), 62u);
    // Directory fields: reserved 0, type 1 (icon) and one image, each a little-endian 16-bit
    // value.
    EXPECT_EQ(std::vector<std::uint8_t>(icon.begin(), icon.begin() + 6), (std::vector<std::uint8_t>{0, 0, 1, 0, 1, 0}));
    // Header fields: biWidth at 22+4, biHeight at 22+8 and biSizeImage at 22+20.
    const std::uint32_t width = u32(icon, 26);
    const std::uint32_t doubledHeight = u32(icon, 30);
    const std::uint32_t imageSize = u32(icon, 42);
    ASSERT_GT(width, 0u);
    EXPECT_EQ(icon[6], static_cast<std::uint8_t>(width & 0xff));
    // An icon's header height counts the colour rows and the mask rows together, so it is halved
    // before comparing with the entry's height byte.
    EXPECT_EQ(icon[7], static_cast<std::uint8_t>((doubledHeight / 2) & 0xff));
    // The entry's resource size is the 40-byte header plus the image bytes. The image offset is
    // 22, which is 6 + 16.
    EXPECT_EQ(u32(icon, 14), 40 + imageSize);
    EXPECT_EQ(u32(icon, 18), 22u);
    EXPECT_EQ(u32(icon, 22), 40u);
    // biBitCount, at 22+14.
    EXPECT_EQ(icon[36], 32);
    const std::size_t colourBytes = static_cast<std::size_t>(width) * (doubledHeight / 2) * 4;
    // The mask uses one bit per pixel, with rows padded to 32 bits. For a 32×32 icon: colour =
    // 32·32·4 = 4096, mask = 4·32 = 128, imageSize = 4224, and the whole file is 4286 bytes.
    const std::size_t maskBytes = ((width + 31) / 32) * 4 * (doubledHeight / 2);
    EXPECT_EQ(imageSize, colourBytes + maskBytes);
    EXPECT_EQ(icon.size(), 62 + colourBytes + maskBytes);
    // The child's icon is one solid colour.
    const std::size_t middle = 62 + colourBytes / 2;
    EXPECT_EQ(std::vector<std::uint8_t>(icon.begin() + middle, icon.begin() + middle + 3),
              (std::vector<std::uint8_t>{0x30, 0x60, 0x90}));

    EXPECT_TRUE(manager.terminate(child.pid()));
    // Waits up to 30 s for the child to end.
    ASSERT_EQ(WaitForSingleObject(child.process(), 30000), WAIT_OBJECT_0);
    // Starts at 1, the destructor's exit code, so only an exit code of 0 from the manager's
    // termination passes.
    DWORD exitCode = 1;
    GetExitCodeProcess(child.process(), &exitCode);
    EXPECT_EQ(exitCode, 0u);
    // Closes the handles without terminating, since the child has already ended.
    child.close();
}

TEST(Win32TaskManager, AnswersFalseForAnIdentifierThatNamesNoProcess)
{
    // Wine still opens a process that has just ended, so the identifier is
    // one that no listed process has.
    const Win32TaskManager manager;
    const auto tasks = manager.tasks();
    ASSERT_TRUE(tasks.has_value());
    // Lies above every listed identifier. For example, with identifiers 4, 100 and 2000, unused
    // becomes 6000.
    std::uint32_t unused = 4;
    for (const NativeTask &task : *tasks)
        unused = (std::max)(unused, task.pid + 4000);
    EXPECT_FALSE(manager.terminate(unused));
    EXPECT_FALSE(manager.terminate(0xfffffff0u));
}

TEST(Win32TaskManager, DescribesAProgramWithoutAnEnglishVersionBlockByItsName)
{
    const Win32TaskManager manager;
    Child child(binFolder() / L"task_manager_child_de.exe");
    ASSERT_TRUE(child.started);
    const auto task = listed(manager, child.pid());
    ASSERT_TRUE(task.has_value());
    EXPECT_EQ(task->name, u16(u"task_manager_child_de.exe"));
    // With no English version block, the description falls back to the file name.
    EXPECT_EQ(task->description, task->name);
}

TEST(Win32TaskManager, ListsItsOwnProcessAndEveryIdentifierOnceAndNoNamelessRow)
{
    // A suspended child has no loaded modules to read yet: it is either
    // listed by its name or left out, never shown as a blank row.
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION suspended{};
    const fs::path program = binFolder() / L"task_manager_child.exe";
    std::wstring commandLine = L"\"" + program.wstring() + L"\"";
    ASSERT_TRUE(CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                               nullptr, &startup, &suspended));

    // The list is taken while the child is still suspended.
    const auto tasks = Win32TaskManager().tasks();
    // The suspended child is ended and closed before any ASSERT can leave the test early.
    TerminateProcess(suspended.hProcess, 1);
    CloseHandle(suspended.hThread);
    CloseHandle(suspended.hProcess);
    ASSERT_TRUE(tasks.has_value());
    std::vector<std::uint32_t> pids;
    bool self = false;
    for (const NativeTask &task : *tasks) {
        EXPECT_FALSE(task.name.empty()) << "process " << task.pid;
        pids.push_back(task.pid);
        if (task.pid == GetCurrentProcessId()) {
            self = true;
            EXPECT_EQ(task.name, u16(u"win32_task_manager_test.exe"));
            EXPECT_EQ(task.description, task.name); // no version block
        }
    }
    EXPECT_TRUE(self);
    // Sorting puts any duplicate identifiers next to each other, where adjacent_find finds them.
    std::sort(pids.begin(), pids.end());
    EXPECT_EQ(std::adjacent_find(pids.begin(), pids.end()), pids.end());
}

TEST(Win32TaskManager, RunsAProgramThroughTheShellAndRefusesWhatNamesNothing)
{
    const Win32TaskManager manager;
    // A name that resolves to no program makes run answer false.
    EXPECT_FALSE(manager.run(u"no-such-program-for-exam-tests"));

    const fs::path child = binFolder() / L"task_manager_child.exe";
    const std::wstring path = child.wstring();
    // Each 16-bit wchar_t unit is copied into a char16_t unchanged.
    ASSERT_TRUE(manager.run(std::u16string(path.begin(), path.end())));
    // End what was started, found by its name.
    std::optional<std::uint32_t> started;
    ASSERT_TRUE(eventually([&] {
        // A failed listing gives an empty list, so the poll simply tries again.
        for (const NativeTask &task : manager.tasks().value_or(std::vector<NativeTask>{}))
            if (task.name == u"task_manager_child.exe")
                started = task.pid;
        return started.has_value();
    }));
    // The shell started this child, so the test holds no handle to it and ends it by its
    // identifier.
    EXPECT_TRUE(manager.terminate(*started));
}
