// Runs att-tool as a child process and compares what it writes with the core
// called directly.
#include "art/Suggest.h"
#include "partset/AttWriter.h"
#include "partset/PoseSequence.h"
#include "resample/resample.h"
#include "sprites/S16Writer.h"
#include "tests/DemoSetTest.h"
#include "tests/support/AnimationRead.h"
#include "tests/support/AttSetWriter.h"
#include "tests/support/TempDir.h"
#include "tools/DemoSet.h"
#include "tools/PictureFile.h"
#include "view/Zoom.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

namespace {

// The tool writes text with the platform's line ends (CR LF on Windows); the checks
// read them as '\n'.
std::string Text(const QByteArray& bytes)
{
    // Each "\r\n" found loses its '\r', and the search resumes at the same index, which by then
    // holds the '\n'. A '\r' with no '\n' after it stays as it is, so stray carriage returns in
    // the tool's output still show up in the comparisons.
    std::string text = bytes.toStdString();
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
        text.erase(at, 1);
    return text;
}

// What one finished run left behind. Status keeps -1 when the tool could not be started, ran over
// its time or crashed, a value none of the tests expects. Err is declared before Out, and RunTool
// fills the struct by position, so the order of the members must match its return statement.
struct TRun {
    int Status = -1;
    std::string Err;
    std::string Out;
};

TRun RunTool(const QStringList& arguments)
{
    QProcess process;
    // Starts the tool without a shell, so the arguments need no quoting and a folder with a space
    // in its name arrives whole. A failed start needs no check of its own: waitForFinished then
    // returns false, just as it does after two minutes without an end.
    process.start(ATT_TOOL_PATH, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    // Standard error comes before standard output here, as in TRun. Both are read only after the
    // process has ended, so they hold the complete text, and both go through Text so that the
    // tests can search for '\n' on each platform.
    return {process.exitCode(), Text(process.readAllStandardError()), Text(process.readAllStandardOutput())};
}

std::vector<std::uint8_t> FileBytes(const std::string& path)
{
    // Copies the characters into unsigned bytes, the element type the comparisons with ToBmp()
    // use. Nothing is translated on the way, so a comparison covers a picture's header and row
    // padding as well as its pixels.
    const std::string bytes = ReadFileBytes(path);
    return {bytes.begin(), bytes.end()};
}

// The fixture for the runs on the demo set. Dir comes from the base class and is reached from
// static functions, so tests read from it and copy its files elsewhere before changing any. What a
// test writes goes into Out. SetArguments and LoadDefault describe the same creature twice, once
// as options and once as manager fields, and the two have to be changed together.
class AttTool : public TDemoSetTest {
  protected:
    // The command stands first in the list and the tests rely on that: the sheet and animate tests
    // overwrite element 0, while the suggest and resolve tests drop it with mid(1) and put their
    // own command in front. Options added after the list therefore never have to care which
    // command is run.
    static QStringList SetArguments(const char* species, const char* sex, const char* stage, const char* variant)
    {
        return {"render",
                "--att-folder",
                QString::fromStdString(Dir->Path() + "att/"),
                "--s16-folder",
                QString::fromStdString(Dir->Path() + "s16/"),
                "--species",
                species,
                "--sex",
                sex,
                "--stage",
                stage,
                "--variant",
                variant};
    }
    // The combination the tests know as 43j. Species 0 with sex female is SpeciesSex 4 on the
    // manager, as species 1 female is 5 in the resolve test; the 3 is the life stage and the j the
    // variant.
    static QStringList DefaultSet() { return SetArguments("0", "female", "3", "j"); }

    // The manager loaded with the default set and the tool's default view.
    static void LoadDefault(TAttManager& manager)
    {
        // The folders and the key have to be set before the two loads, which work from them. The
        // view fields after the loads repeat what the tool uses when no view option is given; if a
        // default changes in the tool it must change here too, or the byte comparisons fail.
        // Compose is left to the caller, so that a test can still alter the view first.
        manager.AttFolder = Dir->Path() + "att/";
        manager.S16Folder = Dir->Path() + "s16/";
        manager.SpeciesSex = 4;
        manager.LifeStage = 3;
        manager.Variant = 'j';
        manager.LoadAttachments();
        manager.LoadSprites();
        manager.DisplayParts.fill(true);
        manager.Emotion = 3;
        manager.Awake = true;
        manager.PoseString = "241000330022333";
        manager.CurrentPart = Head;
    }

    // A new folder for each test, since GoogleTest builds a fixture object per test. Within one
    // test the runs share it, and a run that writes to a name used before replaces that file.
    TTempDir Out;
};

TEST_F(AttTool, RenderAtFullSizeWritesTheComposite)
{
    // The file name's ending selects the format: .bmp here and .png further down, with no other
    // option changed between the two runs.
    const std::string bmp = Out.File("creature.bmp");
    const TRun run = RunTool(DefaultSet() << "-o" << QString::fromStdString(bmp));
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, ""); // a pure load reports nothing

    TAttManager manager;
    LoadDefault(manager);
    manager.Compose();
    // The whole file is compared, not just the picture, so a change of pixel format or of row
    // order in either BMP would fail here as well.
    EXPECT_EQ(FileBytes(bmp), manager.Composite->ToBmp());

    // PNG: the same pixels.
    const std::string png = Out.File("creature.png");
    ASSERT_EQ(RunTool(DefaultSet() << "-o" << QString::fromStdString(png)).Status, 0);
    QImage image(QString::fromStdString(png));
    // The extents are asserted before the loop because it walks the PNG's coordinates and reads
    // the composite at the same ones; a PNG larger than the composite would send GetPixel outside
    // it.
    ASSERT_EQ(image.width(), manager.Composite->Width());
    ASSERT_EQ(image.height(), manager.Composite->Height());
    int mismatches = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            // GetPixel holds red in the lowest byte, then green, then blue, whereas QRgb has red
            // above green and blue. The PNG's pixel is repacked to match: red 0x30, green 0x20,
            // blue 0x10 becomes 0x102030.
            const std::uint32_t colour = qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16);
            // Differences are counted and checked once after the loop, so a wrong picture gives
            // one failure with a number instead of a failure for each pixel.
            mismatches += colour != manager.Composite->GetPixel(x, y);
        }
    EXPECT_EQ(mismatches, 0);
}

// Each row: the tool's options and the same view set on the manager.
struct TViewCase {
    // Options and Set must describe the same change. Options are appended to the default set's
    // arguments; Set runs on a manager that LoadDefault has already filled, before Compose, so it
    // only touches the fields that differ from the defaults.
    const char* Name;
    QStringList Options;
    std::function<void(TAttManager&)> Set;
};

TEST_F(AttTool, RenderViewOptionsMatchTheManager)
{
    // The rows also tie the option's spelling of a part to its constant: the letters a, c and n
    // hide Head, LeftThigh and TailTip, and the number 9 is LeftRadius. Letters and numbers run in
    // the same order from a and 0, so 9 is the part whose files begin with j.
    const std::vector<TViewCase> cases{
        {"pose and emotion",
         {"--pose", "352301230123012", "--emotion", "1"},
         [](TAttManager& m) { m.PoseString = "352301230123012", m.Emotion = 1; }},
        {"asleep, facing the camera",
         {"--pose", "100000000000000", "--asleep", "--emotion", "0"},
         [](TAttManager& m) { m.PoseString = "100000000000000", m.Awake = false, m.Emotion = 0; }},
        {"hidden parts",
         {"--hide", "acn"},
         [](TAttManager& m) { m.DisplayParts[Head] = m.DisplayParts[LeftThigh] = m.DisplayParts[TailTip] = false; }},
        {"highlight and crosses",
         {"--part", "9", "--hilite", "--spotlite"},
         [](TAttManager& m) { m.CurrentPart = LeftRadius, m.Hilite = true, m.SpotLite = true; }},
    };
    for (const TViewCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The cases write to one name in turn. The assertion on the status below is what keeps a
        // refused run from being judged by the picture the case before it left there.
        const std::string bmp = Out.File("view.bmp");
        const TRun run = RunTool(DefaultSet() << c.Options << "-o" << QString::fromStdString(bmp));
        ASSERT_EQ(run.Status, 0) << run.Err;
        TAttManager manager;
        LoadDefault(manager);
        c.Set(manager);
        manager.Compose();
        EXPECT_EQ(FileBytes(bmp), manager.Composite->ToBmp());
    }
}

TEST_F(AttTool, RenderZoomedWritesTheResampledPicture)
{
    // 150 % rounds each extent half to even, as the editor does.
    for (const auto& [zoom, filter, row] : {std::tuple{"150", "lanczos3", 5}, std::tuple{"50", "mitchell", 6}}) {
        // The row number in the tuple is the place of the named filter in FilterTable: 5 for
        // lanczos3 and 6 for mitchell. Reordering the table means changing these numbers, and the
        // 3 that stands for bell in the resample test.
        SCOPED_TRACE(zoom);
        const std::string bmp = Out.File("zoomed.bmp");
        const TRun run =
            RunTool(DefaultSet() << "--zoom" << zoom << "--filter" << filter << "-o" << QString::fromStdString(bmp));
        ASSERT_EQ(run.Status, 0) << run.Err;

        TAttManager manager;
        LoadDefault(manager);
        manager.Compose();
        // The scale is formed as a product with 0.01, and the extents below are rounded with
        // nearbyint, which in the default rounding mode takes a half to the even neighbour. At 150
        // % an extent of 75 gives 112.5 and becomes 112, while 77 gives 115.5 and becomes 116.
        // Rounding halves up would make the first 113 and the pictures would differ in size.
        const double scale = std::atoi(zoom) * 0.01;
        TBitmap expected;
        expected.SetHeight(static_cast<int>(std::nearbyint(manager.Composite->Height() * scale)));
        expected.SetWidth(static_cast<int>(std::nearbyint(manager.Composite->Width() * scale)));
        ResampleBitmap(*manager.Composite, expected, FilterTable[row].Kernel, FilterTable[row].Support);
        // The test never sets a pixel format on the expected bitmap, so this pins down the one it
        // has after resampling. The BMP bytes compared next depend on it.
        EXPECT_EQ(expected.PixelFormat(), TPixelFormat::pf24bit);
        EXPECT_EQ(FileBytes(bmp), expected.ToBmp());
    }
}

TEST_F(AttTool, RenderOfACascadedSetListsTheKeysThatDiffer)
{
    // Species 1, female, stage 4, variant b asks for files ending in 54b, some of which the demo
    // set does not have. The search then takes another combination's file for the part, and the
    // run still succeeds.
    const std::string bmp = Out.File("partial.bmp");
    const TRun run = RunTool(SetArguments("1", "female", "4", "b") << "-o" << QString::fromStdString(bmp));
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_TRUE(std::filesystem::exists(bmp));
    // The three lines show two ways the search moves on. The foot and the thigh are taken from
    // stage 3 of the same variant (h53b, c53b), the tail tip from variant a of the same stage
    // (n54a). The find calls match the column spacing too, so changing the layout of the list
    // breaks them.
    for (const char* line :
         {"Right Foot    expected h54b  ATT h53b  S16 h53b", "Left Thigh    expected c54b  ATT c53b  S16 c53b",
          "Tail Tip      expected n54b  ATT n54a  S16 n54a"})
        EXPECT_NE(run.Err.find(line), std::string::npos) << line << "\nin:\n" << run.Err;
    // Parts found under their own keys are not listed.
    EXPECT_EQ(run.Err.find("expected a54b"), std::string::npos) << run.Err;
    EXPECT_EQ(run.Err.find("expected i54b"), std::string::npos) << run.Err;
}

TEST_F(AttTool, ResampleGivesTheBytesOfResampleBitmap)
{
    // A small picture with every channel varying, written as BMP and as PNG.
    TBitmap source(9, 6, TPixelFormat::pf24bit);
    // The three channels follow different formulas, so swapped channels or swapped axes cannot
    // cancel out. Red reaches 8 x 28 = 224 and green 5 x 50 = 250, both within a byte. Blue would
    // reach 8 x 5 x 7 = 280 at the last pixel, so it is masked, giving 24 there, to stay inside
    // its own byte.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 9; ++x)
            source.SetPixel(x, y, (x * 28) | ((y * 50) << 8) | (((x * y * 7) & 0xFF) << 16));
    const std::string bmpIn = Out.File("in.bmp"), pngIn = Out.File("in.png");
    source.SaveToFile(bmpIn);
    QImage png(9, 6, QImage::Format_RGB888);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 9; ++x) {
            // The colour is taken apart from the lowest byte up, red first, and handed to qRgb, so
            // both input files hold the same picture although the two libraries order their
            // channels differently.
            const std::uint32_t c = source.GetPixel(x, y);
            png.setPixel(x, y, qRgb(c & 0xFF, (c >> 8) & 0xFF, c >> 16));
        }
    ASSERT_TRUE(png.save(QString::fromStdString(pngIn)));

    // The target is 20 wide and 4 high, from a source of 9 by 6, so one call enlarges across and
    // shrinks down. The tool is given the same extents as "20x4", width first; mixing up the order
    // would show as a picture of the wrong shape.
    TBitmap expected;
    expected.SetHeight(4);
    expected.SetWidth(20);
    TBitmap copy;
    copy.Assign(source);
    ResampleBitmap(copy, expected, FilterTable[3].Kernel, FilterTable[3].Support);
    // Both input files are held to the same expected bytes, so a decoder that changed a channel or
    // turned the rows over for one format would be found here.
    for (const std::string& in : {bmpIn, pngIn}) {
        SCOPED_TRACE(in);
        const std::string out = Out.File("out.bmp");
        const TRun run = RunTool({"resample", "--filter", "bell", "--size", "20x4", QString::fromStdString(in),
                                  QString::fromStdString(out)});
        ASSERT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(FileBytes(out), expected.ToBmp());
    }
}

// One call that must be refused. In these tests Status is 2 when the command line itself is wrong
// and 1 when the arguments were accepted but the work failed, for instance on a missing folder.
struct TErrorCase {
    const char* Name;
    QStringList Arguments;
    int Status;
    // Parts of the text, not whole lines. Listing several checks that they all appear in the
    // output of the same run.
    std::vector<const char*> Messages; // each must appear on standard error
};

namespace {

// Runs each case: its status, its messages on standard error, and notWritten (or,
// when empty, the case's last argument) not there afterwards.
void ExpectRefused(const std::vector<TErrorCase>& cases, const QString& notWritten = {})
{
    // The output path checked afterwards must not exist before the first case, because the check
    // looks only at whether the file is there.
    for (const TErrorCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TRun run = RunTool(c.Arguments);
        EXPECT_EQ(run.Status, c.Status) << run.Err;
        for (const char* message : c.Messages)
            EXPECT_NE(run.Err.find(message), std::string::npos) << message << "\nin:\n" << run.Err;
        // With notWritten empty the last argument is taken as the output path. A case list passed
        // that way has to end each of its argument lists with that path, and none of the lists may
        // be empty, since last() needs an element.
        EXPECT_FALSE(std::filesystem::exists((notWritten.isEmpty() ? c.Arguments.last() : notWritten).toStdString()));
    }
}

} // namespace

TEST_F(AttTool, WrongArgumentsAndFailedLoadsWriteNothing)
{
    // A single path shared by nearly all the cases. It is handed to ExpectRefused as well, because
    // some cases have no arguments at all or end in something other than an output path.
    const QString out = QString::fromStdString(Out.File("never.bmp"));
    const QString missing = QString::fromStdString(Out.File("missing/"));
    const QString att = QString::fromStdString(Dir->Path() + "att/");
    // Kept as a separate list so that the cases that name their own folders can still append a
    // valid key. The folder is then the only thing wrong with them.
    const QString key[] = {"--species", "0", "--sex", "female", "--stage", "3", "--variant", "j"};
    const QStringList keyArgs(std::begin(key), std::end(key));
    // The default set with a head file of ten sprites: it loads, but composing
    // the head's sprite 68 fails.
    const std::string broken = Out.Path() + "broken/";
    std::filesystem::create_directories(broken); // the copy makes s16/ itself
    std::filesystem::copy(Dir->Path() + "s16", broken + "s16", std::filesystem::copy_options::recursive);
    TS16FileLayout tenSprites(1);
    for (int i = 0; i < 10; ++i)
        tenSprites.Sprites.push_back(FlatSprite(4, 4, 0xFFFF));
    // Replaces the head's sprite file in the copy. Ten sprites make a readable file, so loading
    // succeeds and the failure comes only while composing. The render and sheet cases below both
    // need that late failure, to show that nothing is written once drawing has gone wrong.
    WriteS16(broken + "s16/a43j.s16", tenSprites);
    const QString brokenS16 = QString::fromStdString(broken + "s16/");
    // Each row spoils one thing and leaves the rest valid, so the message can be traced to that
    // one cause. The bad values lie close to good ones: stage 7 where 6 is the highest, a pose of
    // 14 digits instead of 15, a capital J for the variant, a zoom of 75 between the accepted 50
    // and 100.
    const std::vector<TErrorCase> cases{
        {"no command", {}, 2, {"no command given", "Commands:"}},
        {"unknown command", {"draw"}, 2, {"unknown command \"draw\""}},
        {"unknown option",
         DefaultSet() << "--colour"
                      << "red"
                      << "-o" << out,
         2,
         {"Unknown option", "Usage:"}},
        {"species missing",
         QStringList{"render", "--att-folder", att, "--s16-folder", att, "--sex", "male", "--stage", "1", "--variant",
                     "a", "-o", out},
         2,
         {"--species is required"}},
        {"sex", SetArguments("0", "girl", "3", "j") << "-o" << out, 2, {"--sex must be male or female"}},
        {"stage", SetArguments("0", "female", "7", "j") << "-o" << out, 2, {"--stage must be a number from 0 to 6"}},
        {"variant", SetArguments("0", "female", "3", "J") << "-o" << out, 2, {"--variant must be one letter"}},
        {"pose",
         DefaultSet() << "--pose"
                      << "24100033002233"
                      << "-o" << out,
         2,
         {"--pose must be 15 digits"}},
        {"zoom",
         DefaultSet() << "--zoom"
                      << "75"
                      << "-o" << out,
         2,
         {"--zoom must be 50, 100"}},
        {"filter",
         DefaultSet() << "--filter"
                      << "cubic"
                      << "-o" << out,
         2,
         {"unknown filter \"cubic\""}},
        {"hide",
         DefaultSet() << "--hide"
                      << "z"
                      << "-o" << out,
         2,
         {"--hide takes part letters"}},
        {"output type", DefaultSet() << "-o" << QString::fromStdString(Out.File("x.jpg")), 2, {"-o must name"}},
        {"output missing", DefaultSet(), 2, {"--output is required"}},
        {"missing folders",
         QStringList{"render", "--att-folder", missing, "--s16-folder", missing} << keyArgs << "-o" << out,
         1,
         {"Failure during load of att files. Body File", "Att Load failed on 3b"}},
        {"compose fails",
         QStringList{"render", "--att-folder", att, "--s16-folder", brokenS16} << keyArgs << "-o" << out,
         1,
         {"List Index Out of Bounds"}},
        {"sheet compose fails",
         QStringList{"sheet", "--att-folder", att, "--s16-folder", brokenS16} << keyArgs << "-o" << out,
         1,
         {"List Index Out of Bounds"}},
        {"output folder missing",
         DefaultSet() << "-o" << QString::fromStdString(Out.File("nowhere/x.png")),
         1,
         {"Cannot write"}},
        {"check without folders", {"check", "--json"}, 2, {"--att-folder is required"}},
        {"check of a missing folder",
         {"check", "--att-folder", missing, "--s16-folder", missing},
         1,
         {"Cannot list the folder"}},
        {"resolve of a bad stage",
         SetArguments("0", "female", "9", "j").replaceInStrings("render", "resolve"),
         2,
         {"--stage must be a number from 0 to 6"}},
        {"missing sprite folder",
         QStringList{"render", "--att-folder", att, "--s16-folder", missing} << keyArgs << "-o" << out,
         1,
         {"S16 Load failed on 3a"}},
        {"resample size",
         {"resample", "--size", "0x4", QString::fromStdString(Out.File("a.bmp")), out},
         2,
         {"--size must be WIDTHxHEIGHT"}},
        {"resample input",
         {"resample", "--size", "4x4", QString::fromStdString(Out.File("none.png")), out},
         1,
         {"Cannot read the picture"}},
    };
    ExpectRefused(cases, out);
}

} // namespace

namespace {

// Ten part lines with every point at (x, y).
std::string PartLines(int x, int y, int lines = PoseSlotCount)
{
    // A point (3, 3) gives the line "3 3 3 3" followed by CR LF, 9 bytes in all. The check test
    // computes offsets from that length. Passing fewer than ten lines makes a file that ends too
    // early.
    std::string text;
    for (int i = 0; i < lines; ++i)
        text += AttPartLine({TAttPoint{x, y}, TAttPoint{x, y}});
    return text;
}

TS16FileLayout Sprites(int count, std::uint16_t size = 10)
{
    // Square sprites of one flat colour with nothing left undrawn, so a point is on the drawing
    // exactly when it is inside the sprite. With the default size that means both coordinates from
    // 0 to 9.
    TS16FileLayout layout(1);
    for (int i = 0; i < count; ++i)
        layout.Sprites.push_back(FlatSprite(size, size, 0xFFFF));
    return layout;
}

struct TExpectedProblem {
    std::string File; // name in the ATT or S16 folder
    int Line;
    const char* Severity;
    const char* Code;
    const char* Message; // a part of the message
};

} // namespace

TEST_F(AttTool, CheckOfTheDemoSetReportsNothing)
{
    // The first run is there for the exit status; the process started after it supplies the report
    // text from standard output.
    const TRun run = RunTool({"check", "--att-folder", QString::fromStdString(Dir->Path() + "att/"), "--s16-folder",
                              QString::fromStdString(Dir->Path() + "s16/")});
    EXPECT_EQ(run.Status, 0) << run.Err;
    QProcess process;
    process.start(ATT_TOOL_PATH, {"check", "--att-folder", QString::fromStdString(Dir->Path() + "att/"), "--s16-folder",
                                  QString::fromStdString(Dir->Path() + "s16/")});
    ASSERT_TRUE(process.waitForFinished(120000));
    const std::string out = Text(process.readAllStandardOutput());
    EXPECT_NE(out.find("ATT files and"), std::string::npos) << out;
    // The colon in front of the counts ties them to the summary line. The search for "warning:"
    // that follows cannot hit that line by accident, since the summary has "warnings" with no
    // colon after it.
    EXPECT_NE(out.find(": 0 errors, 0 warnings\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("warning:"), std::string::npos) << out;
}

// --like compares every combination with the one named: the demo's points agree
// with 43j's carried to their drawings, every life stage included; a name the
// folders do not hold is an error.
TEST_F(AttTool, CheckLikeComparesWithTheCombinationNamed)
{
    // With --strict even a warning would turn the exit status to 1, so a status of 0 for 43j means
    // that the comparison found nothing to report at either severity.
    const QStringList folders{"--att-folder", QString::fromStdString(Dir->Path() + "att/"),
                              "--s16-folder", QString::fromStdString(Dir->Path() + "s16/"),
                              "--json",       "--strict"};
    for (const char* key : {"43j", "43q"}) {
        QProcess process;
        process.start(ATT_TOOL_PATH, QStringList{"check", "--like", key} + folders);
        ASSERT_TRUE(process.waitForFinished(120000));
        const QJsonObject document = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
        const QJsonArray problems = document["problems"].toArray();
        SCOPED_TRACE(key);
        if (std::string(key) == "43j") {
            EXPECT_EQ(process.exitCode(), 0);
            EXPECT_TRUE(problems.isEmpty()) << QJsonDocument(problems).toJson().toStdString();
            continue;
        }
        // For 43q the folders hold no part to compare with. The report is still a valid JSON
        // document with one entry for that, so a script can read the reason instead of only seeing
        // the failed status.
        EXPECT_EQ(process.exitCode(), 1);
        ASSERT_EQ(problems.size(), 1);
        EXPECT_EQ(problems[0].toObject()["code"].toString(), "no-like-combination");
        EXPECT_EQ(problems[0].toObject()["message"].toString(),
                  "no part of the combination 43q to compare with is in this folder");
    }
}

TEST_F(AttTool, CheckReportsEachBrokenFileWithItsLineAndSeverity)
{
    const std::string att = Out.Path() + "att/", s16 = Out.Path() + "s16/";
    std::filesystem::create_directories(att);
    std::filesystem::create_directories(s16);
    // The starting point for the ATT files below. All its points are (3, 3), inside a 10 x 10
    // sprite, so the problems expected are the ones brought in deliberately, one kind to a key.
    const std::string good = PartLines(3, 3);
    // Every ATT file has a good S16 file of its key unless the case is about it.
    for (const char* key : {"b00a", "c00a", "d00a", "e00a", "f00a", "g00a", "h00a"})
        WriteS16(s16 + key + ".s16", Sprites(10));
    for (const char* key : {"a00a", "i00a", "j00a", "k00a", "l00a"})
        WriteAttText(att + key + ".att", good);

    // The body's file has a layout of its own and is built by BuildBodyAtt; the part lines used
    // for the other keys would not be a good file for b.
    TBodyPoints body{};
    WriteAttText(att + "b00a.att", BuildBodyAtt(body)); // good
    std::string bad = good;
    // Lines are 9 bytes long, so the search starts at offset 18, the beginning of the third line.
    // Reading stops at the x, which is why the expected message quotes the "3" still left on that
    // line.
    bad.replace(bad.find("3 3 3 3", 2 * 9), 7, "3 3 x 3"); // the third line
    WriteAttText(att + "c00a.att", bad);
    WriteAttText(att + "d00a.att", PartLines(3, 3, 9));
    std::string lfOnly = good;
    // Searches from the front again after each removal and ends when no '\r' is left. The numbers
    // themselves stay valid, so the line ends are the only thing wrong with e00a.
    for (std::size_t at; (at = lfOnly.find('\r')) != std::string::npos;)
        lfOnly.erase(at, 1);
    WriteAttText(att + "e00a.att", lfOnly);
    std::string extraNumber = good;
    // The first "\r\n" is at 7; adding 2 gives the start of the second line, and 7 more its end
    // before the line break, offset 16. The line becomes "3 3 3 3 9", five numbers where four are
    // read.
    extraNumber.insert(extraNumber.find("\r\n") + 2 + 7, " 9"); // the second line
    WriteAttText(att + "f00a.att", extraNumber);
    WriteAttText(att + "g00a.att", good + "1 2 3 4\r\n");
    std::string outside = good;
    // Offset 27 starts the fourth line, which belongs to slot 3 because lines count from 1 and
    // slots from 0. The root at x = 50 is far outside a sprite 10 wide, and it also pulls the foot
    // away from the shin, so this one change produces two warnings, point-outside-sprite and
    // joint-gap.
    outside.replace(9 * 3, 7, "50 1 3 3"); // the fourth line
    WriteAttText(att + "h00a.att", outside);
    WriteAttText(att + "m00a.att", good); // no S16 file

    TS16FileLayout directoryCut = Sprites(10);
    // Keeps the header and four of the ten directory entries. The remaining sprites cannot be
    // located at all, which is reported as an error.
    directoryCut.CutAt = S16HeaderSize + S16DirectoryEntrySize * 4;
    WriteS16(s16 + "i00a.s16", directoryCut);
    TS16FileLayout pixelsCut = Sprites(10);
    // The full size is measured before CutAt is set, and the cut then takes the last 10 bytes. The
    // directory stays whole and only pixel data is lost, which the check rates as a warning.
    pixelsCut.CutAt = BuildS16(pixelsCut).size() - 10;
    WriteS16(s16 + "j00a.s16", pixelsCut);
    WriteS16(s16 + "a00a.s16", Sprites(10)); // a head needs 120
    WriteS16(s16 + "k00a.s16", Sprites(9));
    TS16FileLayout empty = Sprites(10);
    // A sprite of width 0 leads to three entries in the expected list: an error for the sprite
    // file, and one warning each for the root and next points of slot 2, which no longer have a
    // sprite to lie in.
    empty.Sprites[2] = FlatSprite(0, 5, 0);
    WriteS16(s16 + "l00a.s16", empty);
    WriteS16(s16 + "n00a.s16", Sprites(10)); // no ATT file
    // Not part keys: never read.
    WriteAttText(att + "o00a.att", "broken");
    // The part letters end at n and the stages at 6, so neither o00a nor c08a is a key. Their
    // contents would be errors if they were read; the file counts of 13 and the list of problems
    // show that they are not.
    WriteAttText(att + "c08a.att", "broken");
    WriteAttText(att + "notes.txt", "broken");

    // The list is compared by index, so its order is part of the test: the ATT folder before the
    // S16 folder, files by name, lines in ascending order within a file, and for two problems on
    // one line the root before the next link.
    const std::vector<TExpectedProblem> expected{
        {"att/c00a.att", 3, "error", "unreadable-line", "'x' is not a valid integer value; left on the line: \"3\""},
        {"att/d00a.att", 10, "error", "too-few-lines", "fewer than ten lines"},
        {"att/e00a.att", 1, "error", "lf-line-end", "LF alone"},
        {"att/f00a.att", 2, "warning", "extra-numbers", "5 numbers where the editor reads 4"},
        {"att/g00a.att", 11, "warning", "text-after-last-line", "text after the tenth line"},
        {"att/h00a.att", 4, "warning", "point-outside-sprite", "root link (50, 1) lies outside sprite 3 (10 x 10)"},
        {"att/h00a.att", 4, "warning", "joint-gap",
         "Right Foot root link and Right Shin next link leave the drawings more than 10.0 pixels apart in slot 3"},
        // A sprite of width 0 holds no point.
        {"att/l00a.att", 3, "warning", "point-outside-sprite", "root link (3, 3) lies outside sprite 2 (0 x 5)"},
        {"att/l00a.att", 3, "warning", "point-outside-sprite", "next link (3, 3) lies outside sprite 2 (0 x 5)"},
        {"att/m00a.att", 0, "warning", "no-s16-file", "no S16 file of the same key"},
        {"s16/a00a.s16", 0, "error", "too-few-sprites", "10 sprites where composing needs 120"},
        {"s16/i00a.s16", 0, "error", "s16-cut-short", "cut short in the header or the sprite directory"},
        {"s16/j00a.s16", 0, "warning", "s16-pixels-cut-short", "pixel data cut short"},
        {"s16/k00a.s16", 0, "error", "too-few-sprites", "9 sprites where composing needs 10"},
        {"s16/l00a.s16", 0, "error", "empty-sprite", "sprite 2 is 0 x 5 pixels"},
        {"s16/n00a.s16", 0, "warning", "no-att-file", "no ATT file of the same key"},
    };

    QProcess process;
    process.start(ATT_TOOL_PATH, {"check", "--att-folder", QString::fromStdString(att), "--s16-folder",
                                  QString::fromStdString(s16), "--json"});
    ASSERT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitCode(), 1);
    const QJsonObject document = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    const QJsonArray problems = document["problems"].toArray();
    // The errors are c, d and e among the ATT files and a, i, k and l among the sprite files. The
    // warnings are f, g, h twice, l twice and m, then the sprite files j and n. ATT files exist
    // for a to m and sprite files for a to l and n, 13 of each.
    EXPECT_EQ(document["errors"].toInt(), 7);
    EXPECT_EQ(document["warnings"].toInt(), 9);
    EXPECT_EQ(document["attFiles"].toInt(), 13);
    EXPECT_EQ(document["s16Files"].toInt(), 13);
    ASSERT_EQ(problems.size(), qsizetype(expected.size())) << QJsonDocument(problems).toJson().toStdString();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const QJsonObject p = problems[qsizetype(i)].toObject();
        const TExpectedProblem& e = expected[i];
        SCOPED_TRACE(e.File);
        EXPECT_EQ(p["file"].toString().toStdString(), Out.Path() + e.File);
        EXPECT_EQ(p["line"].toInt(), e.Line);
        // toInt() gives 0 for a null value as well as for the number 0, so the line before cannot
        // tell them apart. This check requires the key to be present and null when a problem
        // belongs to no line.
        EXPECT_EQ(p["line"].isNull(), e.Line == 0);
        EXPECT_EQ(p["severity"].toString().toStdString(), e.Severity);
        EXPECT_EQ(p["code"].toString().toStdString(), e.Code);
        EXPECT_NE(p["message"].toString().toStdString().find(e.Message), std::string::npos)
            << p["message"].toString().toStdString();
    }

    // The same as text; warnings alone leave the status at 0.
    process.start(ATT_TOOL_PATH,
                  {"check", "--att-folder", QString::fromStdString(att), "--s16-folder", QString::fromStdString(s16)});
    ASSERT_TRUE(process.waitForFinished(120000));
    const std::string text = Text(process.readAllStandardOutput());
    EXPECT_NE(text.find(Out.Path() + "att/c00a.att:3: error: 'x' is not a valid integer value"), std::string::npos)
        << text;
    EXPECT_NE(text.find("13 ATT files and 13 S16 files checked: 7 errors, 9 warnings\n"), std::string::npos) << text;
    // Removes the causes of the errors and leaves warnings. The three ATT files become good again;
    // the four sprite files are deleted, which turns their errors into the no-s16-file warning for
    // keys a, i, k and l.
    for (const char* key : {"c00a", "d00a", "e00a"})
        WriteAttText(att + key + ".att", good);
    for (const char* key : {"a00a", "i00a", "k00a", "l00a"})
        std::filesystem::remove(s16 + key + ".s16");
    const QStringList folders{"check", "--att-folder", QString::fromStdString(att), "--s16-folder",
                              QString::fromStdString(s16)};
    const TRun warningsOnly = RunTool(folders);
    EXPECT_EQ(warningsOnly.Status, 0) << warningsOnly.Err;
    // A script that stops on warnings asks for it.
    const TRun strict = RunTool(QStringList(folders) << "--strict");
    // The same folders give 0 without --strict and 1 with it. Standard error stays empty because
    // the findings belong to the report on standard output, and a strict failure adds no message
    // of its own.
    EXPECT_EQ(strict.Status, 1) << strict.Err;
    EXPECT_EQ(strict.Err, "");
}

// Regression: a report that could not be written (a full disk) exited 0, and a
// script took the silence for a pass.
TEST_F(AttTool, CheckFailsWhenItsReportCannotBeWritten)
{
    // "--json" must stay the last element: the loop at the end of the test drops the last one to
    // get the text report from the same arguments.
    const QStringList demo{"check",
                           "--att-folder",
                           QString::fromStdString(Dir->Path() + "att/"),
                           "--s16-folder",
                           QString::fromStdString(Dir->Path() + "s16/"),
                           "--json"};
    QProcess process;
    process.start(ATT_TOOL_PATH, demo);
    ASSERT_TRUE(process.waitForFinished(120000));
    ASSERT_EQ(process.exitCode(), 0);
    const QByteArray toStandardOutput = process.readAllStandardOutput();

    // -o writes the same document into its file.
    const std::string report = Out.File("report.json");
    const TRun toFile = RunTool(QStringList(demo) << "-o" << QString::fromStdString(report));
    EXPECT_EQ(toFile.Status, 0) << toFile.Err;
    // Both sides go through Text, so the comparison does not depend on whether a file and a pipe
    // get the same line ends.
    EXPECT_EQ(Text(QByteArray::fromStdString(ReadFileBytes(report))), Text(toStandardOutput));

    const TRun noFolder = RunTool(QStringList(demo) << "-o" << QString::fromStdString(Out.Path() + "none/report.json"));
    // A report whose folder does not exist counts as a failure even though the demo set itself has
    // no problems. The message has to name the file so that the user can see what went wrong.
    EXPECT_EQ(noFolder.Status, 1);
    EXPECT_NE(noFolder.Err.find("report.json"), std::string::npos) << noFolder.Err;

#ifndef _WIN32
    for (const bool json : {true, false}) {
        // On Linux /dev/full can be opened like a file, but writes to it fail as if the disk were
        // full. Output is buffered, so such a failure may appear only when the buffer is flushed;
        // the JSON and the text report are both tried. The redirection stays set for later starts
        // of this process object.
        process.setStandardOutputFile("/dev/full");
        process.start(ATT_TOOL_PATH, json ? demo : demo.mid(0, demo.size() - 1));
        ASSERT_TRUE(process.waitForFinished(120000));
        EXPECT_EQ(process.exitCode(), 1) << json;
        EXPECT_EQ(Text(process.readAllStandardError()), "att-tool: cannot write the report to standard output\n");
    }
#endif
}

TEST_F(AttTool, ResolveShowsWhatTheManagerLoads)
{
    TAttManager manager;
    manager.AttFolder = Dir->Path() + "att/";
    manager.S16Folder = Dir->Path() + "s16/";
    manager.SpeciesSex = 5;
    manager.LifeStage = 4;
    manager.Variant = 'b';
    manager.LoadAttachments();
    manager.LoadSprites();
    // A set loaded entirely under its own keys would leave the "differs" column with nothing to
    // prove, so the test insists that this one was not.
    ASSERT_FALSE(manager.Pure);

    QProcess process;
    process.start(ATT_TOOL_PATH, QStringList{"resolve"} << SetArguments("1", "female", "4", "b").mid(1));
    ASSERT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitCode(), 0);
    const QStringList lines =
        QString::fromStdString(Text(process.readAllStandardOutput())).split('\n', Qt::SkipEmptyParts);
    // One heading, one line for each part and one summary line. The assertion comes first because
    // the loop indexes the lines by part number.
    ASSERT_EQ(lines.size(), 1 + PartCount + 1) << lines.join('\n').toStdString();
    for (int p = 0; p < PartCount; ++p) {
        // Part names can consist of two words, as in "Left Thigh", so the columns are counted from
        // the end. Once the optional "differs" is taken off, the last three words are the key
        // expected, the ATT key loaded and the S16 key loaded.
        QStringList words = lines[1 + p].split(' ', Qt::SkipEmptyParts);
        const bool differs = words.last() == "differs";
        if (differs)
            words.removeLast();
        const std::string expected = PartLetter(p) + std::string("54b");
        SCOPED_TRACE(expected);
        ASSERT_GE(words.size(), 4);
        EXPECT_EQ(words[words.size() - 3].toStdString(), expected);
        EXPECT_EQ(words[words.size() - 2].toStdString(), manager.LoadedAtt[p]);
        EXPECT_EQ(words[words.size() - 1].toStdString(), manager.LoadedS16[p]);
        // One of the two files coming from another combination is enough for a part to be marked,
        // so the two conditions are joined with "or".
        EXPECT_EQ(differs, manager.LoadedAtt[p] != expected || manager.LoadedS16[p] != expected);
    }
    EXPECT_EQ(lines.last().toStdString(), "8 parts cascade loaded");

    // A combination with no files at all: every search fails, and so does the status.
    process.start(ATT_TOOL_PATH, QStringList{"resolve"} << SetArguments("3", "male", "0", "a").mid(1));
    ASSERT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitCode(), 1);
    const QString out = process.readAllStandardOutput();
    EXPECT_TRUE(out.contains("Head           a30a      none  none  differs")) << out.toStdString();
    // Nothing exists for species 3, so the search fails for both files of each of the 14 parts: 14
    // ATT and 14 S16, 28 together. Unlike a cascade, which leaves the status at 0, files not found
    // at all make it 1.
    EXPECT_TRUE(out.contains("28 files not found")) << out.toStdString();
}

TEST_F(AttTool, SheetCellsAreTheSingleRenders)
{
    // The view goes unchanged to the sheet and to the single renders, so a difference between them
    // can only come from how the sheet draws its cells.
    const QStringList view{"--zoom", "150", "--filter", "mitchell", "--emotion", "4", "--spotlite", "--part", "5"};
    const std::string sheetPath = Out.File("sheet.png");
    QStringList sheetArgs = DefaultSet();
    sheetArgs[0] = "sheet";
    const TRun run = RunTool(sheetArgs << view << "-o" << QString::fromStdString(sheetPath));
    ASSERT_EQ(run.Status, 0) << run.Err;
    const QImage sheet(QString::fromStdString(sheetPath));

    // In the order of the cells. The first digit is the direction and the other fourteen repeat
    // one part pose: four poses for direction 2, four for direction 3, then one each for
    // directions 1 and 0.
    const char* const poses[10] = {"200000000000000", "211111111111111", "222222222222222", "233333333333333",
                                   "300000000000000", "311111111111111", "322222222222222", "333333333333333",
                                   "100000000000000", "000000000000000"};
    std::vector<QImage> cells;
    int cellWidth = 0, cellHeight = 0;
    for (const char* pose : poses) {
        const std::string path = Out.File(std::string(pose) + ".png");
        ASSERT_EQ(RunTool(DefaultSet() << view << "--pose" << pose << "-o" << QString::fromStdString(path)).Status, 0);
        cells.emplace_back(QString::fromStdString(path));
        // The cells share one size, the greatest width and the greatest height over the ten
        // pictures, which may come from two different ones.
        cellWidth = std::max(cellWidth, cells.back().width());
        cellHeight = std::max(cellHeight, cells.back().height());
    }
    // Four cells a row, three rows; a gap of 4 pixels around each cell and a label
    // strip of 11 pixels above each picture; the widest label is 16 characters.
    const int gap = 4, label = 11;
    // A cell is never narrower than the widest label: 16 characters of 6 pixels and 3 more, 99
    // pixels. With small pictures this decides the width of the sheet.
    cellWidth = std::max(cellWidth, 16 * 6 + 3);
    ASSERT_EQ(sheet.width(), gap + 4 * (cellWidth + gap));
    ASSERT_EQ(sheet.height(), gap + 3 * (label + cellHeight + gap));
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(poses[i]);
        // Cell 5 is in column 1 and row 1, so its picture starts at x = 4 + (cellWidth + 4) and y
        // = 4 + (11 + cellHeight + 4) + 11. The last 11 steps over the cell's own label strip,
        // whose lettering is not compared.
        const int x0 = gap + (i % 4) * (cellWidth + gap), y0 = gap + (i / 4) * (label + cellHeight + gap) + label;
        int mismatches = 0;
        for (int y = 0; y < cellHeight; ++y)
            for (int x = 0; x < cellWidth; ++x) {
                // A picture smaller than the cell sits in its top left corner, and what is left
                // over to the right and below must be black. Checking the whole cell also catches
                // a picture that spills into its neighbour.
                const bool inside = x < cells[i].width() && y < cells[i].height();
                const QRgb want = inside ? cells[i].pixel(x, y) : qRgb(0, 0, 0);
                mismatches += sheet.pixel(x0 + x, y0 + y) != want;
            }
        EXPECT_EQ(mismatches, 0);
    }
}

// Attachment points that spread a creature over 706 x 706 pixels: at "600%" the
// picture would need 4236 x 4236, over the budget of a scaled picture, and is
// refused before it is allocated; "400%" still renders.
TEST_F(AttTool, SuggestCarriesPointsToOtherSlotsAndFromAnotherCombination)
{
    // The points the demo set is drawn with. They serve as the truth for both ways of suggesting:
    // from one slot to the others, and from another combination's file.
    const TDemoPartSet truth = DrawDemoPartSet(4, 3, 'j');
    // Runs suggest on the default set, expects it to succeed and returns what it printed. The
    // checks inside are EXPECT because GoogleTest's ASSERT macros return without a value and
    // cannot be used in a function that returns a string.
    auto suggest = [&](const QStringList& options, const std::string& file) {
        QProcess process;
        process.start(ATT_TOOL_PATH, QStringList{"suggest"} << DefaultSet().mid(1) << options << "-o"
                                                            << QString::fromStdString(Out.Path() + file));
        EXPECT_TRUE(process.waitForFinished(120000));
        EXPECT_EQ(process.exitCode(), 0) << Text(process.readAllStandardError());
        return Text(process.readAllStandardOutput());
    };
    // Within one pixel each way of the demo's own points, written as a save writes them.
    auto expectNear = [&](int part, const std::string& file) {
        // The file is read into rows and built again from them; equal bytes mean that the tool
        // wrote it in the same form as BuildPartAtt, with nothing extra. Only then are the points
        // compared, x and y separately, so (10, 10) passes against (11, 9) but not against (12,
        // 10).
        TBodyPoints body{};
        TPartSlots rows{};
        ReadAttFileAt(Out.Path() + file, part, body, rows);
        EXPECT_EQ(ReadFileBytes(Out.Path() + file), BuildPartAtt(rows));
        for (int slot = 0; slot < PoseSlotCount; ++slot)
            for (int link = 0; link < 2; ++link) {
                const TAttPoint got = rows[std::size_t(slot)][std::size_t(link)];
                const TAttPoint want = truth.PartPoints[std::size_t(part)][std::size_t(slot)][std::size_t(link)];
                EXPECT_LE(std::max(std::abs(got.X - want.X), std::abs(got.Y - want.Y)), 1)
                    << file << " slot " << slot << " link " << link;
            }
    };

    const std::string out = suggest({"--part", "c", "--from-slot", "2"}, "c-slots.att");
    expectNear(LeftThigh, "c-slots.att");
    // The source slot has a line of its own saying that its points were given. For the other nine
    // only the start of the line is required here, as their confidence is a matter for the test of
    // the marked slots.
    for (int slot = 0; slot < PoseSlotCount; ++slot)
        EXPECT_NE(out.find("slot " + std::to_string(slot) + ": " + (slot == 2 ? "the points given" : "")),
                  std::string::npos)
            << out;
    EXPECT_NE(out.find("Left Thigh points from slot 2 written to "), std::string::npos) << out;

    // The radius by its number, from life stage 6 of species 0 (male, variant a).
    const std::string from = suggest({"--part", "9", "--from", "06a"}, "j-from.att");
    expectNear(LeftRadius, "j-from.att");
    EXPECT_NE(from.find("Left Radius points from j06a (sprites j06a) written to "), std::string::npos) << from;

    // Five misuses, refused with status 2: a part letter past n, both sources at once, no source,
    // a key with the part letter still in front, and slot 10 where the last is 9. One path serves
    // them all, so the file must be missing after each.
    for (const QStringList& wrong :
         {QStringList{"--part", "o", "--from-slot", "1"},
          QStringList{"--part", "c", "--from-slot", "1", "--from", "06a"}, QStringList{"--part", "c"},
          QStringList{"--part", "c", "--from", "d06a"}, QStringList{"--part", "c", "--from-slot", "10"}}) {
        const std::string file = Out.Path() + "wrong.att";
        const TRun run =
            RunTool(QStringList{"suggest"} << DefaultSet().mid(1) << wrong << "-o" << QString::fromStdString(file));
        EXPECT_EQ(run.Status, 2) << wrong.join(' ').toStdString();
        EXPECT_FALSE(std::filesystem::exists(file));
    }
}

// Each slot's line shows the confidence as every message does, and a marked
// slot says "look at it" and why; the summary names the marked slots. The
// thigh's far-up sprite is left with nothing drawn, which nothing fits.
TEST_F(AttTool, SuggestNamesTheMarkedSlotsAndWhy)
{
    // The sprites are changed below, so the set is copied first and the demo folder stays as the
    // other tests need it.
    const std::string att = Out.File("att/"), s16 = Out.File("s16/");
    CopyFolderFiles(Dir->Path() + "att", att);
    CopyFolderFiles(Dir->Path() + "s16", s16);
    const TDemoPartSet truth = DrawDemoPartSet(4, 3, 'j');
    TS16FileLayout layout;
    for (const TS16Sprite& sprite : truth.Sprites[LeftThigh])
        layout.Sprites.push_back({sprite.Width, sprite.Height, sprite.Pixels, 0});
    // Sprite 3 becomes a 12 x 12 picture whose pixels are all 0, which counts as nothing drawn.
    // The file is otherwise rebuilt from the demo's own sprites, so the remaining slots have real
    // drawings to fit.
    layout.Sprites[3] = FlatSprite(12, 12, 0);
    WriteS16(s16 + "c43j.s16", layout);

    QProcess process;
    process.start(ATT_TOOL_PATH,
                  {"suggest", "--att-folder", QString::fromStdString(att), "--s16-folder", QString::fromStdString(s16),
                   "--species", "0", "--sex", "female", "--stage", "3", "--variant", "j", "--part", "c", "--from-slot",
                   "2", "-o", QString::fromStdString(Out.File("c.att"))});
    ASSERT_TRUE(process.waitForFinished(120000));
    ASSERT_EQ(process.exitCode(), 0) << Text(process.readAllStandardError());
    const std::string out = Text(process.readAllStandardOutput());

    // As the tool reads the set: the thigh's joints with the body and the shin too.
    TAttManager manager;
    manager.AttFolder = att;
    manager.S16Folder = s16;
    manager.SpeciesSex = 4;
    manager.LifeStage = 3;
    manager.Variant = 'j';
    manager.LoadAttachments();
    manager.LoadSprites();
    // The same call as the tool's, neighbours' joints included, gives the confidences and doubts
    // to expect. Leaving the joints out would change them, as the next test shows. The sprites
    // have to be loaded beforehand, since the part's art is made from the manager's sprite file.
    const TPartSuggestion want = SuggestOtherSlots(PartArt(*manager.SpriteFiles[LeftThigh], LeftThigh), LeftThigh,
                                                   SlotPoints(truth.BodyPoints, truth.PartPoints, LeftThigh, 2), 2,
                                                   TNeighbourJoints(manager, LeftThigh).Joints());
    // A guard for the test itself: if the empty slot were not marked, the checks of the "look at
    // it" text below could pass without ever meeting a marked slot.
    ASSERT_NE(std::find(want.Doubtful.begin(), want.Doubtful.end(), 3), want.Doubtful.end())
        << "the empty slot is marked\n"
        << out;
    std::string marked;
    for (const TSlotSuggestion& s : want.Slots) {
        char line[32];
        std::snprintf(line, sizeof line, "slot %d: %3d %%", s.Slot, ConfidencePercent(s.Confidence));
        // The line break belongs to the text searched for. For a slot without doubt the line must
        // therefore end right after the percentage, so a mark on a slot that should have none is
        // found too.
        const std::string expected =
            line + (s.Doubtful() ? std::string("  look at it: ") + DoubtReason(s.Doubt) : std::string()) + "\n";
        EXPECT_NE(out.find(expected), std::string::npos) << "want \"" << expected << "\" in\n" << out;
        if (s.Doubtful())
            marked += " " + std::to_string(s.Slot);
    }
    // Nine, because the source slot is not suggested. The numbers follow in slot order with a
    // space before each: if only slot 3 were marked, the text would be "; 1 of 9 slots marked to
    // look at: 3".
    EXPECT_NE(out.find("; " + std::to_string(want.Doubtful.size()) + " of 9 slots marked to look at:" + marked + "\n"),
              std::string::npos)
        << out;
}

// The humerus is drawn alike at both ends, and toward the camera (slot 8) its
// drawing alone reads either way: the tool reads its ends from the body's
// drawing at its root and the radius's at its next link, and writes every slot
// right with none marked where the humerus's drawings alone mark them all.
TEST_F(AttTool, SuggestReadsTheEndsOfALimbDrawnAlikeAtBothFromItsNeighbours)
{
    const TDemoPartSet truth = DrawDemoPartSet(4, 3, 'j');
    const std::string file = Out.File("i.att");
    const TRun run = RunTool(QStringList{"suggest"} << DefaultSet().mid(1) << "--part"
                                                    << "i"
                                                    << "--from-slot"
                                                    << "8"
                                                    << "-o" << QString::fromStdString(file));
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out.find("look at it"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("; no slot marked\n"), std::string::npos) << run.Out;
    TBodyPoints body{};
    TPartSlots rows{};
    ReadAttFileAt(file, LeftHumerus, body, rows);
    // The rows must match exactly, without the one pixel of tolerance the thigh and the radius are
    // given above. Ends that were swapped in even one slot would fail.
    EXPECT_EQ(rows, truth.PartPoints[LeftHumerus]);

    TAttManager manager;
    LoadDefault(manager);
    // The same suggestion without the last argument, the neighbours' joints. That all nine slots
    // are then in doubt shows that the clean result above comes from the neighbours and not from
    // drawings that were easy to read.
    const TPartSuggestion alone =
        SuggestOtherSlots(PartArt(*manager.SpriteFiles[LeftHumerus], LeftHumerus), LeftHumerus,
                          SlotPoints(truth.BodyPoints, truth.PartPoints, LeftHumerus, 8), 8);
    EXPECT_EQ(alone.Doubtful.size(), 9u) << "the drawings alone";
}

// --from a combination whose files the part set lacks is refused with its name,
// unless --fallback takes the files the search finds. The demo's 54b has no
// legs of its own: the search finds 53b's.
TEST_F(AttTool, SuggestFromAMissingCombinationNeedsFallback)
{
    const QStringList set = QStringList{"suggest"} << DefaultSet().mid(1);
    const std::string file = Out.File("from.att");
    const TRun refused = RunTool(QStringList(set) << "--part"
                                                  << "c"
                                                  << "--from"
                                                  << "54b"
                                                  << "-o" << QString::fromStdString(file));
    // Status 1 and not 2: the key 54b is well formed and the arguments are accepted, but the files
    // they ask for are not there. The message names what the search would have used, so the user
    // can decide about --fallback.
    EXPECT_EQ(refused.Status, 1) << refused.Err;
    EXPECT_NE(refused.Err.find("--from 54b: the part set has no files of Left Thigh c54b; the search found ATT c53b "
                               "and sprites c53b: give --fallback to carry from those"),
              std::string::npos)
        << refused.Err;
    EXPECT_FALSE(std::filesystem::exists(file));

    QProcess process;
    // Uses the same output path as the refused run, which was just seen to leave no file, so the
    // file found at the end was written with --fallback.
    process.start(ATT_TOOL_PATH, QStringList(set) << "--part"
                                                  << "c"
                                                  << "--from"
                                                  << "54b"
                                                  << "--fallback"
                                                  << "-o" << QString::fromStdString(file));
    ASSERT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitCode(), 0) << Text(process.readAllStandardError());
    EXPECT_NE(Text(process.readAllStandardOutput()).find("Left Thigh points from c53b (sprites c53b) written to "),
              std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(AttTool, RenderRefusesAZoomedPictureOverItsBudget)
{
    const std::string att = Out.File("att/"), s16 = Out.File("s16/");
    std::filesystem::create_directories(att);
    std::filesystem::create_directories(s16);
    TBodyPoints body{};
    // Set for every slot, so the head is far away whichever pose is composed. The other points
    // stay at zero, which keeps the rest of the creature close together.
    for (auto& slot : body)
        slot[0] = {700, 700}; // the head hangs far from the body
    WriteAttSet(att, "43j", body, TPartPoints{});
    // Each part gets as many sprites as composing may ask it for. With fewer, the run could fail
    // on a missing sprite and never reach the check of the size.
    for (int part = 0; part < PartCount; ++part)
        WriteS16(s16 + PartLetter(part) + "43j.s16",
                 TS16FileLayout(1, std::vector<TS16SpriteLayout>(SpriteCount(part), FlatSprite(5, 5, 0xFFFF))));
    const QStringList set{"render",
                          "--att-folder",
                          QString::fromStdString(att),
                          "--s16-folder",
                          QString::fromStdString(s16),
                          "--species",
                          "0",
                          "--sex",
                          "female",
                          "--stage",
                          "3",
                          "--variant",
                          "j"};
    const std::string bmp = Out.File("big.bmp");
    const TRun refused = RunTool(QStringList(set) << "--zoom"
                                                  << "600"
                                                  << "-o" << QString::fromStdString(bmp));
    EXPECT_EQ(refused.Status, 1) << refused.Err;
    // The message must give both sizes, the picture at full size and the one asked for: 706 x 6 =
    // 4236. Without the first a user could not work out which zoom would still fit.
    EXPECT_NE(refused.Err.find("706 x 706"), std::string::npos) << refused.Err;
    EXPECT_NE(refused.Err.find("4236 x 4236"), std::string::npos) << refused.Err;
    EXPECT_FALSE(std::filesystem::exists(bmp));
    const TRun rendered = RunTool(QStringList(set) << "--zoom"
                                                   << "400"
                                                   << "-o" << QString::fromStdString(bmp));
    ASSERT_EQ(rendered.Status, 0) << rendered.Err;
    QImage image(QString::fromStdString(bmp));
    // 706 x 4 = 2824, so the picture has the full size asked for and was not quietly reduced to
    // fit.
    EXPECT_EQ(image.width(), 2824);
}

// Found by fuzzing: 90 bytes of BMP header declaring one column of 2752513 rows.
// Shrinking it took contribution lists of 16 million entries (seconds, and memory
// in proportion to the rows); such a picture is now refused before decoding.
TEST_F(AttTool, ResampleRefusesAPictureLargerThanItScales)
{
    const std::string in = std::string(ATT_FUZZ_INPUTS) + "/Picture/one-column-of-2752513-rows.bmp";
    const std::string out = Out.File("out.bmp");
    const TRun run = RunTool(
        {"resample", "--filter", "mitchell", "--size", "1x3", QString::fromStdString(in), QString::fromStdString(out)});
    // The size in the message comes from the header of the file, which is far too short to hold
    // that many rows.
    EXPECT_EQ(run.Status, 1) << run.Err;
    EXPECT_NE(run.Err.find("is 1 x 2752513 pixels, more than att-tool scales"), std::string::npos) << run.Err;
    EXPECT_FALSE(std::filesystem::exists(out));

    // A picture of the largest side still scales: 16384 x 1.
    TBitmap wide(MaxPictureSide, 1, TPixelFormat::pf24bit);
    wide.Fill(0x102030);
    wide.SaveToFile(Out.File("wide.bmp"));
    const TRun scaled = RunTool({"resample", "--filter", "box", "--size", "4x1",
                                 QString::fromStdString(Out.File("wide.bmp")), QString::fromStdString(out)});
    ASSERT_EQ(scaled.Status, 0) << scaled.Err;
    // Fill takes red in the lowest byte, so 0x102030 is red 0x30, green 0x20 and blue 0x10.
    // Averaging a picture of one colour gives that colour back, and the last of the four columns
    // is read, so a result left unfinished at its right end would be noticed.
    EXPECT_EQ(QImage(QString::fromStdString(out)).pixel(3, 0), qRgb(0x30, 0x20, 0x10));
}

// An option given to the demo-set generator is never taken for the folder to
// write into: --help prints the usage, anything else starting with '-' is refused.
TEST(MakeDemoSet, OptionsAreNotFolders)
{
    const struct {
        const char* Argument;
        int Status;
    } cases[] = {{"--help", 0}, {"-h", 0}, {"--out", 2}};
    for (const auto& c : cases) {
        // Created inside the loop, so that each case starts with an empty folder. It is also the
        // working directory, where a folder called "--out" would appear if the option were taken
        // for a name.
        TTempDir dir;
        QProcess process;
        process.setWorkingDirectory(QString::fromStdString(dir.Path()));
        process.start(MAKE_DEMO_SET_PATH, {c.Argument});
        ASSERT_TRUE(process.waitForFinished(60000)) << c.Argument;
        EXPECT_EQ(process.exitCode(), c.Status) << c.Argument;
        // Help that was asked for goes to standard output; the same usage text after a refused
        // option goes to standard error.
        const std::string usage =
            Text(c.Status == 0 ? process.readAllStandardOutput() : process.readAllStandardError());
        // rfind with position 0 can only match at the very start, so nothing may be printed in
        // front of the usage line.
        EXPECT_EQ(usage.rfind("Usage: make-demo-set <out-folder>\n", 0), 0u) << c.Argument << ": " << usage;
        EXPECT_TRUE(std::filesystem::is_empty(dir.Path())) << c.Argument;
    }
}

// att-tool animate: the strip's frames are render's pictures, the animated files
// hold the frames, the rate and the loops, and every bad input writes nothing.
class AttToolAnimate : public AttTool {
  protected:
    static QStringList Animate(const QStringList& more)
    {
        // The default set's arguments with the command replaced. Returned by value, so a test can
        // go on appending options without affecting the next call.
        QStringList arguments = DefaultSet();
        arguments[0] = "animate";
        return arguments << more;
    }
    QString Path(const char* name) const { return QString::fromStdString(Out.File(name)); }

    // The walk the demo set ships, from its file.
    static QString Walk() { return QString::fromStdString(Dir->Path() + "sequences/walk-right.poses"); }

    // The body's top-left in the composite of pose, as the tool's options set the view.
    static TAttPoint BodyAt(const std::string& pose)
    {
        // PartPos is read after Compose, which places the parts for the pose just set. The
        // position is relative to that pose's own composite, whose extent changes with the pose,
        // so positions from two poses cannot be compared until each has been moved to where its
        // picture lies in the strip.
        TAttManager manager;
        LoadDefault(manager);
        manager.PoseString = pose;
        manager.Compose();
        return manager.PartPos[Body];
    }
};

namespace {

// Where picture lies exactly in the cell of strip at left, width x height; every
// other pixel of the cell must be black. Nothing when it is not there.
std::optional<QPoint> FindIn(const QImage& strip, int left, int width, int height, const QImage& picture)
{
    // Tries each offset at which the picture fits completely, row by row, and gives up an offset
    // at its first wrong pixel. A picture larger than the cell leaves the loops without a single
    // pass, and the result is then empty.
    for (int dy = 0; dy + picture.height() <= height; ++dy)
        for (int dx = 0; dx + picture.width() <= width; ++dx) {
            bool same = true;
            for (int y = 0; y < picture.height() && same; ++y)
                for (int x = 0; x < picture.width() && same; ++x)
                    same = strip.pixel(left + dx + x, dy + y) == picture.pixel(x, y);
            if (!same)
                continue;
            // Reached only when the picture matches at this offset. Pixels of the cell outside it
            // that are not black are counted, and if there are any the search goes on with the
            // next offset.
            int stray = 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const bool inside = x >= dx && y >= dy && x < dx + picture.width() && y < dy + picture.height();
                    stray += !inside && strip.pixel(left + x, y) != qRgb(0, 0, 0);
                }
            if (stray == 0)
                return QPoint(dx, dy);
        }
    return std::nullopt;
}

} // namespace

// At full size each cell of the strip holds exactly the picture render writes
// for its pose (16-bit colours widened as render's PNG holds them), with the
// body on the same pixel in every cell.
TEST_F(AttToolAnimate, StripFramesAreRendersPicturesWithTheBodyInPlace)
{
    // Loaded here as well, so the expected number of frames, the rate and the poses come from the
    // same file the tool reads, not from numbers repeated in the test.
    const TPoseSequence walk = TPoseSequence::Load(Walk().toStdString());
    for (const QStringList& view :
         {QStringList{}, QStringList{"--emotion", "1", "--spotlite", "--hilite", "--part", "3"}}) {
        SCOPED_TRACE(view.join(' ').toStdString());
        const QString strip = Path("walk.png");
        const TRun run = RunTool(Animate(view) << "--poses" << Walk() << "--loops"
                                               << "3"
                                               << "-o" << strip);
        ASSERT_EQ(run.Status, 0) << run.Err;
        const QImage image(strip);
        const int frames = static_cast<int>(walk.Frames.size());
        // The strip is one row of cells of equal width, so its width must divide evenly; otherwise
        // the cell offsets used below would be meaningless.
        ASSERT_EQ(image.width() % frames, 0);
        const int cell = image.width() / frames;
        // The strip is a plain PNG, so what an animation needs besides pictures is stored as text
        // entries. The rate is the file's own, since --fps is not given, while the loops come from
        // the option.
        EXPECT_EQ(image.text("Frames"), QString::number(frames));
        EXPECT_EQ(image.text("Frame rate"), QString::number(walk.Fps));
        EXPECT_EQ(image.text("Loops"), "3");

        std::optional<QPoint> bodyOnCanvas;
        for (int i = 0; i < frames; ++i) {
            const std::string pose = walk.Frames[static_cast<std::size_t>(i)].Text();
            SCOPED_TRACE(pose);
            const QString single = Path("single.png");
            ASSERT_EQ(
                RunTool(QStringList(DefaultSet()) << view << "--pose" << QString::fromStdString(pose) << "-o" << single)
                    .Status,
                0);
            const std::optional<QPoint> at = FindIn(image, i * cell, cell, image.height(), QImage(single));
            ASSERT_TRUE(at) << "frame " << i << " is not render's picture on black";
            const TAttPoint body = BodyAt(pose);
            // The picture's offset in the cell plus the body's place in the picture. A picture at
            // (6, 2) with the body at (10, 12) puts it on (16, 14); a wider pose drawn at (3, 2)
            // must then have its body at (13, 12). The first frame sets the value the others are
            // held to.
            const QPoint bodyAt = *at + QPoint(body.X, body.Y);
            if (!bodyOnCanvas)
                bodyOnCanvas = bodyAt;
            EXPECT_EQ(bodyAt, *bodyOnCanvas) << "the body moved in frame " << i;
        }
    }
}

// Zoomed, the body stays on the same pixel too: with the body alone shown (the
// hidden limbs still spread each frame differently) every cell is the same
// picture, whatever the zoom's phase. The tool says what it wrote.
TEST_F(AttToolAnimate, TheBodyStaysOnOnePixelAtAnyZoomAndSaysWhatItWrote)
{
    const TPoseSequence walk = TPoseSequence::Load(Walk().toStdString());
    const int frames = static_cast<int>(walk.Frames.size());
    for (const QStringList& view :
         {QStringList{"--zoom", "150", "--filter", "box"}, QStringList{"--zoom", "50", "--filter", "lanczos3"},
          QStringList{"--zoom", "400", "--filter", "mitchell"}}) {
        SCOPED_TRACE(view.join(' ').toStdString());
        const QString strip = Path("body.png");
        const TRun run = RunTool(Animate(view) << "--hide"
                                               << "bcdefghijklmn"
                                               << "--poses" << Walk() << "-o" << strip);
        ASSERT_EQ(run.Status, 0) << run.Err;
        const QImage image(strip);
        ASSERT_EQ(image.width() % frames, 0);
        const int cell = image.width() / frames;
        // Counts the pixels drawn in the first cell. Cells that were entirely black would all be
        // equal, and the comparison would pass without having shown anything.
        int drawn = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < cell; ++x) {
                drawn += image.pixel(x, y) != qRgb(0, 0, 0);
                // Each later cell is compared with the first. ASSERT ends the test at the first
                // difference, as a picture shifted by one pixel would otherwise report a long
                // list.
                for (int i = 1; i < frames; ++i)
                    ASSERT_EQ(image.pixel(i * cell + x, y), image.pixel(x, y))
                        << "frame " << i << " at " << x << ", " << y;
            }
        EXPECT_GT(drawn, 0);
        // Four frames at 8 a second.
        ASSERT_EQ(frames, 4);
        ASSERT_EQ(walk.Fps, 8);
        // Four frames at 8 a second last 0.50 s for one play. The message gives the size of one
        // frame, not of the whole strip, and the file's name without its folder.
        EXPECT_EQ(run.Out, "Wrote body.png: 4 frames, " + std::to_string(cell) + " x " +
                               std::to_string(image.height()) + ", 0.50 s\n");
    }
}

// The animated files, read back with giflib and libwebp: as many frames as
// poses, each lasting its share of a second at the rate (GIF in hundredths, the
// rounding never adding up), the loops stored, and the pixels those of the
// strip's cells (exactly for the lossless WebP; through one palette for GIF,
// black kept black).
#if ATT_HAVE_ANIMATED_FILES
TEST_F(AttToolAnimate, AnimatedFilesHoldTheFramesTheRateAndTheLoops)
{
    const QString strip = Path("strip.png");
    const QStringList view{"--zoom", "50", "--filter", "lanczos3"};
    ASSERT_EQ(RunTool(Animate(view) << "--poses" << Walk() << "-o" << strip).Status, 0);
    // The strip serves as the reference for the animated files, made with the same zoom and
    // filter. The tests above already compare strips with single renders and cell with cell.
    const QImage cells(strip);
    const int frames = 4;
    const int cell = cells.width() / frames;

    struct TCase {
        const char* Output;
        QStringList Options;
        // Every delay is the difference of two rounded frame ends, so rounding errors do not add
        // up. At 8 frames a second the ends are 12.5, 25, 37.5 and 50 hundredths, rounded to 13,
        // 25, 38 and 50, which gives delays of 130, 120, 130 and 120 ms. WebP counts in
        // milliseconds: at 30 a second the ends 33, 67, 100 and 133 give 33, 34, 33 and 33.
        std::vector<int> DelaysMs;
        int Loops; // as read back
    };
    // The two formats count loops differently. GIF stores the repeats after the first play, so
    // --loops 3 reads back as 2, and a single play stores no count at all, read back as -1. WebP
    // stores the plays themselves, so 3 stays 3. In both, 0 means for ever, which is what a run
    // without --loops gives.
    const TCase cases[] = {
        {"walk.gif", {}, {130, 120, 130, 120}, 0},                          // the file's fps 8, for ever
        {"fast.gif", {"--fps", "30", "--loops", "3"}, {30, 40, 30, 30}, 2}, // repeats after the first play
        {"once.gif", {"--fps", "10", "--loops", "1"}, {100, 100, 100, 100}, -1},
        {"walk.webp", {}, {125, 125, 125, 125}, 0},
        {"fast.webp", {"--fps", "30", "--loops", "3"}, {33, 34, 33, 33}, 3},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Output);
        const QString output = Path(c.Output);
        const TRun run = RunTool(Animate(view) << c.Options << "--poses" << Walk() << "-o" << output);
        ASSERT_EQ(run.Status, 0) << run.Err;
        const bool gif = output.endsWith(".gif");
        const TAnimationRead read = gif ? ReadGif(output.toStdString()) : ReadWebP(output.toStdString());
        ASSERT_TRUE(read.Error.empty()) << read.Error;
        EXPECT_EQ(read.Frames, frames);
        EXPECT_EQ(read.DelaysMs, c.DelaysMs);
        EXPECT_EQ(read.Loops, c.Loops);
        ASSERT_EQ(read.Width, cell);
        ASSERT_EQ(read.Height, cells.height());
        ASSERT_EQ(read.Pixels.size(), static_cast<std::size_t>(frames));
        for (int i = 0; i < frames; ++i) {
            int mismatches = 0, blackLost = 0;
            std::int64_t error = 0;
            for (int y = 0; y < read.Height; ++y)
                for (int x = 0; x < read.Width; ++x) {
                    const QRgb want = cells.pixel(i * cell + x, y);
                    // The pixels read back hold red in the lowest byte, as the bitmaps do, and are
                    // repacked for the comparison with Qt's colours.
                    const std::uint32_t c =
                        read.Pixels[static_cast<std::size_t>(i)][static_cast<std::size_t>(y * cell + x)];
                    const QRgb got = qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
                    mismatches += got != want;
                    blackLost += want == qRgb(0, 0, 0) && got != want;
                    error += std::abs(qRed(got) - qRed(want)) + std::abs(qGreen(got) - qGreen(want)) +
                             std::abs(qBlue(got) - qBlue(want));
                }
            if (gif) {
                EXPECT_EQ(blackLost, 0) << "frame " << i;
                // The mean difference of a colour channel, on the scale of 0 to 255. For a frame
                // of 100 x 100 there are 30000 channel values, so their differences may add up to
                // just under 90000. This allows for the palette of 256 colours at most, while a
                // misplaced or missing picture would be well above it.
                EXPECT_LT(error / (3.0 * read.Width * read.Height), 3.0) << "frame " << i;
            } else {
                EXPECT_EQ(mismatches, 0) << "frame " << i;
            }
        }
    }
}

#else
// Built without the libraries, att-tool says which file it cannot write and
// writes nothing; the strip is still there.
TEST_F(AttToolAnimate, WithoutTheLibrariesAnimatedFilesAreRefused)
{
    for (const char* name : {"walk.gif", "walk.webp"}) {
        const TRun run = RunTool(Animate({"--poses", Walk(), "-o", Path(name)}));
        // Refused as a usage error, with status 2, because in this build the ending is not one the
        // tool can write, whatever the poses or the folders are.
        EXPECT_EQ(run.Status, 2) << run.Err;
        EXPECT_NE(run.Err.find("this att-tool was built without"), std::string::npos) << run.Err;
        EXPECT_FALSE(std::filesystem::exists(Out.File(name)));
    }
    EXPECT_EQ(RunTool(Animate({"--poses", Walk(), "-o", Path("walk.png")})).Status, 0);
}
#endif

TEST_F(AttToolAnimate, BadInputsWriteNothing)
{
    const QString badFile = Path("bad.poses"), longFile = Path("long.poses");
    // The fourth line has direction 4 and the fifth only 14 digits. The blank third line counts,
    // so the numbers in the messages are those an editor shows, and both bad lines have to be
    // reported by one run.
    WriteFileBytes(badFile.toStdString(), "fps 8\n241000330022333\n\n441000330022333\n24100033002233\n");
    std::string many;
    // Two valid poses in turn, 250 frames. At 600 % their cells side by side exceed the size a
    // strip may have, so the file is good and only the resulting picture is refused.
    for (int i = 0; i < 250; ++i)
        many += i % 2 ? "222222001011111\n" : "222001222110111\n";
    WriteFileBytes(longFile.toStdString(), many);
    const QString missing = QString::fromStdString(Out.File("missing/"));
#if ATT_HAVE_ANIMATED_FILES
    // The same bad inputs are tried for each kind of output this build can write. Endings it
    // cannot write are left out, as they would be refused for that reason before the one being
    // tested.
    const char* const outputs[] = {"never.png", "never.gif", "never.webp"};
#else
    const char* const outputs[] = {"never.png"};
#endif
    for (const char* name : outputs) {
        const QString out = Path(name);
        SCOPED_TRACE(name);
        // Values on the command line are refused with status 2, while faults found in a file or on
        // the disk give 1. The same kind of mistake can thus have either status: a bad pose given
        // with --pose is a 2, one inside the .poses file a 1. Repeated --pose options are counted
        // from 1 in the message.
        const std::vector<TErrorCase> cases{
            {"no poses", Animate({"-o", out}), 2, {"give the poses"}},
            {"both kinds of poses",
             Animate({"--poses", Walk(), "--pose", "241000330022333", "-o", out}),
             2,
             {"not both"}},
            {"a bad --pose",
             Animate({"--pose", "241000330022333", "--pose", "241000330022334", "-o", out}),
             2,
             {"--pose 2 must be 15 digits", "Part Poses are between zero and three"}},
            {"a bad line in the file",
             Animate({"--poses", badFile, "-o", out}),
             1,
             {"bad.poses, line 4: Directions are between zero and three",
              "Line 5: Pose strings must be 15 chars in length"}},
            {"no such file", Animate({"--poses", Path("none.poses"), "-o", out}), 1, {"Unable to open file"}},
            {"fps 0",
             Animate({"--poses", Walk(), "--fps", "0", "-o", out}),
             2,
             {"--fps must be a number from 1 to 30"}},
            {"fps 31",
             Animate({"--poses", Walk(), "--fps", "31", "-o", out}),
             2,
             {"--fps must be a number from 1 to 30"}},
            {"negative loops", Animate({"--poses", Walk(), "--loops", "-1", "-o", out}), 2, {"--loops must be"}},
            {"a bad view", Animate({"--poses", Walk(), "--zoom", "300", "-o", out}), 2, {"--zoom must be"}},
            {"missing folders",
             QStringList{"animate", "--att-folder", missing, "--s16-folder", missing, "--species", "0", "--sex",
                         "female", "--stage", "3", "--variant", "j", "--poses", Walk(), "-o", out},
             1,
             {"Att Load failed"}},
            {"the output folder missing",
             Animate({"--poses", Walk(), "-o", QString::fromStdString(Out.File("nowhere/")) + name}),
             1,
             {"Cannot write"}},
        };
        ExpectRefused(cases, out);
    }
    const std::vector<TErrorCase> cases{
        {"another kind of file", Animate({"--poses", Walk(), "-o", Path("never.bmp")}), 2, {"-o must name a .png"}},
        {"a strip too large",
         Animate({"--poses", longFile, "--zoom", "600", "-o", Path("never.png")}),
         1,
         {"larger than a strip may be"}},
    };
    // No path is passed, so each case's last argument is the file that must not exist. Both cases
    // therefore end with -o and its value.
    ExpectRefused(cases);
}

namespace {

std::filesystem::path Utf8Path(const std::string& utf8)
{
    // A path made from a plain string is read in the system's narrow encoding on Windows, where
    // these bytes would name a different folder. Going through u8string marks them as UTF-8 on
    // every platform.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// The demo set copied under a folder "Zoë Tools" in dir; its path, ending in '/'.
std::string CopyDemoSetToZoe(const TTempDir& out, const std::string& demo)
{
    // The two escapes are the UTF-8 bytes of the letter ë. A hexadecimal escape takes in all the
    // hexadecimal digits that follow it, and here the space after the second one ends it.
    const std::string zoe = out.Path() + "Zo\xC3\xAB Tools/";
    std::filesystem::create_directories(Utf8Path(zoe));
    // The parent folder has to exist already, while att and s16 are created by the copy itself.
    for (const char* kind : {"att", "s16"})
        std::filesystem::copy(Utf8Path(demo + kind), Utf8Path(zoe + kind), std::filesystem::copy_options::recursive);
    return zoe;
}

#ifdef _WIN32
// The character expected between a folder given without its closing separator and a file's name,
// where the tool has to add one.
constexpr char Separator = '\\';
#else
constexpr char Separator = '/';
#endif

} // namespace

// Regression: render on a missing folder said "Att Load failed on 3b" only, and
// a head sprite file cut short was replaced by another combination's without a
// word of why.
TEST_F(AttTool, RenderNamesTheMissingFolderAndWhyAFileWasPassedOver)
{
    const QString out = QString::fromStdString(Out.File("head.bmp"));
    const QStringList keys{"--species", "0", "--sex", "female", "--stage", "3", "--variant", "j", "-o", out};
    const std::string missing = Out.Path() + "missing/";
    TRun run = RunTool(QStringList{"render", "--att-folder", QString::fromStdString(missing), "--s16-folder",
                                   QString::fromStdString(missing)}
                       << keys);
    EXPECT_EQ(run.Status, 1) << run.Err;
    // The folder's name must follow the old message directly on an indented line, so that a
    // mistyped path can be recognised.
    EXPECT_NE(run.Err.find("Att Load failed on 3b\n  folder does not exist: " + missing), std::string::npos) << run.Err;

    const std::string zoe = CopyDemoSetToZoe(Out, Dir->Path());
    // Ten bytes are too few for the sprite file, so reading the head fails and the search goes on
    // to another combination. The run then succeeds with status 0, which is why the reason has to
    // appear under "Files passed over", or the user would not know that a different head was
    // drawn.
    std::filesystem::resize_file(Utf8Path(zoe + "s16/a43j.s16"), 10);
    run = RunTool(QStringList{"render", "--att-folder", QString::fromStdString(zoe + "att/"), "--s16-folder",
                              QString::fromStdString(zoe + "s16/")}
                  << keys);
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Err.find("Files passed over:\n  " + zoe + "s16/a43j.s16: Read beyond end of file\n"),
              std::string::npos)
        << run.Err;
}

// Regression: "check --att-folder demo-set\att" looked for ...\attb43j.att, found
// nothing and passed with "0 ATT files and 0 S16 files checked".
TEST_F(AttTool, CheckTakesAFolderWithoutItsSeparatorAndFailsOnAnEmptyOne)
{
    const std::string zoe = CopyDemoSetToZoe(Out, Dir->Path());
    // An ATT file without its sprite file: one warning, naming the file.
    WriteFileBytes(zoe + "att/a43z.att", PartLines(1, 1));
    QProcess process;
    // Neither folder ends in a separator here. Joining the names without adding one would look for
    // files beginning with "att" in the parent folder and find none.
    process.start(ATT_TOOL_PATH, {"check", "--att-folder", QString::fromStdString(zoe + "att"), "--s16-folder",
                                  QString::fromStdString(zoe + "s16")});
    ASSERT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitCode(), 0);
    // Piped output keeps the name's UTF-8 bytes.
    const std::string report = Text(process.readAllStandardOutput());
    // The full path is expected, with the added separator in the system's own form and the ë as
    // the two bytes it was written with.
    EXPECT_NE(report.find(zoe + "att" + Separator + "a43z.att: warning: no S16 file of the same key\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find(" S16 files checked: 0 errors, 1 warning\n"), std::string::npos) << report;

    const std::string empty = Out.Path() + "empty/";
    std::filesystem::create_directories(empty);
    process.start(ATT_TOOL_PATH, {"check", "--att-folder", QString::fromStdString(empty), "--s16-folder",
                                  QString::fromStdString(empty)});
    ASSERT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitCode(), 1);
    const std::string nothing = Text(process.readAllStandardOutput());
    EXPECT_NE(nothing.find(empty + ": error: no ATT file named by a part key"), std::string::npos) << nothing;
    // One empty folder is given for both kinds, and the summary counts two errors. An empty folder
    // must not look like a set that was checked and found to be in order.
    EXPECT_NE(nothing.find("checked: 2 errors, 0 warnings\n"), std::string::npos) << nothing;
}

// The editor's own command line, run as a user runs it (offscreen: no box).
// Regression: what Windows made of a folder quoted as "...\att\" was taken in part
// and the rest ignored without a word.
TEST(AttEditor, RefusesArgumentsItDoesNotUnderstandAndHelpsInTheSystemsPathForm)
{
    QProcess process;
    // The two arguments Windows makes of two quoted folders that each end in a backslash. A
    // backslash before the closing quote turns it into an ordinary character, so the quotation
    // runs on to the opening quote of the second folder; from there the text is unquoted, and the
    // space in "Zoë Tools" splits it.
    process.start(ATT_EDITOR_PATH, {"--att-folder", "Z:\\Zo\u00EB Tools\\demo-set\\att\" --s16-folder Z:\\Zo\u00EB",
                                    "Tools\\demo-set\\s16\""});
    ASSERT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitCode(), 2);
    const std::string refused = Text(process.readAllStandardError());
    // The first piece is taken as the value of --att-folder, odd as it looks. The second belongs
    // to no option, and quoting it back shows the user where the command line broke apart.
    EXPECT_NE(refused.find("att-editor: argument not understood: \"Tools\\demo-set\\s16\"\"\n"), std::string::npos)
        << refused;
    EXPECT_NE(refused.find("Usage: att-editor"), std::string::npos) << refused;

    process.start(ATT_EDITOR_PATH, {"--help"});
    ASSERT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitCode(), 0);
    const std::string help = Text(process.readAllStandardOutput());
#ifdef _WIN32
    EXPECT_NE(help.find("att-editor.exe --att-folder \"D:\\My Sets\\att\\\\\""), std::string::npos) << help;
    EXPECT_NE(help.find("\\demo-set\\att\\"), std::string::npos) << help;
#else
    EXPECT_NE(help.find("att-editor --att-folder ~/sets/att/"), std::string::npos) << help;
    EXPECT_NE(help.find("/demo-set/att/"), std::string::npos) << help;
#endif
}

// att-tool variant, run as a user runs it: the folders as render takes them, a
// second copy to the same key refused with nothing written, and wrong keys.
TEST(AttToolVariant, CopiesTheCombinationOnceAndThenRefuses)
{
    TTempDir dir;
    std::filesystem::create_directories(dir.File("att"));
    std::filesystem::create_directories(dir.File("s16"));
    // The contents are plain words and not real points or sprites: the copy goes by the files'
    // names, and distinct words show which file ended up where. The head has no sprite file, so
    // three files are to be copied, not four.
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
    // Compared up to the first colon only, so the count and the two keys are fixed while the
    // wording after it is left open.
    EXPECT_EQ(first.Out.substr(0, first.Out.find(':')), "Copied 3 files of 43j to 43k") << first.Out;
    EXPECT_EQ(ReadFileBytes(dir.File("att/c43k.att")), "thigh points");
    EXPECT_EQ(ReadFileBytes(dir.File("s16/c43k.s16")), "thigh sprites");

    // Stands for work done on the new variant since it was made. Its contents and the list of
    // names must both be unchanged after the second run, so a copy that overwrote the file or
    // added others before stopping would be found.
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
    // A target that is only a letter, a source whose first digit is out of range, and no source at
    // all. The folder is empty, yet the usage error must come first, with status 2, and not a
    // complaint about files that were not found.
    for (const QStringList& keys : {QStringList{"--from", "43j", "--to", "k"},
                                    QStringList{"--from", "93j", "--to", "43k"}, QStringList{"--to", "43k"}}) {
        const TRun run = RunTool(QStringList{"variant", "--att-folder", QString::fromStdString(dir.Path()),
                                             "--s16-folder", QString::fromStdString(dir.Path())} +
                                 keys);
        EXPECT_EQ(run.Status, 2) << keys.join(' ').toStdString();
        EXPECT_NE(run.Err.find("Usage: att-tool variant"), std::string::npos) << run.Err;
    }
    EXPECT_TRUE(FileNames(dir.Path()).empty());
}
