// att-tool variant, run as a user runs it: the folders as render takes them, a
// second copy to the same key refused with nothing written, and wrong keys.
#include "tests/support/TempDir.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

struct TRun {
    // Stays -1 when the tool gives no exit code, so such a run can't pass for the 0, 1 or 2 that
    // the tests expect.
    int Status = -1;
    std::string Out, Err;
};

TRun RunTool(const QStringList& arguments)
{
    QProcess process;
    process.start(ATT_TOOL_PATH, arguments);
    // A tool that can't start, runs past 120000 ms (two minutes) or crashes comes back as the
    // default TRun with empty texts. QProcess kills a process still running when it is destroyed.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    // Carriage returns go, so that the expected texts match whichever line ending the tool writes.
    return {process.exitCode(), QString(process.readAllStandardOutput()).remove('\r').toStdString(),
            QString(process.readAllStandardError()).remove('\r').toStdString()};
}

} // namespace

TEST(AttToolVariant, CopiesTheCombinationOnceAndThenRefuses)
{
    TTempDir dir;
    std::filesystem::create_directories(dir.File("att"));
    std::filesystem::create_directories(dir.File("s16"));
    // The contents are plain text, not real points or sprites, so the test needs a copy byte for
    // byte. These three files are the 3 in the expected message.
    WriteFileBytes(dir.File("att/a43j.att"), "head points");
    WriteFileBytes(dir.File("att/c43j.att"), "thigh points");
    WriteFileBytes(dir.File("s16/c43j.s16"), "thigh sprites");
    // Folders without their closing separator, as render takes them.
    const QStringList arguments{"variant",
                                "--att-folder",
                                QString::fromStdString(dir.File("att")),
                                "--s16-folder",
                                QString::fromStdString(dir.File("s16")),
                                "--from",
                                "43j",
                                "--to",
                                "43k"};
    const TRun first = RunTool(arguments);
    ASSERT_EQ(first.Status, 0) << first.Err;
    // Only the text before the first colon is compared; without a colon, substr takes the whole
    // output.
    EXPECT_EQ(first.Out.substr(0, first.Out.find(':')), "Copied 3 files of 43j to 43k") << first.Out;
    EXPECT_EQ(ReadFileBytes(dir.File("att/c43k.att")), "thigh points");
    EXPECT_EQ(ReadFileBytes(dir.File("s16/c43k.s16")), "thigh sprites");

    // Until now the copy equals its source, so a second copy over it would not show. Different
    // bytes reveal an overwrite.
    WriteFileBytes(dir.File("att/c43k.att"), "painted since");
    const std::vector<std::string> before = FileNames(dir.File("att"));
    const TRun again = RunTool(arguments);
    EXPECT_EQ(again.Status, 1);
    EXPECT_NE(again.Err.find("There are files of 43k already, which a new variant would overwrite"), std::string::npos)
        << again.Err;
    EXPECT_EQ(ReadFileBytes(dir.File("att/c43k.att")), "painted since");
    EXPECT_EQ(FileNames(dir.File("att")), before);
}

TEST(AttToolVariant, AWrongKeyIsAUsageError)
{
    TTempDir dir;
    // In turn: a target that is too short, a source of the right shape that is still refused, and
    // no source at all.
    for (const QStringList& keys : {QStringList{"--from", "43j", "--to", "k"},
                                    QStringList{"--from", "93j", "--to", "43k"}, QStringList{"--to", "43k"}}) {
        const TRun run = RunTool(QStringList{"variant", "--att-folder", QString::fromStdString(dir.Path()),
                                             "--s16-folder", QString::fromStdString(dir.Path())} +
                                 keys);
        // Status 2 marks wrong usage, apart from the 1 of a refused copy.
        EXPECT_EQ(run.Status, 2) << keys.join(' ').toStdString();
        EXPECT_NE(run.Err.find("Usage: att-tool variant"), std::string::npos) << run.Err;
    }
    EXPECT_TRUE(FileNames(dir.Path()).empty());
}
