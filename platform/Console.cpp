#include "platform/Console.h"

#include <algorithm>
#include <cstdio>
#include <string>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

std::FILE* CStream(TStandardStream stream)
{
    return stream == TStandardStream::Output ? stdout : stderr;
}

#ifdef _WIN32
HANDLE Handle(TStandardStream stream)
{
    return ::GetStdHandle(stream == TStandardStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

bool IsConsoleHandle(HANDLE handle)
{
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode);
}

// UTF-8 to UTF-16; a byte that is not UTF-8 becomes the replacement character.
std::wstring Wide(std::string_view utf8)
{
    if (utf8.empty())
        return {};
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0)
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}
#endif

} // namespace

bool HasStandardStream(TStandardStream stream)
{
#ifdef _WIN32
    const HANDLE handle = Handle(stream);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
#else
    (void)stream;
    return true;
#endif
}

bool IsConsole(TStandardStream stream)
{
#ifdef _WIN32
    return IsConsoleHandle(Handle(stream));
#else
    return ::isatty(stream == TStandardStream::Output ? STDOUT_FILENO : STDERR_FILENO) == 1;
#endif
}

bool WriteText(TStandardStream stream, std::string_view utf8)
{
    std::FILE* out = CStream(stream);
#ifdef _WIN32
    const HANDLE handle = Handle(stream);
    if (IsConsoleHandle(handle)) {
        std::fflush(out);
        const std::wstring wide = Wide(utf8);
        // A console takes a limited amount in one call; the rest follows.
        std::size_t done = 0;
        while (done < wide.size()) {
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 8192));
            DWORD written = 0;
            if (!::WriteConsoleW(handle, wide.data() + done, chunk, &written, nullptr) || written == 0)
                return false;
            done += written;
        }
        return true;
    }
    // A file or a pipe takes the UTF-8 bytes, with Windows' line ends as the C
    // library's text streams write them, through the same handle a console would
    // have been reached by.
    if (std::fflush(out) != 0)
        return false;
    std::string bytes;
    bytes.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == '\n' && (i == 0 || utf8[i - 1] != '\r'))
            bytes += '\r';
        bytes += utf8[i];
    }
    // A program without the stream writes nowhere, and that is no failure.
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return true;
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
        if (!::WriteFile(handle, bytes.data() + done, chunk, &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return true;
#else
    const bool whole = std::fwrite(utf8.data(), 1, utf8.size(), out) == utf8.size();
    return std::fflush(out) == 0 && whole;
#endif
}
