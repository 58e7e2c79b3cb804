// The zip's "Start with demo set.cmd", run by Windows' own command interpreter from
// a folder whose name has a space and a letter outside ASCII, starts the program
// beside it with --demo and whatever the file was given. A stand-in program in
// the editor's place writes down how it was started.
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

std::filesystem::path Utf8Path(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// The folder of this test program, where the build puts the probe and the file.
std::filesystem::path OwnFolder()
{
    std::wstring module(32768, L'\0');
    module.resize(::GetModuleFileNameW(nullptr, module.data(), static_cast<DWORD>(module.size())));
    return std::filesystem::path(module).parent_path();
}

} // namespace

TEST(StartFile, StartsTheEditorBesideItWithDemoFromAFolderNamedZoeTools)
{
    TTempDir dir;
    const std::filesystem::path folder = Utf8Path(dir.Path() + "Zo\xC3\xAB Tools");
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(OwnFolder() / "StartFileProbe.exe", folder / "att-editor.exe");
    std::filesystem::copy_file(OwnFolder() / "windows-start-demo.cmd", folder / "Start with demo set.cmd");

    const std::filesystem::path start = std::filesystem::absolute(folder / "Start with demo set.cmd");
    std::wstring command = L"cmd.exe /c \"\"" + start.wstring() + L"\" --extra\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                                 &startup, &process));
    ::WaitForSingleObject(process.hProcess, 60000);
    DWORD status = 1;
    ::GetExitCodeProcess(process.hProcess, &status);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    EXPECT_EQ(status, 0u);

    // The file hands over with "start" and does not wait for the program.
    const std::filesystem::path probe = folder / "probe.txt";
    for (int i = 0; i < 300 && !std::filesystem::exists(probe); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(std::filesystem::exists(probe)) << "the program beside the start file never ran";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::string text = ReadFileBytes(dir.Path() + "Zo\xC3\xAB Tools/probe.txt");
    const std::u8string expected = std::filesystem::absolute(folder / "att-editor.exe").u8string();
    const std::string program(expected.begin(), expected.end());
    const std::size_t line = text.find('\n');
    ASSERT_NE(line, std::string::npos) << text;
    // Case aside (Windows names are case-blind), the program beside the file.
    EXPECT_EQ(CompareStringOrdinal(std::filesystem::path(Utf8Path(text.substr(0, line))).c_str(), -1,
                                   std::filesystem::path(Utf8Path(program)).c_str(), -1, TRUE),
              CSTR_EQUAL)
        << text;
    EXPECT_NE(text.find(" --demo --extra"), std::string::npos) << text;
}
