#include "platform/Files.h"
#include "platform/NativeFiles.h"

#include "platform/Exception.h"

#include <algorithm>
#include <random>
#include <sys/stat.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

// Names reach Windows through its wide-character calls, so that any UTF-8 name
// works whatever the system's code page.
std::wstring Wide(const std::string& utf8)
{
    if (utf8.empty())
        return {};
    const int n =
        ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    if (n <= 0)
        throw TNativeFailure{"The file name is not valid UTF-8", false};
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

std::string Utf8(const std::wstring& wide)
{
    if (wide.empty())
        return {};
    const int n =
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n, nullptr, nullptr);
    return utf8;
}

std::string SystemMessage(DWORD error)
{
    wchar_t* text = nullptr;
    const DWORD n =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = n > 0 && text ? std::wstring(text, n) : L"Windows error " + std::to_wstring(error);
    ::LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L'.'))
        message.pop_back();
    return Utf8(message);
}

[[noreturn]] void FailWith(DWORD error)
{
    throw TNativeFailure{SystemMessage(error), false};
}

// Writes all of bytes and forces them to disk.
bool WriteAll(HANDLE file, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD wrote = 0;
        if (!::WriteFile(file, bytes.data() + done, want, &wrote, nullptr))
            return false;
        done += wrote;
    }
    return ::FlushFileBuffers(file) != 0;
}

std::string RandomSuffix()
{
    static std::mt19937 rng(std::random_device{}() ^ ::GetCurrentProcessId() ^ ::GetTickCount());
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix;
    for (int i = 0; i < 8; ++i)
        suffix += letters[rng() % (sizeof letters - 1)];
    return suffix;
}

bool IsFolderError(DWORD error)
{
    return error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT;
}

} // namespace

TFileHandle OpenFileForReading(const std::string& path)
{
    std::wstring name;
    try {
        name = Wide(path);
    } catch (const TNativeFailure&) {
        return nullptr;
    }
    // "b": no line-end translation.
    TFileHandle file(::_wfopen(name.c_str(), L"rb"));
    if (!file)
        return nullptr;
    struct _stat64 st {};
    if (::_fstat64(::_fileno(file.get()), &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG)
        return nullptr;
    return file;
}

bool FileExists(const std::string& path)
{
    try {
        return ::GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
    } catch (const TNativeFailure&) {
        return false;
    }
}

std::string CreateTemporaryFolder(const std::string& prefix)
{
    wchar_t base[MAX_PATH + 1];
    const DWORD n = ::GetTempPathW(MAX_PATH + 1, base);
    if (n == 0 || n > MAX_PATH)
        throw EInOutError("Unable to find the temporary folder");
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string path = Utf8(base) + prefix + RandomSuffix();
        if (::CreateDirectoryW(Wide(path).c_str(), nullptr))
            return path + "\\";
        if (::GetLastError() != ERROR_ALREADY_EXISTS)
            throw EInOutError("Unable to create a temporary folder: " + SystemMessage(::GetLastError()));
    }
    throw EInOutError("Unable to create a temporary folder");
}

std::string FolderOf(const std::string& path)
{
    const std::size_t separator = path.find_last_of("/\\:");
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

std::string FollowLinks(const std::string& path)
{
    const std::wstring name = Wide(path);
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return path;
    // Opening follows the link; the handle tells the final name.
    HANDLE file = ::CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return path;
    std::wstring final(32768, L'\0');
    const DWORD n = ::GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()), 0);
    ::CloseHandle(file);
    if (n == 0 || n >= final.size())
        return path;
    final.resize(n);
    if (final.rfind(L"\\\\?\\UNC\\", 0) == 0)
        final = L"\\\\" + final.substr(8);
    else if (final.rfind(L"\\\\?\\", 0) == 0)
        final = final.substr(4);
    return Utf8(final);
}

TTargetInfo InspectTarget(const std::string& path)
{
    const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return {};
        FailWith(error);
    }
    TTargetInfo info;
    info.Exists = true;
    info.IsFile = (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    info.Writable = (attributes & FILE_ATTRIBUTE_READONLY) == 0;
    return info;
}

std::string WriteFileBeside(const std::string& target, const std::string& bytes)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = target + ".tmp-" + RandomSuffix();
        const std::wstring wide = Wide(name);
        HANDLE file =
            ::CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_FILE_EXISTS)
                continue;
            throw TNativeFailure{SystemMessage(error), IsFolderError(error)};
        }
        const bool written = WriteAll(file, bytes);
        const DWORD error = ::GetLastError();
        ::CloseHandle(file);
        if (!written) {
            ::DeleteFileW(wide.c_str());
            FailWith(error);
        }
        return name;
    }
    FailWith(ERROR_FILE_EXISTS);
}

std::string KeepSecondName(const std::string& target)
{
    // A file system without hard links (FAT) gives none: the save still goes ahead,
    // only without putting the old file back.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = target + ".bak-" + RandomSuffix();
        if (::CreateHardLinkW(Wide(name).c_str(), Wide(target).c_str(), nullptr))
            return name;
        if (::GetLastError() != ERROR_ALREADY_EXISTS)
            return {};
    }
    return {};
}

void MoveIntoPlace(const std::string& source, const std::string& target)
{
    if (!::MoveFileExW(Wide(source).c_str(), Wide(target).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        FailWith(::GetLastError());
}

void WriteFileInPlace(const std::string& path, const std::string& bytes)
{
    HANDLE file = ::CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        FailWith(::GetLastError());
    const bool written = WriteAll(file, bytes);
    const DWORD error = ::GetLastError();
    ::CloseHandle(file);
    if (!written)
        FailWith(error);
}

std::string ReadWholeFile(const std::string& path)
{
    TFileHandle file = OpenFileForReading(path);
    if (!file)
        FailWith(ERROR_OPEN_FAILED);
    std::string bytes;
    char buffer[64 * 1024];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
        bytes.append(buffer, n);
    if (std::ferror(file.get()))
        FailWith(ERROR_READ_FAULT);
    return bytes;
}

void RemoveFileName(const std::string& path)
{
    try {
        ::DeleteFileW(Wide(path).c_str());
    } catch (const TNativeFailure&) {
    }
}

void FlushFolder(const std::string&)
{
    // MOVEFILE_WRITE_THROUGH returns only once the rename is on disk.
}
