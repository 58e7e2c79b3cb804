// Runs att-tool as a child process and compares what it writes with the core
// called directly.
#include "DemoSet.h"
#include "TempDir.h"
#include "resample/resample.h"

#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

struct TRun {
    int Status = -1;
    std::string Err;
};

TRun RunTool(const QStringList& arguments)
{
    QProcess process;
    process.start(ATT_TOOL_PATH, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), process.readAllStandardError().toStdString()};
}

std::vector<std::uint8_t> FileBytes(const std::string& path)
{
    const std::string bytes = ReadFileBytes(path);
    return {bytes.begin(), bytes.end()};
}

class AttTool : public ::testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        Dir = new TTempDir;
        WriteDemoSet(Dir->Path());
    }
    static void TearDownTestSuite()
    {
        delete Dir;
        Dir = nullptr;
    }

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
    static QStringList DefaultSet() { return SetArguments("0", "female", "3", "j"); }

    // The manager loaded with the default set and the tool's default view.
    static void LoadDefault(TAttManager& manager)
    {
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
        manager.CurrentPart = 0;
    }

    static TTempDir* Dir;
    TTempDir Out;
};
TTempDir* AttTool::Dir = nullptr;

TEST_F(AttTool, RenderAtFullSizeWritesTheComposite)
{
    const std::string bmp = Out.File("creature.bmp");
    const TRun run = RunTool(DefaultSet() << "-o" << QString::fromStdString(bmp));
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, ""); // a pure load reports nothing

    TAttManager manager;
    LoadDefault(manager);
    manager.Compose();
    EXPECT_EQ(FileBytes(bmp), manager.Composite->ToBmp());

    // PNG: the same pixels.
    const std::string png = Out.File("creature.png");
    ASSERT_EQ(RunTool(DefaultSet() << "-o" << QString::fromStdString(png)).Status, 0);
    QImage image(QString::fromStdString(png));
    ASSERT_EQ(image.width(), manager.Composite->Width());
    ASSERT_EQ(image.height(), manager.Composite->Height());
    int mismatches = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            const std::uint32_t colour = qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16);
            mismatches += colour != manager.Composite->GetPixel(x, y);
        }
    EXPECT_EQ(mismatches, 0);
}

// Each row: the tool's options and the same view set on the manager.
struct TViewCase {
    const char* Name;
    QStringList Options;
    std::function<void(TAttManager&)> Set;
};

TEST_F(AttTool, RenderViewOptionsMatchTheManager)
{
    const std::vector<TViewCase> cases{
        {"pose and emotion",
         {"--pose", "352301230123012", "--emotion", "1"},
         [](TAttManager& m) { m.PoseString = "352301230123012", m.Emotion = 1; }},
        {"asleep, facing the camera",
         {"--pose", "100000000000000", "--asleep", "--emotion", "0"},
         [](TAttManager& m) { m.PoseString = "100000000000000", m.Awake = false, m.Emotion = 0; }},
        {"hidden parts",
         {"--hide", "acn"},
         [](TAttManager& m) { m.DisplayParts[0] = m.DisplayParts[2] = m.DisplayParts[13] = false; }},
        {"highlight and crosses",
         {"--part", "9", "--hilite", "--spotlite"},
         [](TAttManager& m) { m.CurrentPart = 9, m.Hilite = true, m.SpotLite = true; }},
    };
    for (const TViewCase& c : cases) {
        SCOPED_TRACE(c.Name);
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
        SCOPED_TRACE(zoom);
        const std::string bmp = Out.File("zoomed.bmp");
        const TRun run =
            RunTool(DefaultSet() << "--zoom" << zoom << "--filter" << filter << "-o" << QString::fromStdString(bmp));
        ASSERT_EQ(run.Status, 0) << run.Err;

        TAttManager manager;
        LoadDefault(manager);
        manager.Compose();
        const double scale = std::atoi(zoom) * 0.01;
        TBitmap expected;
        expected.SetHeight(static_cast<int>(std::nearbyint(manager.Composite->Height() * scale)));
        expected.SetWidth(static_cast<int>(std::nearbyint(manager.Composite->Width() * scale)));
        ResampleBitmap(*manager.Composite, expected, FilterTable[row].Kernel, FilterTable[row].Support);
        EXPECT_EQ(expected.PixelFormat(), TPixelFormat::pf24bit);
        EXPECT_EQ(FileBytes(bmp), expected.ToBmp());
    }
}

TEST_F(AttTool, RenderOfACascadedSetListsTheKeysThatDiffer)
{
    const std::string bmp = Out.File("partial.bmp");
    const TRun run = RunTool(SetArguments("1", "female", "4", "b") << "-o" << QString::fromStdString(bmp));
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_TRUE(std::filesystem::exists(bmp));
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
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 9; ++x)
            source.SetPixel(x, y, (x * 28) | ((y * 50) << 8) | (((x * y * 7) & 0xFF) << 16));
    const std::string bmpIn = Out.File("in.bmp"), pngIn = Out.File("in.png");
    source.SaveToFile(bmpIn);
    QImage png(9, 6, QImage::Format_RGB888);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 9; ++x) {
            const std::uint32_t c = source.GetPixel(x, y);
            png.setPixel(x, y, qRgb(c & 0xFF, (c >> 8) & 0xFF, c >> 16));
        }
    ASSERT_TRUE(png.save(QString::fromStdString(pngIn)));

    TBitmap expected;
    expected.SetHeight(4);
    expected.SetWidth(20);
    TBitmap copy;
    copy.Assign(source);
    ResampleBitmap(copy, expected, FilterTable[3].Kernel, FilterTable[3].Support);
    for (const std::string& in : {bmpIn, pngIn}) {
        SCOPED_TRACE(in);
        const std::string out = Out.File("out.bmp");
        const TRun run = RunTool({"resample", "--filter", "bell", "--size", "20x4", QString::fromStdString(in),
                                  QString::fromStdString(out)});
        ASSERT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(FileBytes(out), expected.ToBmp());
    }
}

struct TErrorCase {
    const char* Name;
    QStringList Arguments;
    int Status;
    std::vector<const char*> Messages; // each must appear on standard error
};

TEST_F(AttTool, WrongArgumentsAndFailedLoadsWriteNothing)
{
    const QString out = QString::fromStdString(Out.File("never.bmp"));
    const QString missing = QString::fromStdString(Out.File("missing/"));
    const QString att = QString::fromStdString(Dir->Path() + "att/");
    const QString key[] = {"--species", "0", "--sex", "female", "--stage", "3", "--variant", "j"};
    const QStringList keyArgs(std::begin(key), std::end(key));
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
    for (const TErrorCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TRun run = RunTool(c.Arguments);
        EXPECT_EQ(run.Status, c.Status) << run.Err;
        for (const char* message : c.Messages)
            EXPECT_NE(run.Err.find(message), std::string::npos) << message << "\nin:\n" << run.Err;
        EXPECT_FALSE(std::filesystem::exists(out.toStdString()));
    }
}

} // namespace
