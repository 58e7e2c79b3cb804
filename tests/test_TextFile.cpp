#include "platform/Exception.h"
#include "platform/TextFile.h"

#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

// A file that is far too large to be an attachment file (a wrong folder, a damaged
// disk) is refused before it is read into memory; one at the budget still reads.
TEST(TextFile, ReadsUpToItsBudgetAndRefusesLargerFilesBeforeReading)
{
    TTempDir dir;
    const std::uintmax_t budget = 16 * 1024 * 1024;
    const std::string atBudget = dir.File("at.att");
    WriteFileBytes(atBudget, "1 2 3 4\r\n");
    std::filesystem::resize_file(atBudget, budget); // sparse: no disk space used
    TTextFile file;
    file.Open(atBudget);
    EXPECT_EQ(file.ReadLine(), "1 2 3 4");
    file.Close();

    const std::string over = dir.File("over.att");
    WriteFileBytes(over, "1 2 3 4\r\n");
    std::filesystem::resize_file(over, budget + 1);
    try {
        file.Open(over);
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_NE(e.Message.find(over), std::string::npos) << e.Message;
        EXPECT_NE(e.Message.find("too large"), std::string::npos) << e.Message;
    }
    EXPECT_FALSE(file.IsOpen());
}
