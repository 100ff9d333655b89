/*
 * Lists Windows processes through psapi, describing each one by its executable's version resource
 * and icon, and ends or opens things through Win32 and the shell. tasks() gets every process id,
 * and readTask() then opens each process and reads its executable's name and path. From the path
 * it fetches the description and the icon, which iconData() converts into icon file bytes. RAII
 * wrappers close process handles and free GDI objects on every return path, and nothing is kept
 * between calls.
 */
#ifdef _WIN32

#include "features/windows_manager/data/Win32TaskManager.h"

#include "features/windows_manager/data/IconFile.h"

#include <windows.h>
#include <objbase.h>
#include <psapi.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>

namespace exam {

namespace {

constexpr DWORD kListRights = PROCESS_QUERY_INFORMATION | PROCESS_VM_READ; // 0x0410
// The first capacity of the id buffer, counted in ids; processIds() doubles it whenever it fills.
constexpr DWORD kFirstIdBufferSize = 1024;
// Far above any real process count; only guards against a runaway loop.
constexpr std::size_t kMostIds = 1u << 22;

std::u16string toU16(const wchar_t *text, std::size_t length)
{
    // On Windows, wchar_t and char16_t are both 16-bit UTF-16 units, so the text is reinterpreted
    // without conversion.
    return std::u16string(reinterpret_cast<const char16_t *>(text), length);
}

// Closes a handle when the step that opened it ends, on every path.
class ProcessHandle
{
public:
    explicit ProcessHandle(HANDLE handle)
        : _handle(handle)
    {
    }
    ~ProcessHandle()
    {
        if (_handle)
            CloseHandle(_handle);
    }
    ProcessHandle(const ProcessHandle &) = delete;
    ProcessHandle &operator=(const ProcessHandle &) = delete;
    HANDLE get() const { return _handle; }

private:
    HANDLE _handle;
};

// The bitmaps and device context of one icon conversion.
class IconParts
{
public:
    // GetIconInfo() creates colour and mask bitmaps that the caller must delete. The destructor
    // frees them, and the device context, whether or not the conversion succeeded.
    IconParts()
        : _dc(CreateCompatibleDC(nullptr))
    {
    }
    ~IconParts()
    {
        if (info.hbmColor)
            DeleteObject(info.hbmColor);
        if (info.hbmMask)
            DeleteObject(info.hbmMask);
        if (_dc)
            DeleteDC(_dc);
    }
    IconParts(const IconParts &) = delete;
    IconParts &operator=(const IconParts &) = delete;
    HDC dc() const { return _dc; }

    ICONINFO info{};

private:
    HDC _dc;
};

// Room for the 40-byte header and a colour table of two entries.
struct BitmapInfoBlock
{
    BITMAPINFOHEADER header;
    // A 1-bit mask query writes a two-entry colour table after the header, so a bare BITMAPINFO
    // would be too small.
    RGBQUAD colours[2];
};

BitmapInfoBlock queryBlock()
{
    BitmapInfoBlock block{};
    block.header.biSize = sizeof(BITMAPINFOHEADER);
    // A bit count of 0 with no bits buffer makes GetDIBits() fill in only the header: the bitmap's
    // size, width, height and format.
    block.header.biBitCount = 0;
    return block;
}

BITMAPINFO *asInfo(BitmapInfoBlock &block)
{
    return reinterpret_cast<BITMAPINFO *>(&block);
}

// Every identifier, growing the buffer until the answer no longer fills it.
std::optional<std::vector<DWORD>> processIds()
{
    std::vector<DWORD> ids(kFirstIdBufferSize);
    for (;;) {
        DWORD returned = 0;
        // K32EnumProcesses() reports bytes, not ids. Example: 1024 ids make a 4096-byte buffer. If
        // 4096 bytes come back, the list may be cut off, so the buffer grows to 2048 ids and the
        // call is repeated.
        const auto size = static_cast<DWORD>(ids.size() * sizeof(DWORD));
        if (!K32EnumProcesses(ids.data(), size, &returned))
            return std::nullopt;
        // At kMostIds the loop stops and keeps whatever fit.
        if (returned < size || ids.size() >= kMostIds) {
            ids.resize(returned / sizeof(DWORD));
            return ids;
        }
        ids.resize(ids.size() * 2);
    }
}

// Reads the FileDescription string for one fixed language and code page block. An executable
// without that block, or without version data, gives none, and the caller falls back to the name.
std::optional<std::u16string> fileDescription(const std::wstring &path)
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0)
        return std::nullopt;
    std::vector<BYTE> block(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, block.data()))
        return std::nullopt;
    LPVOID value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), L"\\StringFileInfo\\040904b0\\FileDescription", &value, &length) || length == 0
        || !value)
        return std::nullopt;
    const auto *text = static_cast<const wchar_t *>(value);
    // length is counted in characters and may include the terminator, so wcsnlen() stops at the
    // first null within it.
    return toU16(text, wcsnlen(text, length));
}

std::optional<std::vector<std::uint8_t>> iconData(HICON icon)
{
    IconParts parts;
    if (!parts.dc() || !GetIconInfo(icon, &parts.info) || !parts.info.hbmColor)
        return std::nullopt;

    BitmapInfoBlock colour = queryBlock();
    if (!GetDIBits(parts.dc(), parts.info.hbmColor, 0, 0, nullptr, asInfo(colour), DIB_RGB_COLORS))
        return std::nullopt;
    if (colour.header.biSizeImage == 0)
        return std::nullopt;
    // The pixels are requested as 32-bit BI_RGB whatever the bitmap's own format. Each row is then
    // exactly width × 4 bytes, so the buffer needs no row padding.
    colour.header.biBitCount = 32;
    colour.header.biCompression = BI_RGB;
    const LONG width = colour.header.biWidth;
    const LONG height = colour.header.biHeight;
    if (width <= 0 || height == 0)
        return std::nullopt;
    // A negative height means top-down rows. The line count is its absolute value, while the sign
    // is passed on in the header.
    const UINT lines = static_cast<UINT>(std::labs(height));
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * lines * 4);
    if (!GetDIBits(parts.dc(), parts.info.hbmColor, 0, lines, pixels.data(), asInfo(colour), DIB_RGB_COLORS))
        return std::nullopt;

    BitmapInfoBlock maskInfo = queryBlock();
    if (!GetDIBits(parts.dc(), parts.info.hbmMask, 0, 0, nullptr, asInfo(maskInfo), DIB_RGB_COLORS))
        return std::nullopt;
    if (maskInfo.header.biBitCount != 1)
        return std::nullopt;
    const UINT maskLines = static_cast<UINT>(std::labs(maskInfo.header.biHeight));
    // 1-bit rows are padded to whole 32-bit words: a width of 32 gives 4 bytes per line, and a
    // width of 48 gives 8.
    const std::size_t stride = ((static_cast<std::size_t>(maskInfo.header.biWidth) + 31) / 32) * 4;
    // The reported size must hold every line the next call writes.
    if (maskInfo.header.biSizeImage < stride * maskLines)
        return std::nullopt;
    std::vector<std::uint8_t> mask(maskInfo.header.biSizeImage);
    if (!GetDIBits(parts.dc(), parts.info.hbmMask, 0, maskLines, mask.data(), asInfo(maskInfo), DIB_RGB_COLORS))
        return std::nullopt;

    // The header describes the converted 32-bit pixels, since bitCount was set to 32 above.
    BitmapHeader header;
    header.width = width;
    header.height = height;
    header.planes = colour.header.biPlanes;
    header.bitCount = colour.header.biBitCount;
    header.xPelsPerMeter = colour.header.biXPelsPerMeter;
    header.yPelsPerMeter = colour.header.biYPelsPerMeter;
    header.colorsUsed = colour.header.biClrUsed;
    header.colorsImportant = colour.header.biClrImportant;
    auto bytes = iconFileBytes(header, pixels, mask);
    if (bytes.empty())
        return std::nullopt;
    return bytes;
}

std::optional<std::vector<std::uint8_t>> extractIcon(const std::wstring &path)
{
    // The call may write a path back into its buffer.
    std::vector<wchar_t> buffer((std::max)(static_cast<std::size_t>(MAX_PATH), path.size() + 1), L'\0');
    std::copy(path.begin(), path.end(), buffer.begin());
    // The index starts at the file's first icon and is passed so that the call can update it.
    WORD index = 0;
    HICON icon = ExtractAssociatedIconW(GetModuleHandleW(nullptr), buffer.data(), &index);
    if (!icon)
        return std::nullopt;
    auto bytes = iconData(icon);
    // iconData() returns bytes of its own, so the icon handle is destroyed here whether the
    // conversion succeeded or not.
    DestroyIcon(icon);
    return bytes;
}

// One process, or none when this account cannot open it or read its
// executable's name: a nameless row tells the user and the name tables
// nothing and only inflates the counts.
std::optional<NativeTask> readTask(DWORD pid)
{
    // Opening needs both query and read rights. Processes that refuse them fail here and are left
    // out.
    ProcessHandle process(OpenProcess(kListRights, FALSE, pid));
    if (!process.get())
        return std::nullopt;
    HMODULE module = nullptr;
    DWORD needed = 0;
    // A one-slot buffer receives only the first module, which is the executable itself; the needed
    // count is not used.
    if (!K32EnumProcessModules(process.get(), &module, sizeof(module), &needed))
        return std::nullopt;
    wchar_t name[MAX_PATH] = {};
    const DWORD nameLength = K32GetModuleBaseNameW(process.get(), module, name, MAX_PATH);
    if (nameLength == 0)
        return std::nullopt;
    NativeTask task;
    task.pid = pid;
    task.name = toU16(name, wcsnlen(name, MAX_PATH));

    wchar_t pathBuffer[MAX_PATH] = {};
    std::optional<std::wstring> path;
    // If the path cannot be read, the task is still kept, with the name as its description and no
    // icon.
    if (K32GetModuleFileNameExW(process.get(), module, pathBuffer, MAX_PATH) != 0)
        path = std::wstring(pathBuffer, wcsnlen(pathBuffer, MAX_PATH));

    std::optional<std::u16string> description = path ? fileDescription(*path) : std::nullopt;
    task.description = description.value_or(task.name);
    if (path)
        task.icon = extractIcon(*path).value_or(std::vector<std::uint8_t>{});
    return task;
}

} // namespace

std::optional<std::vector<NativeTask>> Win32TaskManager::tasks() const
{
    const auto ids = processIds();
    if (!ids)
        return std::nullopt;
    std::vector<NativeTask> tasks;
    // Room is reserved for every id, but unreadable processes are dropped, so the result can be
    // shorter.
    tasks.reserve(ids->size());
    for (DWORD pid : *ids) {
        if (auto task = readTask(pid))
            tasks.push_back(std::move(*task));
    }
    return tasks;
}

bool Win32TaskManager::terminate(std::uint32_t pid) const
{
    ProcessHandle process(OpenProcess(PROCESS_TERMINATE, FALSE, pid));
    if (!process.get())
        return false;
    // The ended process gets exit code 0.
    return TerminateProcess(process.get(), 0) == 1;
}

bool Win32TaskManager::run(const std::u16string &command) const
{
    // The shell may hand the request to extensions that need COM on this
    // thread, which is usually a worker thread.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    // Each UTF-16 unit is copied unchanged into the wide string.
    const std::wstring file(command.begin(), command.end());
    // The whole command is the file to open, with no separate parameters.
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // CoInitializeEx() succeeds both when it initialises COM and when COM was already initialised
    // on this thread, and each success needs its own CoUninitialize(). A failure, such as a
    // different threading model already being set, must not be balanced.
    if (SUCCEEDED(com))
        CoUninitialize();
    // ShellExecuteW() reports success as a value above 32; lower values are error codes.
    return result > 32;
}

} // namespace exam

#endif // _WIN32
