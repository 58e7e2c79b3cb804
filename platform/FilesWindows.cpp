/*
 * Asks Windows about files and folders and carries out the single steps of an all-or-nothing save.
 * UTF-8 paths pass through NativePath or Wide before a wide-character call, and system error codes
 * come back as text through SystemMessage. The questions about existence and size answer "no" or
 * nothing on failure, while the save steps throw TNativeFailure. SaveFiles runs those steps in a
 * fixed order: FollowLinks and InspectTarget, then WriteFileBeside, KeepSecondName and
 * MoveIntoPlace, with RemoveFileName as the clean-up. Where a folder refuses new files,
 * ReadWholeFile and WriteFileInPlace take the place of the rename.
 */
#include "platform/Files.h"
#include "platform/NativeFiles.h"

#include "platform/Exception.h"

#include <algorithm>
#include <optional>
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
    // An empty string must leave early: the conversion call fails on a length of 0, which would be
    // reported as bad UTF-8.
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

// The name a file call takes. An absolute path gets the \\?\ form, which lifts the
// 260-character limit (the temporary names beside a file are longer than the file's
// own), once made whole: that form takes every character as it stands, so '/',
// "." and ".." are resolved first. A relative path stays as it is.
std::wstring NativePath(const std::string& utf8)
{
    const std::wstring wide = Wide(utf8);
    // "C:\a" counts as a drive path, but "C:a" does not: it depends on the drive's current folder
    // and so stays as it is.
    const bool drive = wide.size() >= 3 && wide[1] == L':' && (wide[2] == L'\\' || wide[2] == L'/');
    const bool share =
        wide.size() >= 2 && (wide[0] == L'\\' || wide[0] == L'/') && (wide[1] == L'\\' || wide[1] == L'/');
    if (!drive && !share)
        return wide;
    if (wide.rfind(L"\\\\?\\", 0) == 0 || wide.rfind(L"\\\\.\\", 0) == 0)
        return wide;
    // Given no buffer, the call returns the size needed with the terminating null; the second call
    // returns the length without it. So written >= n means that the path did not fit, for instance
    // because the current folder changed in between.
    const DWORD n = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (n == 0)
        return wide;
    std::wstring full(n, L'\0');
    const DWORD written = ::GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
    if (written == 0 || written >= n)
        return wide;
    full.resize(written);
    // A share takes a prefix of its own: "\\server\share\f" loses its two backslashes and becomes
    // "\\?\UNC\server\share\f", while "C:/a/../f" has become "C:\f" and ends as "\\?\C:\f".
    if (full.rfind(L"\\\\", 0) == 0)
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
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

// The system allocates the text, so LocalFree has to release it; a null pointer does no harm
// there. An error without a text becomes "Windows error" and its number. The final full stop and
// line break come off so that the message can end a longer sentence.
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

// The false keeps SaveFiles from turning to a rewrite in place: that way is open just to failures
// which WriteFileBeside marks through IsFolderError.
[[noreturn]] void FailWith(DWORD error)
{
    throw TNativeFailure{SystemMessage(error), false};
}

// Writes all of bytes and forces them to disk.
bool WriteAll(HANDLE file, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // WriteFile counts in 32 bits, so large content goes out in pieces of at most 1 GiB: 2.5
        // GiB takes pieces of 1, 1 and 0.5 GiB. On false, GetLastError still holds the reason, and
        // the caller must read it before closing the file.
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD wrote = 0;
        if (!::WriteFile(file, bytes.data() + done, want, &wrote, nullptr))
            return false;
        done += wrote;
    }
    return ::FlushFileBuffers(file) != 0;
}

// Eight characters out of 36 give about 2.8 million million suffixes. Uniqueness does not rest on
// that alone: the callers create their names in a way that fails when the name is taken, then try
// another suffix.
std::string RandomSuffix()
{
    static std::mt19937 rng(std::random_device{}() ^ ::GetCurrentProcessId() ^ ::GetTickCount());
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix;
    for (int i = 0; i < 8; ++i)
        suffix += letters[rng() % (sizeof letters - 1)];
    return suffix;
}

// Tells a folder that takes no new names from other failures. Access denied lets Prepare rewrite
// an existing target in place; a full disk gives false here and ends the save.
bool IsFolderError(DWORD error)
{
    return error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT;
}

} // namespace

TFileHandle OpenFileForReading(const std::string& path)
{
    std::wstring name;
    try {
        name = NativePath(path);
    } catch (const TNativeFailure&) {
        return nullptr;
    }
    // "b": no line-end translation.
    TFileHandle file(::_wfopen(name.c_str(), L"rb"));
    if (!file)
        return nullptr;
    // The check is made on the open file, not on its path, so it holds for the very file that will
    // be read. A device such as NUL can be opened too and is turned away here.
    struct _stat64 st {};
    if (::_fstat64(::_fileno(file.get()), &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG)
        return nullptr;
    return file;
}

namespace {

// The attributes of what path names, INVALID_FILE_ATTRIBUTES when there is nothing
// there or the name is not valid UTF-8.
DWORD AttributesOf(const std::string& path)
{
    try {
        return ::GetFileAttributesW(NativePath(path).c_str());
    } catch (const TNativeFailure&) {
        return INVALID_FILE_ATTRIBUTES;
    }
}

} // namespace

// Any failed query counts as "not there", a refused one as well as a missing file. InspectTarget
// is the one that tells these apart.
bool FileExists(const std::string& path)
{
    const DWORD attributes = AttributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool FolderExists(const std::string& path)
{
    const DWORD attributes = AttributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::optional<std::uint64_t> FileSize(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    try {
        if (!::GetFileAttributesExW(NativePath(path).c_str(), GetFileExInfoStandard, &data))
            return std::nullopt;
    } catch (const TNativeFailure&) {
        return std::nullopt;
    }
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return std::nullopt;
    // The size comes in two 32-bit halves, and the high one must be widened before the shift: high
    // 1 and low 5 give 4294967301.
    return (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

std::vector<std::string> FileNamesIn(const std::string& folder)
{
    std::string pattern = folder;
    // After "C:" no backslash is added, since "C:\*" would list the root and not the drive's
    // current folder. An empty folder name gives "*", the current folder.
    if (!pattern.empty() && pattern.back() != '\\' && pattern.back() != '/' && pattern.back() != ':')
        pattern += '\\';
    pattern += '*';
    WIN32_FIND_DATAW found{};
    HANDLE search = INVALID_HANDLE_VALUE;
    try {
        search = ::FindFirstFileW(NativePath(pattern).c_str(), &found);
    } catch (const TNativeFailure& failure) {
        throw EInOutError("Cannot list the folder \"" + folder + "\": " + failure.Reason);
    }
    std::vector<std::string> names;
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) // an empty folder
            return names;
        throw EInOutError("Cannot list the folder \"" + folder + "\": " + SystemMessage(error));
    }
    // FindFirstFileW has already filled in the first entry, so the test comes after the body. The
    // folder filter also drops "." and "..". Names keep the order in which the system gives them.
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            names.push_back(Utf8(found.cFileName));
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return names;
}

std::string CreateTemporaryFolder(const std::string& prefix)
{
    wchar_t base[MAX_PATH + 1];
    const DWORD n = ::GetTempPathW(MAX_PATH + 1, base);
    // On success n is the length without the null, at most MAX_PATH; a larger value is the size
    // the buffer would have needed.
    if (n == 0 || n > MAX_PATH)
        throw EInOutError("Unable to find the temporary folder");
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string path = Utf8(base) + prefix + RandomSuffix();
        // CreateDirectoryW fails on an existing name, so success means that the folder is new. The
        // system's path ends in a backslash, which is why prefix follows it directly.
        if (::CreateDirectoryW(Wide(path).c_str(), nullptr))
            return path + "\\";
        if (::GetLastError() != ERROR_ALREADY_EXISTS)
            throw EInOutError("Unable to create a temporary folder: " + SystemMessage(::GetLastError()));
    }
    throw EInOutError("Unable to create a temporary folder");
}

// The separator stays on the result, so a file name can be appended to it: "C:\a\b.txt" gives
// "C:\a\", "C:b.txt" gives "C:", and "b.txt" gives an empty string.
std::string FolderOf(const std::string& path)
{
    const std::size_t separator = path.find_last_of("/\\:");
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

std::string FollowLinks(const std::string& path)
{
    const std::wstring name = NativePath(path);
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

// A missing target is a normal answer, with all flags false, since a save may create the file;
// other errors throw. Writable can be true for a folder as well, so callers must look at IsFile
// first.
TTargetInfo InspectTarget(const std::string& path)
{
    const std::wstring name = NativePath(path);
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return {};
        FailWith(error);
    }
    TTargetInfo info;
    info.Exists = true;
    info.IsFile = (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    if (attributes & FILE_ATTRIBUTE_READONLY) {
        info.WriteRefusal = SystemMessage(ERROR_ACCESS_DENIED);
    } else if (info.IsFile) {
        // An access list that denies writing leaves the attribute alone; only
        // asking for write access shows it. Others may have the file open.
        HANDLE file =
            ::CreateFileW(name.c_str(), FILE_WRITE_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        // Just a denied access counts as a refusal. A file that another program holds open still
        // passes as writable here, and the trouble shows up when it is replaced.
        if (file != INVALID_HANDLE_VALUE)
            ::CloseHandle(file);
        else if (::GetLastError() == ERROR_ACCESS_DENIED)
            info.WriteRefusal = SystemMessage(ERROR_ACCESS_DENIED);
    }
    info.Writable = info.WriteRefusal.empty();
    return info;
}

// The new file lies in the target's own folder, so that the later rename stays on one volume.
std::string WriteFileBeside(const std::string& target, const std::string& bytes)
{
    // The attributes a replaced file had (hidden, say), also where it is replaced
    // by a plain rename.
    const DWORD targetAttributes = AttributesOf(target);
    const DWORD kept = targetAttributes == INVALID_FILE_ATTRIBUTES
                           ? 0
                           : targetAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                                 FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = target + ".tmp-" + RandomSuffix();
        const std::wstring wide = NativePath(name);
        // CREATE_NEW fails on a taken name and so cannot overwrite a stranger's file.
        // FILE_ATTRIBUTE_NORMAL is valid only by itself, hence its use when no attribute is kept.
        HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    kept ? kept : FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_FILE_EXISTS)
                continue;
            throw TNativeFailure{SystemMessage(error), IsFolderError(error)};
        }
        const bool written = WriteAll(file, bytes);
        // The error is read before CloseHandle and DeleteFileW, which may both change it.
        const DWORD error = ::GetLastError();
        ::CloseHandle(file);
        // The half-written file must go here: its name is not returned, so RemoveNames could not
        // find it.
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
    const std::wstring existing = NativePath(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = target + ".bak-" + RandomSuffix();
        const std::wstring wide = NativePath(name);
        // The link costs no copying. Once the target's name passes to the new file, the old
        // content lives on under this second name, from which RollBack can move it back.
        if (::CreateHardLinkW(wide.c_str(), existing.c_str(), nullptr))
            return name;
        DWORD error = ::GetLastError();
        if (error == ERROR_ALREADY_EXISTS)
            continue;
        // A volume without hard links (FAT, exFAT, some network shares): a copy
        // puts the old content back just as well.
        if (::CopyFileW(existing.c_str(), wide.c_str(), TRUE))
            return name;
        // The copy also refuses to overwrite. A name taken in the meantime leads to another
        // suffix, anything else ends the save.
        error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            FailWith(error);
    }
    FailWith(ERROR_FILE_EXISTS);
}

void MoveIntoPlace(const std::string& source, const std::string& target)
{
    const std::wstring from = NativePath(source), to = NativePath(target);
    // ReplaceFileW hands the replaced file's access list and attributes on to the
    // new one; a plain rename would leave the new file with those of a new file.
    if (::GetFileAttributesW(to.c_str()) != INVALID_FILE_ATTRIBUTES) {
        // ReplaceFileW needs an existing target, hence the test before it. The flag lets the
        // replacement go on when the access list or attributes cannot be carried over.
        if (::ReplaceFileW(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
            return;
        const DWORD error = ::GetLastError();
        // Only a file system that cannot replace so goes on to the rename; a file
        // held open stays a failure.
        if (error != ERROR_NOT_SUPPORTED && error != ERROR_INVALID_FUNCTION && error != ERROR_INVALID_PARAMETER &&
            error != ERROR_CALL_NOT_IMPLEMENTED)
            FailWith(error);
    }
    // Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of turning into a copy
    // that could stop half way.
    if (!::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        FailWith(::GetLastError());
}

void WriteFileInPlace(const std::string& path, const std::string& bytes)
{
    // TRUNCATE_EXISTING empties the file on opening and fails if it is missing. The old bytes must
    // therefore be read beforehand, as Prepare does with ReadWholeFile.
    HANDLE file = ::CreateFileW(NativePath(path).c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, 0, nullptr);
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
    // fread returns 0 at the end and on an error alike. Without this test a partly read file would
    // pass as whole, and RollBack would put back shortened content.
    if (std::ferror(file.get()))
        FailWith(ERROR_READ_FAULT);
    return bytes;
}

// Nothing is thrown, because RemoveNames runs while another failure is being handled and has to
// reach the remaining names.
void RemoveFileName(const std::string& path)
{
    try {
        ::DeleteFileW(NativePath(path).c_str());
    } catch (const TNativeFailure&) {
    }
}

void FlushFolder(const std::string&)
{
    // Windows offers no flush of a folder to a program without administrator rights;
    // the file system's journal keeps the renames.
}
