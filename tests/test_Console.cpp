/*
 * Checks that WriteText sends UTF-8 bytes unchanged to redirected output, apart from Windows line
 * ends, and shows the right characters on a Windows console. Both tests swap the process-wide
 * standard output for a target they can read back, then restore it, so they must not run alongside
 * other code that prints.
 */
#include "platform/Console.h"

#include "platform/NativeFiles.h"
#include "tests/support/TempDir.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// The two escaped bytes are one character in UTF-8, so the name has one byte more than it has
// characters.
const std::string Name = "Z:\\Spiele\\Zo\xC3\xAB Tools\\demo-set\\att\\";

// Standard output sent to a file for the life of the object.
class TOutputToFile {
  public:
    explicit TOutputToFile(const std::string& path)
    {
        // Text still in the stdio buffer belongs to the old output and must leave before the
        // switch.
        std::fflush(stdout);
#ifdef _WIN32
        FSaved = ::GetStdHandle(STD_OUTPUT_HANDLE);
        FFile = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ::SetStdHandle(STD_OUTPUT_HANDLE, FFile);
#else
        // The duplicate keeps the original output open, because dup2 below closes what the
        // standard descriptor held.
        FSaved = ::dup(STDOUT_FILENO);
        const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(file, STDOUT_FILENO);
        ::close(file);
#endif
    }
    ~TOutputToFile()
    {
        // Pushes buffered text into the file while it is still the target; after the switch it
        // would land in the original output.
        std::fflush(stdout);
#ifdef _WIN32
        ::SetStdHandle(STD_OUTPUT_HANDLE, FSaved);
        ::CloseHandle(FFile);
#else
        ::dup2(FSaved, STDOUT_FILENO);
        ::close(FSaved);
#endif
    }
    // A copy would restore and close the same saved output a second time.
    TOutputToFile(const TOutputToFile&) = delete;
    TOutputToFile& operator=(const TOutputToFile&) = delete;

  private:
#ifdef _WIN32
    HANDLE FSaved;
    // Kept open for the object's life because standard output uses this very handle; the POSIX
    // branch can close its descriptor at once, as dup2 made another.
    HANDLE FFile;
#else
    int FSaved;
#endif
};

} // namespace

// Output redirected to a file or a pipe is read by programs: the UTF-8 bytes.
TEST(ConsoleText, RedirectedOutputKeepsItsUtf8Bytes)
{
    TTempDir dir;
    const std::string path = dir.File("out.txt");
    {
        // The inner block ends the redirection, so the output is flushed and restored before the
        // file is read.
        const TOutputToFile redirected(path);
        EXPECT_FALSE(IsConsole(TStandardStream::Output));
        WriteText(TStandardStream::Output, Name + "\n");
    }
#ifdef _WIN32
    EXPECT_EQ(ReadWholeFile(path), Name + "\r\n");
#else
    EXPECT_EQ(ReadWholeFile(path), Name + "\n");
#endif
}

#ifdef _WIN32
// Regression: the UTF-8 bytes went to the console as they were, so a console in
// code page 850 showed "ZoÃ« Tools".
TEST(ConsoleText, AConsoleShowsTheNameWhateverItsCodePage)
{
    // A console of the test's own: whatever the test was started with is let go.
    ::FreeConsole();
    ASSERT_TRUE(::AllocConsole());
    // CONOUT$ names the console's active screen buffer, whatever standard output currently points
    // to. Read access is needed to fetch the characters back.
    const HANDLE console = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(console, INVALID_HANDLE_VALUE);
    CONSOLE_SCREEN_BUFFER_INFO screen{};
    if (!::GetConsoleScreenBufferInfo(console, &screen)) {
        ::CloseHandle(console);
        ::FreeConsole();
        GTEST_SKIP() << "no usable console: Wine makes one only on a display (the test command runs this test "
                        "again on a virtual one)";
    }
    const HANDLE saved = ::GetStdHandle(STD_OUTPUT_HANDLE);
    ::SetStdHandle(STD_OUTPUT_HANDLE, console);
    ::SetConsoleOutputCP(850);
    // The text must start at the top left cell, where the read below begins.
    ASSERT_TRUE(::SetConsoleCursorPosition(console, {0, 0}));
    EXPECT_TRUE(IsConsole(TStandardStream::Output));
    WriteText(TStandardStream::Output, Name);

    // One cell per character: the byte count less one, because the two-byte letter fills a single
    // cell.
    std::wstring shown(Name.size() - 1, L' ');
    DWORD read = 0;
    ASSERT_TRUE(::ReadConsoleOutputCharacterW(console, shown.data(), static_cast<DWORD>(shown.size()), {0, 0}, &read));
    shown.resize(read);
    ::SetStdHandle(STD_OUTPUT_HANDLE, saved);
    ::CloseHandle(console);
    ::FreeConsole();
    EXPECT_TRUE(shown == L"Z:\\Spiele\\Zo\u00EB Tools\\demo-set\\att\\") << "the console shows other characters";
}
#endif
