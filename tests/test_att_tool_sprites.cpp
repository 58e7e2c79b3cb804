// att-tool sprites export and import: round trips over the whole demo set in both
// pixel forms, the colours of what an author paints, the part counts, and every bad
// input refused with nothing written.
#include "partset/AttWriter.h"
#include "partset/Parts.h"
#include "platform/Exception.h"
#include "platform/Files.h"
#include "sprites/S16Writer.h"
#include "tests/DemoSetTest.h"
#include "tests/support/ReadOnlyFolder.h"
#include "tests/support/TempDir.h"
#include "tools/SpriteFiles.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

struct TRun {
    int Status = -1;
    std::string Out, Err;
};

TRun RunTool(const QStringList& arguments)
{
    QProcess process;
    process.start(ATT_TOOL_PATH, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    // CR LF on Windows; the checks read '\n'.
    return {process.exitCode(), QString(process.readAllStandardOutput()).remove('\r').toStdString(),
            QString(process.readAllStandardError()).remove('\r').toStdString()};
}

QString Q(const std::string& path)
{
    return QString::fromStdString(path);
}

std::vector<std::string> DemoS16Files(const std::string& folder)
{
    std::vector<std::string> files;
    for (const std::string& name : FileNames(folder))
        if (name.ends_with(".s16"))
            files.push_back(folder + name);
    return files;
}

// The picture grid of a test: each character one pixel.
QImage Picture(const std::vector<std::string>& rows, const std::map<char, QRgb>& colours)
{
    QImage image(int(rows[0].size()), int(rows.size()), QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, colours.at(rows[std::size_t(y)][std::size_t(x)]));
    return image;
}

class SpritesCommands : public TDemoSetTest {
  protected:
    TTempDir Out;
};

// A copy of the demo set's folders to import over, and the options that name its
// start-up combination (43j) or another variant of it.
struct TSetCopy {
    std::string Att, S16;
    QStringList Options(char variant) const
    {
        return {"--att-folder", Q(Att),   "--s16-folder", Q(S16), "--species", "0",
                "--sex",        "female", "--stage",      "3",    "--variant", QString(QChar(variant))};
    }
};
TSetCopy CopyOfDemoSet(const std::string& demo, const std::string& into)
{
    const TSetCopy set{into + "att/", into + "s16/"};
    CopyFolderFiles(demo + "att", set.Att);
    CopyFolderFiles(demo + "s16", set.S16);
    return set;
}

// Writes a sprite as the PNG frame the export would write.
void WriteFrame(const TS16Sprite& sprite, const std::string& path)
{
    const TRgbaFrame frame = FrameOfSprite(sprite, false);
    QImage image(frame.Width, frame.Height, QImage::Format_ARGB32);
    for (int y = 0; y < frame.Height; ++y)
        for (int x = 0; x < frame.Width; ++x)
            image.setPixel(x, y, frame.Pixels[std::size_t(y * frame.Width + x)]);
    ASSERT_TRUE(image.save(Q(path), "PNG"));
}

// The limb of sprite drawn factor times longer along the line from its root link
// to its next link, the root link's pixel staying where it was and the canvas
// growing to hold the rest; points become the points the stretch carries them to
// (the truth an import's carried points are held to).
TS16Sprite Longer(const TS16Sprite& sprite, std::array<TAttPoint, 2>& points, double factor)
{
    const double rx = points[0].X + 0.5, ry = points[0].Y + 0.5;
    double ux = points[1].X - points[0].X, uy = points[1].Y - points[0].Y;
    const double length = std::hypot(ux, uy);
    if (length == 0)
        return sprite;
    ux /= length, uy /= length;
    const auto stretch = [&](double x, double y, double k) {
        const double along = (x - rx) * ux + (y - ry) * uy;
        return std::pair{x + (k - 1) * along * ux, y + (k - 1) * along * uy};
    };
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (auto [cx, cy] :
         {std::pair{0.0, 0.0}, std::pair{double(sprite.Width), 0.0}, std::pair{0.0, double(sprite.Height)},
          std::pair{double(sprite.Width), double(sprite.Height)}}) {
        const auto [x, y] = stretch(cx, cy, factor);
        minX = std::min(minX, x), minY = std::min(minY, y), maxX = std::max(maxX, x), maxY = std::max(maxY, y);
    }
    const int offX = int(std::ceil(-minX)), offY = int(std::ceil(-minY));
    TS16Sprite longer;
    longer.SetWidth(std::uint16_t(std::ceil(maxX) + offX));
    longer.SetHeight(std::uint16_t(std::ceil(maxY) + offY));
    for (int y = 0; y < longer.Height; ++y)
        for (int x = 0; x < longer.Width; ++x) {
            const auto [sx, sy] = stretch(x + 0.5 - offX, y + 0.5 - offY, 1 / factor);
            const int px = int(std::floor(sx)), py = int(std::floor(sy));
            if (px >= 0 && py >= 0 && px < sprite.Width && py < sprite.Height)
                longer.Pixels[std::size_t(y * longer.Width + x)] = sprite.Pixels[std::size_t(py * sprite.Width + px)];
        }
    for (TAttPoint& p : points) {
        const auto [x, y] = stretch(p.X + 0.5, p.Y + 0.5, factor);
        p = {int(std::lround(x - 0.5)) + offX, int(std::lround(y - 0.5)) + offY};
    }
    return longer;
}

} // namespace

// Export then import gives every demo file back byte for byte, as a folder of frames
// and as a sheet, in the 5-6-5 form the demo set has and in the 5-5-5 form. The
// demo files' names carry their part, so every import checks the part's count too.
TEST_F(SpritesCommands, ExportThenImportGivesEveryDemoFileBackInBothForms)
{
    const std::vector<std::string> files = DemoS16Files(Dir->Path() + "s16/");
    ASSERT_EQ(files.size(), 96u);
    int checked = 0;
    for (const std::string& path : files) {
        const std::string name = std::filesystem::path(path).filename().string();
        SCOPED_TRACE(name);
        TS16File file;
        file.LoadFromFile(path);
        ASSERT_FALSE(file.Is555);
        // The 5-5-5 form of the same sprites, through the writer.
        file.SetFormat(true);
        const std::string form555 = Out.File("555-" + name);
        for (const auto& [source, is555] : {std::pair{path, false}, std::pair{form555, true}}) {
            Out.Empty();
            if (is555)
                WriteS16(form555, LayoutOf(file));
            // Alternate the two ways out, so that each form meets both over the set.
            const bool sheet = (checked++ % 2 == 0);
            const std::string exported = sheet ? Out.File("sheet.png") : Out.File("frames");
            ExportSprites(source, exported, sheet ? 20 : 0);
            const std::string again = Out.File(name);
            TImportOptions options;
            options.Is555 = is555;
            ImportSprites({sheet ? Out.File("sheet.json") : exported}, again, options);
            ASSERT_EQ(ReadFileBytes(again), ReadFileBytes(source)) << (sheet ? "sheet" : "folder");
        }
    }
}

// Through the command, the way an author runs it: frames in the order given, the
// transparent and the black pixels, then exported back as the editor shows them. A
// picture without alpha (a 24-bit BMP, a PNG without alpha) is drawn on black, as
// S16 art is: its black is transparent; in a picture with alpha, alpha says so.
TEST_F(SpritesCommands, ImportThenExportGivesThePaintedPixelsAfterRounding)
{
    const std::map<char, QRgb> colours{
        {'.', qRgba(0, 0, 0, 0)},     {'h', qRgba(250, 250, 250, 127)}, // alpha below half: transparent
        {'R', qRgba(255, 0, 0, 128)}, {'K', qRgb(0, 0, 0)},             // half alpha counts as opaque
        {'g', qRgb(100, 101, 102)},   {'d', qRgb(4, 0, 0)},             // rounds to black, stays red
    };
    // A PNG with alpha, a BMP and a PNG of 24-bit pixels, both drawn on black.
    const std::vector<std::vector<std::string>> frames{{"R.K", "hgd"}, {"KK", "gR", "dg"}, {"KgK", "KKd"}};
    const char* const names[] = {"paint0.png", "paint1.bmp", "paint2.png"};
    QStringList inputs;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        inputs << Q(Out.File(names[i]));
        QImage picture = Picture(frames[i], colours);
        if (i == 2)
            picture = picture.convertToFormat(QImage::Format_RGB32);
        ASSERT_TRUE(picture.save(inputs.last(), i == 1 ? "BMP" : "PNG"));
        ASSERT_EQ(QImage(inputs.last()).hasAlphaChannel(), i == 0) << names[i];
    }
    const std::string s16 = Out.File("painted.s16");
    const TRun run = RunTool(QStringList{"sprites", "import"} << inputs << "-o" << Q(s16));
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, "Wrote " + s16 +
                           ": 3 sprites in the 5-6-5 form\nTransparent: alpha below half in 1 sprite; black in 2 "
                           "sprites, from pictures without alpha (the first: " +
                           inputs[1].toStdString() + ")\n");
    EXPECT_EQ(run.Err, "2 opaque pixels would have come out black, which is transparent in a sprite, and took the "
                       "nearest colour that shows; the first: sprite 0 (" +
                           inputs[0].toStdString() + ") at 2, 0\n");

    const TRun exported = RunTool({"sprites", "export", Q(s16), "-o", Q(Out.File("back"))});
    ASSERT_EQ(exported.Status, 0) << exported.Err;
    const std::string back = Out.File("back") + PathSeparator;
    EXPECT_EQ(exported.Out, "Wrote 3 files: " + back + "0.png to " + back + "2.png\n");
    // Each colour at its nearest 5-6-5 level as the editor widens it; in the picture
    // with alpha, black one green step up and the dark red one red step up; in the
    // pictures without, both transparent.
    const std::map<char, QRgb> shown{{'.', qRgba(0, 0, 0, 0)},
                                     {'R', qRgb(255, 0, 0)},
                                     {'K', qRgb(0, 4, 0)},
                                     {'g', qRgb(99, 101, 99)},
                                     {'d', qRgb(8, 0, 0)}};
    const std::vector<std::vector<std::string>> expected{{"R.K", ".gd"}, {"..", "gR", ".g"}, {".g.", "..."}};
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const QImage got = QImage(Q(back + std::to_string(i) + ".png")).convertToFormat(QImage::Format_ARGB32);
        const QImage want = Picture(expected[i], shown);
        std::string gotText, wantText;
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width(); ++x) {
                gotText += QColor::fromRgba(got.pixel(x, y)).name(QColor::HexArgb).toStdString() + " ";
                wantText += QColor::fromRgba(want.pixel(x, y)).name(QColor::HexArgb).toStdString() + " ";
            }
        EXPECT_EQ(gotText, wantText) << "frame " << i;
    }
}

// A sheet comes back in the form its JSON names; a form asked for wins, with a
// note when it is not the sheet's.
TEST_F(SpritesCommands, ASheetComesBackInThePixelFormItNames)
{
    TS16File file;
    file.LoadFromFile(Dir->Path() + "s16/c43j.s16");
    file.SetFormat(true);
    const std::string form555 = Out.File("c43j.s16");
    WriteS16(form555, LayoutOf(file));
    const std::string sheet = Out.File("thigh.png"), json = Out.File("thigh.json");
    ASSERT_EQ(RunTool({"sprites", "export", Q(form555), "-o", Q(sheet)}).Status, 0);

    const TRun named = RunTool({"sprites", "import", Q(json), "-o", Q(Out.File("named.s16"))});
    ASSERT_EQ(named.Status, 0) << named.Err;
    EXPECT_NE(named.Out.find("in the 5-5-5 form"), std::string::npos) << named.Out;
    EXPECT_EQ(named.Err, "");
    EXPECT_TRUE(ReadFileBytes(Out.File("named.s16")) == ReadFileBytes(form555));

    const TRun asked = RunTool({"sprites", "import", Q(json), "-o", Q(Out.File("asked.s16")), "--565"});
    ASSERT_EQ(asked.Status, 0) << asked.Err;
    EXPECT_EQ(asked.Err, "note: " + json + " names the 5-5-5 form; the file is written in the 5-6-5 form asked for\n");
    TS16File asked565;
    asked565.LoadFromFile(Out.File("asked.s16"));
    EXPECT_FALSE(asked565.Is555);
    const TRun same = RunTool({"sprites", "import", Q(json), "-o", Q(Out.File("same.s16")), "--555"});
    EXPECT_EQ(same.Err, "") << "no note where the two agree";

    // A form the JSON cannot mean is refused.
    QJsonObject document = QJsonDocument::fromJson(Q(ReadFileBytes(json)).toUtf8()).object();
    QJsonObject meta = document["meta"].toObject();
    meta["pixelForm"] = "444";
    document["meta"] = meta;
    WriteFileBytes(json, QJsonDocument(document).toJson().toStdString());
    const TRun wrong = RunTool({"sprites", "import", Q(json), "-o", Q(Out.File("wrong.s16"))});
    EXPECT_EQ(wrong.Status, 1);
    EXPECT_NE(wrong.Err.find(json + ": \"meta\": \"pixelForm\" must be \"555\" or \"565\""), std::string::npos)
        << wrong.Err;
}

TEST_F(SpritesCommands, APartsFileNeedsItsCountAndLikeWarnsOfOtherSizes)
{
    const std::string thigh = Dir->Path() + "s16/c43j.s16";
    const std::string frames = Out.File("frames");
    ASSERT_EQ(RunTool({"sprites", "export", Q(thigh), "-o", Q(frames)}).Status, 0);
    // A longer thigh in slot 4.
    QImage longer(Q(frames + "/4.png"));
    longer = longer.copy(0, 0, longer.width(), longer.height() + 3);
    ASSERT_TRUE(longer.save(Q(frames + "/4.png")));
    const TRun like = RunTool({"sprites", "import", Q(frames), "-o", Q(Out.File("c43k.s16")), "--like", Q(thigh)});
    EXPECT_EQ(like.Status, 0) << like.Err;
    TS16File original;
    original.LoadFromFile(thigh);
    const TS16Sprite& four = original.GetSprite(4);
    EXPECT_EQ(like.Err, "warning: sprite 4 (" + frames + PathSeparator + "4.png) is " + std::to_string(four.Width) +
                            " x " + std::to_string(four.Height + 3) + " pixels; in " + thigh + " it is " +
                            std::to_string(four.Width) + " x " + std::to_string(four.Height) + "\n");

    // Ten frames are no head, by the output's name or by --part; nine no thigh.
    std::filesystem::remove(frames + "/9.png");
    const std::vector<std::pair<QStringList, std::string>> refused{
        {{Q(frames + "/0.png"), "-o", Q(Out.File("a43k.s16"))}, "a43k.s16: a Head file needs 120 sprites"},
        {{Q(frames), "-o", Q(Out.File("new.s16")), "--part", "a"}, "new.s16: a Head file needs 120 sprites"},
        {{Q(frames), "-o", Q(Out.File("c43m.s16"))},
         "a Left Thigh file needs 10 sprites (one for each pose slot), "
         "not 9"}};
    for (const auto& [arguments, message] : refused) {
        const TRun run = RunTool(QStringList{"sprites", "import"} << arguments);
        EXPECT_EQ(run.Status, 1);
        EXPECT_NE(run.Err.find(message), std::string::npos) << run.Err;
    }
    // Any count where the name is no part key and no --part is given.
    EXPECT_EQ(RunTool({"sprites", "import", Q(frames), "-o", Q(Out.File("nine.s16"))}).Status, 0);
    for (const char* never : {"a43k.s16", "new.s16", "c43m.s16"})
        EXPECT_FALSE(std::filesystem::exists(Out.File(never))) << never;
}

struct TBadInput {
    const char* Name;
    QStringList Arguments;
    int Status;
    std::string Message;
};

// Every bad input: a clear error naming the file, a non-zero status, and nothing
// written: the file already at the output keeps its bytes, no folder is made and no
// temporary file stays.
TEST_F(SpritesCommands, EveryBadInputIsRefusedAndWritesNothing)
{
    const std::string in = Out.Path() + "in/", out = Out.Path() + "out/";
    std::filesystem::create_directories(in);
    std::filesystem::create_directories(out);
    const std::string head = Dir->Path() + "s16/a43j.s16";
    const std::string target = out + "made.s16";
    const TS16FileLayout kept{1, {FlatSprite(1, 1, 0xFFFF)}};
    WriteS16(target, kept);

    const auto frame = [&](const std::string& name, int w, int h) {
        QImage image(w, h, QImage::Format_ARGB32);
        image.fill(qRgb(9, 9, 9));
        EXPECT_TRUE(image.save(Q(in + name)));
        return Q(in + name);
    };
    const QString good = frame("good.png", 2, 2), wide = frame("wide.png", 65536, 1);
    WriteFileBytes(in + "text.png", "not a picture");
    WriteFileBytes(in + "gif.png", "GIF89a\x01\x00\x01\x00\x00\x00\x00;");
    // A sheet picture of 4 x 2 and JSON that does not fit it, one way or another.
    frame("sheet.png", 4, 2);
    const auto sheet = [&](const std::string& name, const std::string& json) {
        WriteFileBytes(in + name, json);
        return Q(in + name);
    };
    const std::string meta = R"("meta": {"image": "sheet.png", "size": {"w": 4, "h": 2}})";
    std::string many = R"({"frames": [)";
    for (int i = 0; i <= MaxSpriteCount; ++i)
        many += std::string(i ? "," : "") + R"({"frame": {"x": 0, "y": 0, "w": 1, "h": 1}})";
    many += "], " + meta + "}";
    // A folder whose frames skip one, and one with a frame not named by its index.
    std::filesystem::create_directories(in + "gap");
    std::filesystem::copy(good.toStdString(), in + "gap/0.png");
    std::filesystem::copy(good.toStdString(), in + "gap/2.png");
    std::filesystem::create_directories(in + "named");
    std::filesystem::copy(good.toStdString(), in + "named/walk.png");
    // Two files for frame 0, and a folder with no frames at all.
    std::filesystem::create_directories(in + "twice");
    std::filesystem::copy(good.toStdString(), in + "twice/0.png");
    std::filesystem::copy(good.toStdString(), in + "twice/00.bmp");
    std::filesystem::create_directories(in + "bare");
    WriteFileBytes(in + "bare/notes.txt", "no frames here");
    // A sheet's JSON past the size read, refused before it is parsed.
    WriteFileBytes(in + "huge.json", std::string(std::size_t(MaxSheetJsonBytes) + 1, ' '));
    // A file with a sprite of no pixels cannot become single pictures.
    const std::string empty = in + "empty.s16";
    WriteS16(empty, TS16FileLayout{1, {FlatSprite(2, 2, 1), FlatSprite(0, 3, 0)}});
    // A folder with frames an export of a shorter file would not write.
    std::filesystem::create_directories(out + "stale");
    std::filesystem::copy(good.toStdString(), out + "stale/120.png");

    const QString o = Q(target);
    const std::vector<TBadInput> cases{
        {"no frames", {"import", "-o", o}, 2, "sprites import needs at least one picture"},
        {"no output", {"import", good}, 2, "--output is required"},
        {"output not S16", {"import", good, "-o", Q(out + "x.png")}, 2, "-o must name a .s16 file"},
        {"part letter", {"import", good, "-o", o, "--part", "q"}, 2, "--part must be one part letter a-n"},
        {"missing frame", {"import", Q(in + "none.png"), "-o", o}, 1, "Cannot read the picture " + in + "none.png"},
        {"not a picture", {"import", Q(in + "text.png"), "-o", o}, 1, "Cannot read the picture " + in + "text.png"},
        {"another format", {"import", Q(in + "gif.png"), "-o", o}, 1, in + "gif.png: not a PNG or BMP file"},
        {"too wide",
         {"import", good, wide, "-o", o},
         1,
         in + "wide.png is 65536 x 1 pixels; a sprite is at most 65535"},
        {"folder with a gap", {"import", Q(in + "gap"), "-o", o}, 1, "has no frame 1"},
        {"frame not named by index",
         {"import", Q(in + "named"), "-o", o},
         1,
         "walk.png is not named by its sprite index"},
        {"two files for one frame",
         {"import", Q(in + "twice"), "-o", o},
         1,
         in + "twice" + PathSeparator + "00.bmp and " + in + "twice" + PathSeparator + "0.png are both frame 0"},
        {"folder without frames",
         {"import", Q(in + "bare"), "-o", o},
         1,
         "the folder " + in + "bare holds no PNG or BMP frames"},
        {"sheet description too large",
         {"import", Q(in + "huge.json"), "-o", o},
         1,
         "The sheet description " + in + "huge.json is larger than 16 MiB"},
        {"output folder missing",
         {"import", good, "-o", Q(out + "none/made.s16")},
         1,
         "Unable to write file " + out + "none/made.s16"},
        {"sheet among frames", {"import", good, sheet("a.json", "{}"), "-o", o}, 1, "imported alone"},
        {"not JSON", {"import", sheet("b.json", "{\"frames\": [}"), "-o", o}, 1, in + "b.json: not JSON"},
        {"no frames list", {"import", sheet("c.json", "[1, 2]"), "-o", o}, 1, in + "c.json: no \"frames\" list"},
        {"frame outside",
         {"import", sheet("d.json", R"({"frames": [{"frame": {"x": 3, "y": 0, "w": 2, "h": 2}}], )" + meta + "}"), "-o",
          o},
         1,
         in + "d.json: sprite 0 (x 3, y 0, 2 x 2) reaches outside " + in + "sheet.png (4 x 2)"},
        {"size that is not the picture's",
         {"import",
          sheet(
              "e.json",
              R"({"frames": [{"frame": {"x": 0, "y": 0, "w": 1, "h": 1}}], "meta": {"image": "sheet.png", "size": {"w": 5, "h": 2}}})"),
          "-o", o},
         1,
         "gives its picture's size as 5 x 2, but " + in + "sheet.png is 4 x 2"},
        {"negative place",
         {"import", sheet("f.json", R"({"frames": [{"frame": {"x": -1, "y": 0, "w": 1, "h": 1}}]})"), "-o", o},
         1,
         in + "f.json: frame 0: \"frame\" needs x, y, w and h as whole numbers"},
        {"index twice",
         {"import",
          sheet(
              "g.json",
              R"({"frames": [{"index": 0, "frame": {"x": 0, "y": 0, "w": 1, "h": 1}}, {"index": 0, "frame": {"x": 1, "y": 0, "w": 1, "h": 1}}]})"),
          "-o", o},
         1,
         "two frames have index 0"},
        {"no frames", {"import", sheet("i.json", R"({"frames": {}})"), "-o", o}, 1, in + "i.json lists no frames"},
        {"rotated",
         {"import", sheet("h.json", R"({"frames": [{"rotated": true, "frame": {"x": 0, "y": 0, "w": 1, "h": 1}}]})"),
          "-o", o},
         1,
         "frame 0 is rotated"},
        {"missing sheet picture",
         {"import", sheet("lost.json", R"({"frames": [{"frame": {"x": 0, "y": 0, "w": 1, "h": 1}}]})"), "-o", o},
         1,
         "Cannot read the picture " + in + "lost.png"},
        {"more than 65535 frames",
         {"import", sheet("many.json", many), "-o", o},
         1,
         "65536 frames; an S16 file holds at most 65535"},
        {"part count", {"import", good, "-o", Q(out + "c00a.s16")}, 1, "a Left Thigh file needs 10 sprites"},
        {"like that is missing",
         {"import", good, "-o", Q(out + "x.s16"), "--like", Q(in + "none.s16")},
         1,
         "Unable to open file " + in + "none.s16"},
        {"export: no file", {"export", "-o", Q(out + "frames")}, 2, "sprites export takes one S16 file"},
        {"export: columns of a folder",
         {"export", Q(head), "-o", Q(out + "frames"), "--columns", "3"},
         2,
         "--columns is for a sheet"},
        {"export: missing file",
         {"export", Q(in + "none.s16"), "-o", Q(out + "frames")},
         1,
         "Unable to open file " + in + "none.s16"},
        {"export: damaged file",
         {"export", Q(in + "text.png"), "-o", Q(out + "frames")},
         1,
         in + "text.png: Read beyond end of file"},
        {"export: output is a file", {"export", Q(head), "-o", o}, 1, target + " is not a folder"},
        {"export: sprite of no pixels",
         {"export", Q(empty), "-o", Q(out + "frames")},
         1,
         "sprite 1 of " + empty + " is 0 x 3 pixels"},
        {"export: a folder with other frames",
         {"export", Q(head), "-o", Q(out + "stale")},
         1,
         out + "stale" + PathSeparator + "120.png is a frame this file does not have"},
    };
    // More frames than a file holds are refused by their count, before any is read
    // (here, none exists).
    try {
        ImportSprites(std::vector<std::string>(MaxSpriteCount + 1, in + "none.png"), target, {});
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "65536 frames for " + target + "; an S16 file holds at most 65535");
    }
    std::vector<std::string> before = FileNames(out);
    for (const TBadInput& c : cases) {
        SCOPED_TRACE(c.Name);
        const TRun run = RunTool(QStringList{"sprites"} << c.Arguments);
        EXPECT_EQ(run.Status, c.Status) << run.Err;
        EXPECT_NE(run.Err.find(c.Message), std::string::npos) << c.Message << "\nin:\n" << run.Err;
        EXPECT_EQ(FileNames(out), before);
        EXPECT_EQ(FileNames(out + "stale"), std::vector<std::string>{"120.png"});
        EXPECT_EQ(ReadFileBytes(target), BuildS16(kept));
    }
}

// A folder that refuses new files: the import fails naming the file and leaves
// nothing there.
TEST_F(SpritesCommands, AnOutputFolderThatCannotBeWrittenFailsTheImport)
{
    const std::string folder = Out.File("locked");
    std::filesystem::create_directories(folder);
    QImage frame(2, 2, QImage::Format_ARGB32);
    frame.fill(qRgb(9, 9, 9));
    ASSERT_TRUE(frame.save(Q(Out.File("0.png"))));
    const TReadOnlyFolder locked(folder);
    if (!locked.Active())
        GTEST_SKIP() << "the folder takes new files here";
    const std::string target = folder + "/made.s16";
    const TRun run = RunTool({"sprites", "import", Q(Out.File("0.png")), "-o", Q(target)});
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find(target), std::string::npos) << run.Err;
    EXPECT_TRUE(FileNames(folder).empty());
}

// The frames an export overwrites are no stale frames, whatever the case of their
// names where the file system ignores it; the paths it names use the system's
// separator.
// A folder of parts to paint is one export a part: new-art/c/ is made with
// new-art/ when neither is there yet.
TEST_F(SpritesCommands, AnExportMakesTheFoldersMissingOnItsWay)
{
    const std::string thigh = Dir->Path() + "s16/c43j.s16";
    const std::string frames = Out.File("new-art") + "/c/";
    const TRun run = RunTool({"sprites", "export", Q(thigh), "-o", Q(frames)});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(FileNames(frames).size(), 10u);
}

TEST_F(SpritesCommands, AnExportOverwritesItsOwnFramesWhateverTheirCase)
{
    const std::string thigh = Dir->Path() + "s16/c43j.s16";
    const std::string frames = Out.File("frames");
    std::filesystem::create_directories(frames);
    WriteFileBytes(frames + "/0.PNG", "an older frame 0");
    const TRun run = RunTool({"sprites", "export", Q(thigh), "-o", Q(frames)});
    if (FileNamesIgnoreCase) {
        ASSERT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(run.Out,
                  "Wrote 10 files: " + frames + PathSeparator + "0.png to " + frames + PathSeparator + "9.png\n");
        EXPECT_EQ(FileNames(frames).size(), 10u);
    } else {
        // Here 0.PNG stays beside the new 0.png, and an import would take both.
        EXPECT_EQ(run.Status, 1);
        EXPECT_NE(run.Err.find(frames + PathSeparator + "0.PNG is a frame this file does not have"), std::string::npos)
            << run.Err;
    }
}

// Every part of a combination exported to a folder named by its letter (the head
// to a sheet) comes back byte for byte over the set's own files, and as another
// variant's files; nothing says the drawings changed.
TEST_F(SpritesCommands, AWholeCombinationExportedPartByPartComesBackByteForByte)
{
    const TSetCopy set = CopyOfDemoSet(Dir->Path(), Out.File("set/"));
    const std::string art = Out.File("new-art");
    std::filesystem::create_directories(art);
    for (int part = 0; part < PartCount; ++part) {
        const std::string source = set.S16 + PartLetter(part) + "43j.s16";
        ASSERT_TRUE(std::filesystem::exists(source)) << source;
        const QStringList to = part == Head ? QStringList{"-o", Q(art + "/a.png"), "--columns", "20"}
                                            : QStringList{"-o", Q(art + "/" + PartLetter(part))};
        ASSERT_EQ(RunTool(QStringList{"sprites", "export", Q(source)} << to).Status, 0) << to.join(" ").toStdString();
    }
    for (char variant : {'j', 'k'}) {
        SCOPED_TRACE(variant);
        const TRun run = RunTool(QStringList{"sprites", "import", Q(art)} << set.Options(variant));
        ASSERT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(run.Err, "");
        for (int part = 0; part < PartCount; ++part) {
            const std::string key = std::string(1, PartLetter(part)) + "43";
            EXPECT_TRUE(ReadFileBytes(set.S16 + key + variant + ".s16") ==
                        ReadFileBytes(Dir->Path() + "s16/" + key + "j.s16"))
                << key << variant;
            EXPECT_NE(run.Out.find("Wrote " + set.S16 + key + variant + ".s16: "), std::string::npos) << run.Out;
        }
    }
}

// A folder that does not hold one thing per part letter is refused, and a part that
// cannot be imported stops every part: nothing is written.
TEST_F(SpritesCommands, AWholeCombinationIsImportedAllOrNothing)
{
    const TSetCopy set = CopyOfDemoSet(Dir->Path(), Out.File("set/"));
    const std::string frames = Out.File("thigh");
    ASSERT_EQ(RunTool({"sprites", "export", Q(set.S16 + "c43j.s16"), "-o", Q(frames)}).Status, 0);
    const auto folder = [&](const std::string& name, const std::vector<std::string>& entries) {
        const std::string path = Out.File(name);
        std::filesystem::create_directories(path);
        for (const std::string& entry : entries)
            if (entry.ends_with(".json"))
                WriteFileBytes(path + "/" + entry, "{}");
            else
                std::filesystem::copy(frames, path + "/" + entry);
        return path;
    };
    const std::string gap = folder("gap", {"c", "d"});
    std::filesystem::remove(gap + "/d/3.png");
    const std::string sep(1, PathSeparator);
    const std::vector<std::tuple<const char*, std::string, std::string>> cases{
        {"no part letter", folder("named", {"c", "thigh"}), "named" + sep + "thigh is not named by a part letter a-n"},
        {"a part twice", folder("twice", {"c", "c.json"}), " are both the Left Thigh"},
        {"no parts", folder("empty", {}), "holds no part's frames"},
        {"a part that fails", gap, "has no frame 3"},
    };
    const std::vector<std::string> before = FileNames(set.S16);
    for (const auto& [name, path, message] : cases) {
        SCOPED_TRACE(name);
        const TRun run = RunTool(QStringList{"sprites", "import", Q(path)} << set.Options('k'));
        EXPECT_EQ(run.Status, 1);
        EXPECT_NE(run.Err.find(message), std::string::npos) << run.Err;
        EXPECT_EQ(FileNames(set.S16), before);
    }
    const TRun withOutput =
        RunTool(QStringList{"sprites", "import", Q(gap), "-o", Q(Out.File("x.s16"))} << set.Options('k'));
    EXPECT_EQ(withOutput.Status, 2);
    EXPECT_NE(withOutput.Err.find("--output is for one S16 file"), std::string::npos) << withOutput.Err;
}

// Both thighs painted 1.4 times longer over points placed on the old drawings:
// the import names each part whose points no longer fit; with --carry-points their
// ATT files take the points carried to the new drawings, each within a pixel of
// where the stretch took them.
TEST_F(SpritesCommands, PointsOnReplacedDrawingsAreNamedOrCarried)
{
    const TSetCopy set = CopyOfDemoSet(Dir->Path(), Out.File("set/"));
    TDemoPartSet truth = DrawDemoPartSet(4, 3, 'j');
    const std::string art = Out.File("longer");
    for (int part : {LeftThigh, RightThigh}) {
        const std::string folder = art + "/" + PartLetter(part);
        std::filesystem::create_directories(folder);
        for (int slot = 0; slot < PoseSlotCount; ++slot)
            WriteFrame(Longer(truth.Sprites[std::size_t(part)][std::size_t(slot)],
                              truth.PartPoints[std::size_t(part)][std::size_t(slot)], 1.4),
                       folder + "/" + std::to_string(slot) + ".png");
    }
    const std::string leftAtt = set.Att + PartLetter(LeftThigh) + "43j.att";
    const std::string rightAtt = set.Att + PartLetter(RightThigh) + "43j.att";
    const std::string leftBefore = ReadFileBytes(leftAtt), rightBefore = ReadFileBytes(rightAtt);

    const TRun named = RunTool(QStringList{"sprites", "import", Q(art)} << set.Options('j'));
    ASSERT_EQ(named.Status, 0) << named.Err;
    for (const auto& [part, att] : {std::pair{"Left Thigh", leftAtt}, std::pair{"Right Thigh", rightAtt}})
        EXPECT_NE(named.Err.find(std::string("warning: the ") + part + " drawings changed; its points in " + att +
                                 " were placed on the old drawings (--carry-points carries them to the new ones)"),
                  std::string::npos)
            << named.Err;
    EXPECT_EQ(ReadFileBytes(leftAtt), leftBefore);
    EXPECT_EQ(ReadFileBytes(rightAtt), rightBefore);

    // Again over the old drawings, carrying the points.
    for (int part : {LeftThigh, RightThigh}) {
        const std::string name = PartLetter(part) + std::string("43j.s16");
        CopyFileBytes(Dir->Path() + "s16/" + name, set.S16 + name);
    }
    const TRun carried = RunTool(QStringList{"sprites", "import", Q(art), "--carry-points"} << set.Options('j'));
    ASSERT_EQ(carried.Status, 0) << carried.Err;
    EXPECT_EQ(carried.Err, "");
    EXPECT_NE(carried.Out.find("Carried the Left Thigh points to the new drawings in " + leftAtt), std::string::npos)
        << carried.Out;
    EXPECT_NE(carried.Out.find("Carried the Right Thigh points to the new drawings in " + rightAtt), std::string::npos)
        << carried.Out;
    for (int part : {LeftThigh, RightThigh}) {
        TBodyPoints body{};
        TPartPoints parts{};
        ReadAttFileAt(set.Att + PartLetter(part) + "43j.att", part, body, parts[std::size_t(part)]);
        for (int slot = 0; slot < PoseSlotCount; ++slot)
            for (int link = 0; link < 2; ++link) {
                const TAttPoint got = parts[std::size_t(part)][std::size_t(slot)][std::size_t(link)];
                const TAttPoint want = truth.PartPoints[std::size_t(part)][std::size_t(slot)][std::size_t(link)];
                EXPECT_LE(std::max(std::abs(got.X - want.X), std::abs(got.Y - want.Y)), 1)
                    << PartNames[std::size_t(part)] << " slot " << slot << " link " << link << ": (" << got.X << ", "
                    << got.Y << ") for (" << want.X << ", " << want.Y << ")";
            }
    }
}

// One part's file imported over: without the points' folder the import can only
// say that the drawings changed; with it and --carry-points the ATT file of the
// output's key takes the carried points, and only the slot the new art changed.
TEST_F(SpritesCommands, OneFileImportedOverItsDrawingsCarriesThePointsOfItsKey)
{
    const TSetCopy set = CopyOfDemoSet(Dir->Path(), Out.File("set/"));
    TDemoPartSet truth = DrawDemoPartSet(4, 3, 'j');
    const std::string key = PartLetter(LeftThigh) + std::string("43j");
    const std::string frames = Out.File("thigh"), s16 = set.S16 + key + ".s16", att = set.Att + key + ".att";
    ASSERT_EQ(RunTool({"sprites", "export", Q(s16), "-o", Q(frames)}).Status, 0);
    std::array<TAttPoint, 2> slot4 = truth.PartPoints[LeftThigh][4];
    WriteFrame(Longer(truth.Sprites[LeftThigh][4], slot4, 1.4), frames + "/4.png");

    const TRun unknown = RunTool({"sprites", "import", Q(frames), "-o", Q(s16)});
    ASSERT_EQ(unknown.Status, 0) << unknown.Err;
    EXPECT_EQ(unknown.Err, "warning: the Left Thigh drawings changed (" + s16 +
                               "); points placed on the old drawings no longer fit them (--att-folder and "
                               "--carry-points carry them)\n");
    EXPECT_EQ(RunTool({"sprites", "import", Q(frames), "-o", Q(s16), "--carry-points"}).Status, 2)
        << "--carry-points needs the folder of the points";

    CopyFileBytes(Dir->Path() + "s16/" + key + ".s16", s16);
    const std::string noAtt = Out.File("no-att/");
    std::filesystem::create_directories(noAtt);
    const TRun nothingToCarry =
        RunTool({"sprites", "import", Q(frames), "-o", Q(s16), "--att-folder", Q(noAtt), "--carry-points"});
    EXPECT_EQ(nothingToCarry.Status, 1);
    EXPECT_NE(nothingToCarry.Err.find("Cannot carry the points to the new drawings of " + s16 + ": no ATT file " +
                                      noAtt + key + ".att"),
              std::string::npos)
        << nothingToCarry.Err;
    EXPECT_TRUE(ReadFileBytes(s16) == ReadFileBytes(Dir->Path() + "s16/" + key + ".s16")) << "nothing written";
    const TRun carried =
        RunTool({"sprites", "import", Q(frames), "-o", Q(s16), "--att-folder", Q(set.Att), "--carry-points"});
    ASSERT_EQ(carried.Status, 0) << carried.Err;
    EXPECT_NE(carried.Out.find("Carried the Left Thigh points to the new drawings in " + att), std::string::npos)
        << carried.Out;
    TBodyPoints body{};
    TPartPoints parts{};
    ReadAttFileAt(att, LeftThigh, body, parts[LeftThigh]);
    for (int slot = 0; slot < PoseSlotCount; ++slot)
        for (int link = 0; link < 2; ++link) {
            const TAttPoint got = parts[LeftThigh][std::size_t(slot)][std::size_t(link)];
            const TAttPoint want = slot == 4 ? slot4[std::size_t(link)]
                                             : truth.PartPoints[LeftThigh][std::size_t(slot)][std::size_t(link)];
            EXPECT_LE(std::max(std::abs(got.X - want.X), std::abs(got.Y - want.Y)), slot == 4 ? 1 : 0)
                << "slot " << slot << " link " << link;
        }
}

// Drawings that only moved on their sprites (the canvas grew on the left and the
// top) carry their points by exactly that move.
TEST_F(SpritesCommands, DrawingsThatOnlyMovedTakeTheirPointsAlongExactly)
{
    const TSetCopy set = CopyOfDemoSet(Dir->Path(), Out.File("set/"));
    const std::string key = PartLetter(LeftThigh) + std::string("43j");
    const std::string frames = Out.File("thigh"), s16 = set.S16 + key + ".s16", att = set.Att + key + ".att";
    ASSERT_EQ(RunTool({"sprites", "export", Q(s16), "-o", Q(frames)}).Status, 0);
    for (int slot = 0; slot < PoseSlotCount; ++slot) {
        const QString path = Q(frames + "/" + std::to_string(slot) + ".png");
        const QImage image(path);
        ASSERT_TRUE(image.copy(-3, -2, image.width() + 3, image.height() + 2).save(path));
    }
    const TRun named = RunTool({"sprites", "import", Q(frames), "-o", Q(s16), "--att-folder", Q(set.Att)});
    ASSERT_EQ(named.Status, 0) << named.Err;
    EXPECT_EQ(named.Err, "warning: the Left Thigh drawings moved by 3, 2; its points in " + att +
                             " were placed on the old drawings (--carry-points carries them to the new ones)\n");

    CopyFileBytes(Dir->Path() + "s16/" + key + ".s16", s16);
    const TRun carried =
        RunTool({"sprites", "import", Q(frames), "-o", Q(s16), "--att-folder", Q(set.Att), "--carry-points"});
    ASSERT_EQ(carried.Status, 0) << carried.Err;
    TBodyPoints body{}, oldBody{};
    TPartPoints parts{}, oldParts{};
    ReadAttFileAt(att, LeftThigh, body, parts[LeftThigh]);
    ReadAttFileAt(Dir->Path() + "att/" + key + ".att", LeftThigh, oldBody, oldParts[LeftThigh]);
    for (int slot = 0; slot < PoseSlotCount; ++slot)
        for (int link = 0; link < 2; ++link) {
            const TAttPoint was = oldParts[LeftThigh][std::size_t(slot)][std::size_t(link)];
            EXPECT_EQ(parts[LeftThigh][std::size_t(slot)][std::size_t(link)], (TAttPoint{was.X + 3, was.Y + 2}))
                << "slot " << slot << " link " << link;
        }
}

TEST_F(SpritesCommands, HelpListsTheCommands)
{
    const TRun run = RunTool({"--help"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_NE(run.Out.find("sprites export"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("sprites import"), std::string::npos) << run.Out;
    EXPECT_EQ(RunTool({"sprites", "--help"}).Out, run.Out);
    const TRun bare = RunTool({"sprites"});
    EXPECT_EQ(bare.Status, 2);
    EXPECT_NE(bare.Err.find("sprites needs an action: export or import"), std::string::npos) << bare.Err;
    for (const char* action : {"export", "import"}) {
        const TRun help = RunTool({"sprites", action, "--help"});
        EXPECT_EQ(help.Status, 0);
        EXPECT_EQ(help.Out.rfind(std::string("Usage: att-tool sprites ") + action, 0), 0u) << help.Out;
    }
    // The frame names the export writes, as a head's 120 sprites get them too.
    const TRun exportHelp = RunTool({"sprites", "export", "--help"});
    EXPECT_NE(exportHelp.Out.find("000.png to 119.png"), std::string::npos) << exportHelp.Out;
}
