// Runs on Windows (under Wine in the test command): the test writes its own keys
// under HKEY_LOCAL_MACHINE in both views of the registry and reads them back.
#include "platform/WindowsRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

struct TStoredValue {
    std::wstring Name;
    DWORD Type = REG_SZ;
    std::wstring Data; // the characters stored, terminating zeros included
};

REGSAM ViewFlag(TRegistryBitness bitness)
{
    return bitness == TRegistryBitness::Bits32 ? KEY_WOW64_32KEY : KEY_WOW64_64KEY;
}

// A key of this test's own under HKEY_LOCAL_MACHINE\Software, removed from both
// views at the end.
class WindowsRegistry : public ::testing::Test {
  protected:
    const std::wstring Root = L"Software\\AttEditorTest-" + std::to_wstring(::GetCurrentProcessId());
    const std::wstring KeyPath = Root + L"\\Glimmora 2\\1.0";

    std::string KeyUtf8() const { return std::string(KeyPath.begin(), KeyPath.end()); }

    void TearDown() override
    {
        for (const TRegistryBitness bitness : {TRegistryBitness::Bits32, TRegistryBitness::Bits64}) {
            ::RegDeleteKeyExW(HKEY_LOCAL_MACHINE, KeyPath.c_str(), ViewFlag(bitness), 0);
            ::RegDeleteKeyExW(HKEY_LOCAL_MACHINE, (Root + L"\\Glimmora 2").c_str(), ViewFlag(bitness), 0);
            ::RegDeleteKeyExW(HKEY_LOCAL_MACHINE, Root.c_str(), ViewFlag(bitness), 0);
        }
    }

    void Write(TRegistryBitness bitness, const std::vector<TStoredValue>& values) const
    {
        HKEY key = nullptr;
        ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, KeyPath.c_str(), 0, nullptr, 0, KEY_WRITE | ViewFlag(bitness),
                                    nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        for (const TStoredValue& v : values)
            ASSERT_EQ(::RegSetValueExW(key, v.Name.c_str(), 0, v.Type, reinterpret_cast<const BYTE*>(v.Data.data()),
                                       static_cast<DWORD>(v.Data.size() * sizeof(wchar_t))),
                      ERROR_SUCCESS);
        ::RegCloseKey(key);
    }

    bool KeyExists(TRegistryBitness bitness, const std::wstring& path) const
    {
        HKEY key = nullptr;
        if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ | ViewFlag(bitness), &key) != ERROR_SUCCESS)
            return false;
        ::RegCloseKey(key);
        return true;
    }
};

} // namespace

// Each view gives its own values; texts come back exactly as stored.
TEST_F(WindowsRegistry, EachViewGivesItsValuesAsStored)
{
    using namespace std::string_literals;
    Write(TRegistryBitness::Bits32,
          {
              {L"Body Data Directory", REG_SZ, L"C:\\Game\\Body Data\\\0"s},
              {L"Images Directory", REG_SZ, L"\0"s},                           // empty
              {L"At", REG_SZ, L"@ByteArray(C:\\x\\)\0"s},                      // Qt would decode it
              {L"Expand", REG_EXPAND_SZ, L"%SystemRoot%\\Images\\\0"s},        // never expanded
              {L"Zo\u00eb", REG_SZ, L"D:\\Zo\u00eb\\\u0391\u03c4\u03bb\\\0"s}, // non-ASCII name and text
              {L"Unterminated", REG_SZ, L"C:\\no zero at the end"s},
              {L"Multi", REG_MULTI_SZ, L"a\0b c\0\0"s},
              {L"Binary", REG_BINARY, L"xy"s}, // no text: left out
          });
    Write(TRegistryBitness::Bits64, {{L"Body Data Directory", REG_SZ, L"C:\\Sixty-four\\\0"s}});

    const auto view32 = ReadMachineRegistryKey(KeyUtf8(), TRegistryBitness::Bits32);
    ASSERT_TRUE(view32);
    const std::map<std::string, std::string> expected32 = {
        {"Body Data Directory", "C:\\Game\\Body Data\\"},
        {"Images Directory", ""},
        {"At", "@ByteArray(C:\\x\\)"},
        {"Expand", "%SystemRoot%\\Images\\"},
        {"Zo\xc3\xab", "D:\\Zo\xc3\xab\\\xce\x91\xcf\x84\xce\xbb\\"},
        {"Unterminated", "C:\\no zero at the end"},
        {"Multi", "a, b c"},
    };
    EXPECT_EQ(*view32, expected32);

    const auto view64 = ReadMachineRegistryKey(KeyUtf8(), TRegistryBitness::Bits64);
    ASSERT_TRUE(view64);
    EXPECT_EQ(*view64, (std::map<std::string, std::string>{{"Body Data Directory", "C:\\Sixty-four\\"}}));
}

// A view without the key gives nothing and stays without it; reading creates no key
// in either view.
TEST_F(WindowsRegistry, AMissingKeyGivesNothingAndIsNotCreated)
{
    EXPECT_FALSE(ReadMachineRegistryKey(KeyUtf8(), TRegistryBitness::Bits32));
    EXPECT_FALSE(ReadMachineRegistryKey(KeyUtf8(), TRegistryBitness::Bits64));
    for (const TRegistryBitness bitness : {TRegistryBitness::Bits32, TRegistryBitness::Bits64}) {
        EXPECT_FALSE(KeyExists(bitness, Root));
    }

    // The key in the 64-bit view only: the 32-bit view still lacks it.
    Write(TRegistryBitness::Bits64, {});
    EXPECT_FALSE(ReadMachineRegistryKey(KeyUtf8(), TRegistryBitness::Bits32));
    const auto empty = ReadMachineRegistryKey(KeyUtf8(), TRegistryBitness::Bits64);
    ASSERT_TRUE(empty) << "a key without values is still there";
    EXPECT_TRUE(empty->empty());
    EXPECT_FALSE(KeyExists(TRegistryBitness::Bits32, Root));
}
