/*
 * Takes a snapshot of one machine-wide key's values as a map of UTF-8 text. The path is widened to
 * UTF-16 for the system calls, the key is asked for its largest name and data sizes, and one pair
 * of buffers of those sizes serves the whole enumeration. Each value's raw bytes then go through
 * TextOf, which picks a text form by type; a value without one gets no entry.
 */
#include "platform/WindowsRegistry.h"

#include <vector>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

std::wstring Wide(const std::string& utf8)
{
    if (utf8.empty())
        return {};
    // The first call only measures, the second fills. The length is passed explicitly, so n counts
    // no terminating zero. Empty text returns earlier because the system call fails on a zero
    // length.
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

std::string Utf8(const wchar_t* text, std::size_t length)
{
    if (length == 0)
        return {};
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), utf8.data(), n, nullptr, nullptr);
    return utf8;
}

// The text of a value's data, or nothing for a type that has none.
std::optional<std::string> TextOf(DWORD type, const std::vector<BYTE>& data, DWORD size)
{
    const wchar_t* chars = reinterpret_cast<const wchar_t*>(data.data());
    // Counted in whole UTF-16 units; an odd last byte is dropped.
    std::size_t length = size / sizeof(wchar_t);
    switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
        // Stored with or without its terminating zero; the text ends at the first.
        for (std::size_t i = 0; i < length; ++i)
            if (chars[i] == L'\0') {
                length = i;
                break;
            }
        return Utf8(chars, length);
    case REG_MULTI_SZ: {
        std::string joined;
        std::size_t start = 0;
        bool first = true;
        // Running to i == length lets the end of the data close a string that lacks its zero. For
        // a\0b\0\0, length is 5: i = 1 yields "a", i = 3 adds ", b", and i = 4 equals start and
        // ends the loop.
        for (std::size_t i = 0; i <= length; ++i) {
            if (i < length && chars[i] != L'\0')
                continue;
            if (i == start) // the empty string that ends the list
                break;
            joined += (first ? "" : ", ") + Utf8(chars + start, i - start);
            first = false;
            start = i + 1;
        }
        return joined;
    }
    case REG_DWORD:
        // Data shorter than the number would leave stale bytes from an earlier value in the shared
        // buffer to be read as part of it.
        if (size < sizeof(DWORD))
            return std::nullopt;
        return std::to_string(*reinterpret_cast<const DWORD*>(data.data()));
    case REG_QWORD:
        if (size < sizeof(ULONGLONG))
            return std::nullopt;
        return std::to_string(*reinterpret_cast<const ULONGLONG*>(data.data()));
    default: return std::nullopt;
    }
}

} // namespace

std::optional<std::map<std::string, std::string>> ReadMachineRegistryKey(const std::string& keyPath,
                                                                         TRegistryBitness bitness)
{
    const REGSAM view = bitness == TRegistryBitness::Bits32 ? KEY_WOW64_32KEY : KEY_WOW64_64KEY;
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, Wide(keyPath).c_str(), 0, KEY_READ | view, &key) != ERROR_SUCCESS)
        return std::nullopt;
    DWORD count = 0, longestName = 0, largestData = 0;
    std::map<std::string, std::string> values;
    // If this query fails, the result is an empty map, the same as for a key without values;
    // nothing is returned only when opening fails.
    if (::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &longestName,
                           &largestData, nullptr, nullptr) == ERROR_SUCCESS) {
        // The reported longest name excludes its terminating zero, hence the extra unit.
        std::vector<wchar_t> name(longestName + 1);
        // Room for a terminating zero the stored text may lack.
        std::vector<BYTE> data(largestData + sizeof(wchar_t));
        for (DWORD i = 0; i < count; ++i) {
            // Both sizes are set anew on each pass, since the call overwrites them with the
            // lengths it actually stored.
            DWORD nameLength = static_cast<DWORD>(name.size());
            DWORD type = 0;
            DWORD size = largestData;
            if (::RegEnumValueW(key, i, name.data(), &nameLength, nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
                continue;
            if (const std::optional<std::string> text = TextOf(type, data, size))
                values[Utf8(name.data(), nameLength)] = *text;
        }
    }
    ::RegCloseKey(key);
    return values;
}
