/*
 * Runs the attachment reader and writer and the sprite loader against real files in a temporary
 * folder. Helpers write a whole part set whose contents follow from a seed; a test then removes or
 * damages files, points a manager at the folder and key with Select, and calls a load or save.
 * Results are compared with the tables the set was written from, or with bytes built separately.
 * The tests of failing loads first load a good set and take a snapshot with StateOf, so that there
 * is old state to lose, and compare it again after the error.
 */
#include "partset/unitAttFiles.h"
#include "platform/Exception.h"

#include "partset/AttWriter.h"
#include "sprites/S16Writer.h"
#include "tests/support/AttSetWriter.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <random>
#include <typeinfo>

// Points print as (X, Y) in failure messages.
static void PrintTo(const TAttPoint& p, std::ostream* os)
{
    *os << '(' << p.X << ", " << p.Y << ')';
}

namespace {

// Parts has a row for the body as well, and RandomTables fills it, but the body's points travel in
// Body. Comparisons of a loaded manager with these tables must therefore leave the body's row of
// Parts out.
struct TTables {
    TBodyPoints Body{};
    TPartPoints Parts{};
};

// Points over the whole 32-bit range, extremes included, mostly small ones.
TTables RandomTables(unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<std::int32_t> any(INT32_MIN, INT32_MAX);
    std::uniform_int_distribution<std::int32_t> small(-300, 300);
    // Three of the eight outcomes give an extreme or a full-range number, the other five a number
    // from -300 to 300. Each call advances the shared generator, and braced initialisers run left
    // to right, so X is drawn before Y and a seed gives the same tables each time within one
    // build.
    auto pick = [&]() -> std::int32_t {
        switch (rng() % 8) {
        case 0: return INT32_MIN;
        case 1: return INT32_MAX;
        case 2: return any(rng);
        default: return small(rng);
        }
    };
    TTables t;
    for (auto& slot : t.Body)
        for (TAttPoint& p : slot)
            p = {pick(), pick()};
    for (auto& part : t.Parts)
        for (auto& slot : part)
            for (TAttPoint& p : slot)
                p = {pick(), pick()};
    return t;
}

// The part of a file name behind the part letter: 6, 3 and 'b' give "63b". Both numbers must be
// single digits for the key to keep its three characters.
std::string Key(int speciesSex, int stage, char variant)
{
    return std::to_string(speciesSex) + std::to_string(stage) + variant;
}

// The first name a search tries for a part, before it falls back to other stages, variants or the
// other sex: the left shin with 1, 2 and 'b' gives "d12b".
std::string OwnKey(int part, int speciesSex, int stage, char variant)
{
    return PartKey(PartLetter(part), speciesSex, stage, variant);
}

// Sets the folders and the key but loads nothing, so tables, sprites and loaded names from an
// earlier load stay in place. The failure tests rely on that when they select a second set. Both
// kinds of file share one folder, told apart by their extension.
void Select(TAttManager& m, const TTempDir& dir, int speciesSex, int stage, char variant)
{
    m.AttFolder = dir.Path();
    m.S16Folder = dir.Path();
    m.SpeciesSex = static_cast<std::uint8_t>(speciesSex);
    m.LifeStage = static_cast<std::uint8_t>(stage);
    m.Variant = variant;
}

// The one pixel value of a part's sprites in a set written with WriteSet; 5-5-5.
std::uint16_t SetPixel(unsigned seed, int part)
{
    // Seed 11 and part 2 give 407 + 202 = 609. The factor 101 keeps the parts of one set apart,
    // and the mask leaves bit 15 clear, which a 5-5-5 pixel does not use for colour.
    return static_cast<std::uint16_t>((seed * 37 + static_cast<unsigned>(part) * 101) & 0x7FFF);
}

// A whole part set of one key: fourteen ATT files and fourteen 5-5-5 S16 files.
TTables WriteSet(const TTempDir& dir, int speciesSex, int stage, char variant, unsigned seed)
{
    // The tables are returned because they are the expected result of loading this set. The
    // sprites need no such return: a test can work out their pixel again from the seed with
    // SetPixel.
    const TTables t = RandomTables(seed);
    WriteAttSet(dir.Path(), Key(speciesSex, stage, variant), t.Body, t.Parts);
    for (int part = 0; part < PartCount; ++part)
        WriteS16(dir.File(OwnKey(part, speciesSex, stage, variant) + ".s16"),
                 TS16FileLayout(0, {FlatSprite(2, 3, SetPixel(seed, part))}));
    return t;
}

std::vector<std::string> AttNames(const std::string& key)
{
    std::vector<std::string> names;
    for (int part = 0; part < PartCount; ++part)
        names.push_back(PartLetter(part) + key + ".att");
    return names;
}

// Everything a load may change.
struct TLoadState {
    // Holds copies of the tables, names and pixels, so a later load cannot alter the snapshot.
    // Files holds plain addresses that are compared but not followed; they show whether the sprite
    // file objects themselves were exchanged, even for equal contents.
    TBodyPoints Body;
    TPartPoints Parts;
    std::array<std::string, PartCount> Att;
    std::array<std::string, PartCount> S16;
    bool Pure;
    std::array<const TS16File*, PartCount> Files;
    std::vector<std::vector<std::uint16_t>> Pixels; // per part: count, 555 flag, all pixels
};

TLoadState StateOf(const TAttManager& m)
{
    // The values must follow the member order of TLoadState. LoadedAtt and LoadedS16 have the same
    // type, so swapping them would still compile.
    TLoadState s{m.BodyPoints, m.PartPoints, m.LoadedAtt, m.LoadedS16, m.Pure, {}, {}};
    for (int part = 0; part < PartCount; ++part) {
        const TS16File& file = *m.SpriteFiles[part];
        s.Files[part] = &file;
        // The count goes in front because the pixels of the sprites are run together: one sprite
        // of six pixels and two of three would otherwise look alike. The flag tells equal numbers
        // in 5-5-5 and 5-6-5 form apart.
        std::vector<std::uint16_t> pixels{static_cast<std::uint16_t>(file.Count()), file.Is555};
        for (const auto& sprite : file.Sprites)
            pixels.insert(pixels.end(), sprite->Pixels.begin(), sprite->Pixels.end());
        s.Pixels.push_back(std::move(pixels));
    }
    return s;
}

void ExpectSameState(const TLoadState& actual, const TLoadState& expected)
{
    EXPECT_EQ(actual.Body, expected.Body);
    EXPECT_EQ(actual.Parts, expected.Parts);
    EXPECT_EQ(actual.Att, expected.Att);
    EXPECT_EQ(actual.S16, expected.S16);
    EXPECT_EQ(actual.Pure, expected.Pure);
    EXPECT_EQ(actual.Files, expected.Files);
    EXPECT_EQ(actual.Pixels, expected.Pixels);
}

// Records the warning boxes the manager shows.
struct TBoxes {
    // The handler keeps a pointer to this object, so the object must stay where it was built and
    // outlive each load that may warn. Declaring it behind the manager, in the same scope, is
    // enough for the tests here.
    explicit TBoxes(TAttManager& m)
    {
        m.OnWarning = [this](const std::string& caption, const std::string& text) {
            Shown.emplace_back(caption, text);
        };
    }
    std::vector<std::pair<std::string, std::string>> Shown;
};

// The numbers differ from slot to slot, so a value read into the wrong slot or coordinate shows:
// slot 4 gives "40 41 42 43", that is the points (40, 41) and (42, 43).
std::string Filler(int slot)
{
    std::string line;
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            line += ' ';
        line += std::to_string(slot * 10 + i);
    }
    return line;
}

// The last line gets the terminator too. A text without a final line end has to be cut by the
// caller.
std::string Join(const std::vector<std::string>& lines, const std::string& end)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + end;
    return text;
}

// Ten CR LF lines: first, then the filler lines of slots 1 to 9.
std::string TenLines(const std::string& first)
{
    // The given text takes the place of slot 0, so a test can vary one line while the other nine
    // stay valid and have known values.
    std::vector<std::string> lines{first};
    for (int slot = 1; slot < PoseSlotCount; ++slot)
        lines.push_back(Filler(slot));
    return Join(lines, "\r\n");
}

} // namespace

TEST(NextToken, CutsAtTheFirstSpaceAndTrimsBothParts)
{
    // Only a space separates, but trimming takes tabs as well. "1\t \t2" is cut at its space into
    // "1\t" and "\t2", which trim to "1" and "2"; in "1\t2 3" the first tab lies inside the token
    // and stays there.
    struct {
        const char* Line;
        const char* Token;
        const char* Rest;
    } const cases[] = {
        {"1 2 3", "1", "2 3"}, {"1   2 3", "1", "2 3"}, {"-7", "-7", ""},
        {"", "", ""},          {"1\t2 3", "1\t2", "3"}, {"1\t \t2", "1", "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        std::string line = c.Line;
        // A value from an earlier call must not survive: for an empty line the token has to come
        // back empty, and that is what later makes a line with too few numbers fail to convert.
        std::string token = "previous";
        NextToken(line, token);
        EXPECT_EQ(token, c.Token);
        EXPECT_EQ(line, c.Rest);
    }
}

TEST(ReadPartFile, ReadsTheLinesItShouldAndRefusesTheRest)
{
    struct TCase {
        std::string Name;
        std::string Text;
        std::array<std::int32_t, 4> Slot0; // on success
        std::string Error;                 // empty on success
        std::string Rest;                  // the line behind the failing token
    };
    // LF ends no line, so the ten rows reach the reader as one long line. Cutting at spaces gives
    // 0, 1, 2 and then "3\n10", which is no number.
    std::string lfOnly;
    for (int slot = 0; slot < PoseSlotCount; ++slot)
        lfOnly += Filler(slot) + "\n";
    // What is left behind that token: substr(3) drops "10 " from "10 11 12 13", and the other rows
    // follow, each after an LF. There is no LF at the very end because the rest of the line is
    // trimmed.
    std::string lfRest = Filler(1).substr(3);
    for (int slot = 2; slot < PoseSlotCount; ++slot)
        lfRest += "\n" + Filler(slot);
    std::string crOnly = TenLines("1 2 3 4");
    crOnly.erase(std::remove(crOnly.begin(), crOnly.end(), '\n'), crOnly.end());
    const std::string emptyFourth =
        Join({Filler(0), Filler(1), Filler(2), "", Filler(4), Filler(5), Filler(6), Filler(7), Filler(8), Filler(9)},
             "\r\n");

    // A missing number and a missing line fail in the same way, as the conversion of an empty
    // token: "1 2 3" runs out at its fourth number, and nine lines run out at the tenth, which
    // reads as empty. The range ends exactly at 32 bits, so 2147483647 is read and 2147483648 is
    // refused.
    const std::vector<TCase> cases = {
        {"three spaces between the first two numbers", TenLines("1   2 3 4"), {1, 2, 3, 4}, "", ""},
        {"blanks and control characters at both ends",
         TenLines(" \t\x01"
                  "1 2 3 4 \t "),
         {1, 2, 3, 4},
         "",
         ""},
        {"a fifth number is ignored", TenLines(" 1 2 3 4 5"), {1, 2, 3, 4}, "", ""},
        {"negative numbers and the 32-bit extremes",
         TenLines("-3 -12 -2147483648 2147483647"),
         {-3, -12, INT32_MIN, INT32_MAX},
         "",
         ""},
        {"leading zeros", TenLines("007 -01 0 -0"), {7, -1, 0, 0}, "", ""},
        {"lines after the tenth are ignored", TenLines("1 2 3 4") + "junk\r\n\r\nx", {1, 2, 3, 4}, "", ""},
        {"a last line without CR LF",
         TenLines("1 2 3 4").substr(0, TenLines("1 2 3 4").size() - 2),
         {1, 2, 3, 4},
         "",
         ""},
        {"CR alone ends a line", crOnly, {1, 2, 3, 4}, "", ""},
        {"three numbers", TenLines("1 2 3"), {}, "'' is not a valid integer value", ""},
        {"a tab alone separates nothing", TenLines("1\t2 3 4"), {}, "'1\t2' is not a valid integer value", "3 4"},
        {"a plus sign", TenLines("1 +2 3 4"), {}, "'+2' is not a valid integer value", "3 4"},
        {"hexadecimal", TenLines("0x1F 2 3 4"), {}, "'0x1F' is not a valid integer value", "2 3 4"},
        {"above the 32-bit range", TenLines("1 2 2147483648 4"), {}, "'2147483648' is not a valid integer value", "4"},
        {"below the 32-bit range", TenLines("1 2 3 -2147483649"), {}, "'-2147483649' is not a valid integer value", ""},
        {"a lone minus sign", TenLines("- 2 3 4"), {}, "'-' is not a valid integer value", "2 3 4"},
        {"a word", TenLines("1 2 abc 4"), {}, "'abc' is not a valid integer value", "4"},
        {"an empty fourth line", emptyFourth, {}, "'' is not a valid integer value", ""},
        {"nine lines",
         Join({Filler(0), Filler(1), Filler(2), Filler(3), Filler(4), Filler(5), Filler(6), Filler(7), Filler(8)},
              "\r\n"),
         {},
         "'' is not a valid integer value",
         ""},
        {"LF alone ends no line", lfOnly, {}, "'3\n10' is not a valid integer value", lfRest},
    };

    TTempDir dir;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteAttText(dir.File("c00a.att"), c.Text);
        TTextFile file;
        file.Open(dir.File("c00a.att"));
        TPartSlots points;
        // No text in the table contains 99, so a point that still reads (99, 99) was not written
        // by the reader.
        for (auto& slot : points)
            slot = {TAttPoint{99, 99}, TAttPoint{99, 99}};
        // The reader leaves the unread remainder of the current line here. For "1 2 abc 4" the
        // failing token is already cut off, so "4" remains; LoadAttachments shows such a remainder
        // in its warning box.
        std::string line;
        if (c.Error.empty()) {
            ReadPartFile(file, points, line);
            EXPECT_EQ(points[0][0], (TAttPoint{c.Slot0[0], c.Slot0[1]}));
            EXPECT_EQ(points[0][1], (TAttPoint{c.Slot0[2], c.Slot0[3]}));
            for (int slot = 1; slot < PoseSlotCount; ++slot) {
                EXPECT_EQ(points[slot][0], (TAttPoint{slot * 10, slot * 10 + 1})) << "slot " << slot;
                EXPECT_EQ(points[slot][1], (TAttPoint{slot * 10 + 2, slot * 10 + 3})) << "slot " << slot;
            }
        } else {
            try {
                ReadPartFile(file, points, line);
                ADD_FAILURE() << "no conversion error";
            } catch (const EConvertError& e) {
                EXPECT_EQ(e.Message, c.Error);
                EXPECT_EQ(line, c.Rest);
            }
            // Reading stops at the failure: the last slot is never reached.
            EXPECT_EQ(points[9][1], (TAttPoint{99, 99}));
        }
    }
}

TEST(ReadBodyFile, NeedsTwelveNumbersOnEachLine)
{
    TTempDir dir;
    // Eleven numbers make five full points, the last of them (9, 10), and the twelfth token is
    // empty. Points are stored as they are read, so the caller's table is partly filled after an
    // error; a load that must keep the old tables has to read into separate ones.
    WriteAttText(dir.File("b00a.att"), "1 2 3 4 5 6 7 8 9 10 11 \r\n");
    TTextFile file;
    file.Open(dir.File("b00a.att"));
    TBodyPoints points{};
    std::string line;
    try {
        ReadBodyFile(file, points, line);
        FAIL() << "no conversion error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "'' is not a valid integer value");
    }
    EXPECT_EQ(points[0][4], (TAttPoint{9, 10}));
}

TEST(SaveAttachments, WritesFourteenFilesUnderTheSelectedKeyLineByLine)
{
    TTempDir dir;
    TAttManager m;
    Select(m, dir, 6, 3, 'b');
    m.LoadedAtt.fill("a00a"); // what was loaded plays no part in the names
    m.BodyPoints[0][HeadLink] = {-3, -12};
    m.PartPoints[LeftThigh][0] = {TAttPoint{7, 2}, TAttPoint{7, 19}};
    m.SaveAttachments();

    std::vector<std::string> expected = AttNames("63b");
    std::sort(expected.begin(), expected.end());
    // Comparing the whole folder listing, not just looking for the fourteen names, also shows that
    // a successful save leaves no helper files behind.
    EXPECT_EQ(FileNames(dir.Path()), expected);
    std::string zeroBody, zeroPart;
    for (int i = 1; i < PoseSlotCount; ++i) {
        // The two formats differ at the line end: a body line has a space behind its last number,
        // before the CR LF, and a part line has none. The loop starts at 1, giving the nine lines
        // that follow the first.
        zeroBody += "0 0 0 0 0 0 0 0 0 0 0 0 \r\n";
        zeroPart += "0 0 0 0\r\n";
    }
    EXPECT_EQ(ReadFileBytes(dir.File("b63b.att")), "-3 -12 0 0 0 0 0 0 0 0 0 0 \r\n" + zeroBody);
    EXPECT_EQ(ReadFileBytes(dir.File("c63b.att")), "7 2 7 19\r\n" + zeroPart);
    EXPECT_EQ(ReadFileBytes(dir.File("a63b.att")), "0 0 0 0\r\n" + zeroPart);
}

TEST(SaveAttachments, RandomTablesSurviveASaveAndALoadByteForByte)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        TTempDir dir;
        const TTables t = RandomTables(seed);
        TAttManager saver;
        Select(saver, dir, 5, 6, 'z');
        saver.BodyPoints = t.Body;
        saver.PartPoints = t.Parts;
        saver.SaveAttachments();

        // The bytes are checked against separately built text before anything is loaded. A save
        // and a load that shared the same mistake would pass a round trip, but not this.
        for (int part = 0; part < PartCount; ++part)
            EXPECT_EQ(ReadFileBytes(dir.File(OwnKey(part, 5, 6, 'z') + ".att")),
                      part == Body ? BuildBodyAtt(t.Body) : BuildPartAtt(t.Parts[part]))
                << PartLetter(part);

        TAttManager loader;
        Select(loader, dir, 5, 6, 'z');
        loader.LoadAttachments();
        EXPECT_EQ(loader.BodyPoints, t.Body);
        for (int part = 0; part < PartCount; ++part) {
            // Neither side touches the body's row of PartPoints.
            EXPECT_EQ(loader.PartPoints[part], part == Body ? TPartSlots{} : t.Parts[part]) << PartLetter(part);
            EXPECT_EQ(loader.LoadedAtt[part], OwnKey(part, 5, 6, 'z'));
        }
        // Pure is false in a fresh manager, so true here was set by the load, after it found each
        // part under its own key.
        EXPECT_TRUE(loader.Pure);
    }
}

// Regression: writing the files one by one in place left a half-written set and
// a truncated file when the disk filled up part way.
TEST(SaveAttachments, AFailedNinthFileLeavesEveryFileAsItWas)
{
    for (const bool diskFull : {true, false}) {
        SCOPED_TRACE(diskFull ? "the disk fills up at the ninth file" : "the ninth file is read-only");
        if (diskFull && !TFileSizeLimit::Supported())
            continue;
        TTempDir dir;
        const TTables old = RandomTables(7);
        WriteAttSet(dir.Path(), "63b", old.Body, old.Parts);
        // Files are written body first, then 'a', 'c' ... : the ninth is part 'i'.
        if (!diskFull)
            std::filesystem::permissions(dir.File("i63b.att"), std::filesystem::perms::owner_read);
        // Taken after the permission change, so both runs start from what is really on disk. The
        // map holds names and bytes, so one comparison at the end finds changed, missing and added
        // files.
        std::map<std::string, std::string> before;
        for (const std::string& name : FileNames(dir.Path()))
            before[name] = ReadFileBytes(dir.File(name));
        ASSERT_EQ(before.size(), 14u);

        // Only the ninth file is longer than the limit: ten lines of 49 bytes.
        TAttManager m;
        // Part 'i' gets the longest numbers there are: four of 11 characters, three spaces and CR
        // LF make 49 bytes, so ten lines make 490, above the limit of 400. The zero points
        // elsewhere stay below it, with 260 bytes for the body and 90 for another part.
        Select(m, dir, 6, 3, 'b');
        for (auto& slot : m.PartPoints[LeftHumerus])
            slot = {TAttPoint{INT32_MIN, INT32_MIN}, TAttPoint{INT32_MIN, INT32_MIN}};
        try {
            // Declared inside the try block so that the limit object is destroyed while the
            // exception unwinds, before the handler and the comparison below run.
            std::optional<TFileSizeLimit> limit;
            if (diskFull)
                limit.emplace(400);
            m.SaveAttachments();
            ADD_FAILURE() << "no error";
        } catch (const EInOutError& e) {
            // The error must name the file the user knows, not some intermediate one.
            EXPECT_NE(e.Message.find(dir.File("i63b.att")), std::string::npos) << e.Message;
        }
        std::map<std::string, std::string> after;
        for (const std::string& name : FileNames(dir.Path()))
            after[name] = ReadFileBytes(dir.File(name));
        EXPECT_EQ(after, before); // no file changed, none added
    }
}

namespace {

// The candidates for part 'd', SpeciesSex 1, start stage 2, variant 'b', in the
// order they are tried.
const std::vector<std::string> DCandidates = {"d12b", "d11b", "d10b", "d12a", "d11a", "d10a",
                                              "d52b", "d51b", "d50b", "d52a", "d51a", "d50a"};

// Both kinds of file are searched for in the same order, so the cascade tests run the same cases
// once for each kind.
enum class TKind { Att, S16 };

// The place of key in DCandidates; keys outside the walk come after them all.
std::size_t CandidateNumber(const std::string& key)
{
    // A key that is not in the list gives 12, the size of the list. WriteMarked then writes 13
    // sprites for it, and OpenMarked turns that count back into 12 and answers "?".
    return static_cast<std::size_t>(std::find(DCandidates.begin(), DCandidates.end(), key) - DCandidates.begin());
}

// Writes a file for key whose content tells which key it is: for an ATT file the
// key as its first line, for an S16 file one sprite more than its candidate number.
void WriteMarked(const TTempDir& dir, TKind kind, const std::string& key)
{
    if (kind == TKind::Att)
        WriteAttText(dir.File(key + ".att"), key + "\r\n");
    else
        WriteS16(dir.File(key + ".s16"),
                 TS16FileLayout(1, std::vector<TS16SpriteLayout>(CandidateNumber(key) + 1, FlatSprite(1, 1, 5))));
}

// Opens part 'd' and says which of the marked files was found.
std::string OpenMarked(TAttManager& m, TKind kind)
{
    // Only the stage and the part letter are passed; sex, variant and folders come from what
    // Select stored in the manager. The found file is recognised by its content, so the check does
    // not depend on the name the manager records.
    if (kind == TKind::Att) {
        TTextFile file;
        m.OpenAttFile(file, 2, 'd');
        return file.ReadLine();
    }
    m.OpenSpriteFile(*m.SpriteFiles[LeftShin], 2, 'd');
    const std::size_t number = static_cast<std::size_t>(m.SpriteFiles[LeftShin]->Count()) - 1;
    return number < DCandidates.size() ? DCandidates[number] : "?";
}

} // namespace

TEST(CascadeSearch, TriesOwnSexVariantsAndStagesDownwardThenTheOtherSex)
{
    struct TCase {
        std::string Name;
        std::vector<std::string> Present;
        std::string Found;
    };
    // The twelve candidates are two sexes, times the variants 'b' and 'a', times the stages 2, 1
    // and 0. The stage changes fastest and the sex slowest; 1 and 5 are the two sexes of one
    // species. Case k removes the first k files, so candidate k must win over all that remain.
    std::vector<TCase> cases;
    // Each candidate wins over every one after it.
    for (std::size_t k = 0; k < DCandidates.size(); ++k)
        cases.push_back({"from " + DCandidates[k],
                         {DCandidates.begin() + static_cast<long>(k), DCandidates.end()},
                         DCandidates[k]});
    // Here the own sex has just its very last candidate and the other sex its very first, which
    // shows that variants and stages run out before the sex changes.
    cases.push_back({"a younger stage of variant 'a' wins over the other sex", {"d52b", "d10a"}, "d10a"});

    for (const TKind kind : {TKind::Att, TKind::S16}) {
        for (const TCase& c : cases) {
            SCOPED_TRACE((kind == TKind::Att ? "att: " : "s16: ") + c.Name);
            TTempDir dir;
            for (const std::string& key : c.Present)
                WriteMarked(dir, kind, key);
            TAttManager m;
            Select(m, dir, 1, 2, 'b');
            // Set beforehand because a search can only clear it: it must stay true for the first
            // candidate, "d12b", and become false for any later one.
            m.Pure = true;
            EXPECT_EQ(OpenMarked(m, kind), c.Found);
            EXPECT_EQ((kind == TKind::Att ? m.LoadedAtt : m.LoadedS16)[3], c.Found);
            EXPECT_EQ(m.Pure, c.Found == "d12b");
        }
    }
}

TEST(CascadeSearch, NeverTriesALaterVariantAnOlderStageOrAnotherSpecies)
{
    for (const TKind kind : {TKind::Att, TKind::S16}) {
        SCOPED_TRACE(kind == TKind::Att ? "att" : "s16");
        TTempDir dir;
        // Each name breaks a rule of the search: an older stage (d13b), a later variant (d12c),
        // the other sex at an older stage (d53b), another species (d22b, d02b, d62b) or another
        // part (c12b).
        for (const char* key : {"d13b", "d12c", "d53b", "d22b", "d02b", "d62b", "c12b"})
            WriteMarked(dir, kind, key);
        // A folder under a candidate's name exists but cannot be opened.
        std::filesystem::create_directory(dir.File(kind == TKind::Att ? "d12b.att" : "d12b.s16"));
        TAttManager m;
        Select(m, dir, 1, 2, 'b');
        m.Pure = true;
        // Recognisable old values: a search that fails must not leave the name of a candidate it
        // merely tried.
        m.LoadedAtt[LeftShin] = m.LoadedS16[LeftShin] = "d00a";
        try {
            OpenMarked(m, kind);
            FAIL() << "no error";
        } catch (const Exception& e) {
            // The message is built from the stage and the part letter, so stage 2 of part 'd'
            // reads "2d"; sex and variant do not appear in it.
            EXPECT_EQ(e.Message, kind == TKind::Att ? "Att Load failed on 2d" : "S16 Load failed on 2d");
        }
        EXPECT_EQ(m.LoadedAtt[LeftShin], "d00a");
        EXPECT_EQ(m.LoadedS16[LeftShin], "d00a");
        EXPECT_TRUE(m.Pure);
    }
}

// A load that found every file of its own: the tables read are the ones written.
void ExpectTablesLoaded(const TAttManager& m, const TTables& t)
{
    // The body's row of PartPoints is skipped below: t holds random points there, while the
    // manager's row is not filled from any file.
    EXPECT_TRUE(m.Pure);
    EXPECT_EQ(m.BodyPoints, t.Body);
    for (int part = 0; part < PartCount; ++part) {
        SCOPED_TRACE(PartLetter(part));
        if (part != Body) {
            EXPECT_EQ(m.PartPoints[part], t.Parts[part]);
        }
    }
}

// Folder names are UTF-8 inside the program; on Windows they must reach the file
// system through its wide-character calls, so that a user's own folder works.
TEST(LoadPartSet, AFolderWithANonAsciiNameSavesAndLoads)
{
    TTempDir dir;
    // The two escaped bytes are one letter in UTF-8. The slash at the end is needed because file
    // names are simply appended to the folder. Building the path from a u8string makes the library
    // read the bytes as UTF-8 and not in the system's narrow encoding.
    const std::string folder = dir.Path() + "Zo\xC3\xAB/Spiele/att/";
    std::filesystem::create_directories(std::filesystem::path(std::u8string(folder.begin(), folder.end())));
    const TTables t = RandomTables(3);
    TAttManager saver;
    saver.AttFolder = saver.S16Folder = folder;
    saver.SpeciesSex = 4;
    saver.LifeStage = 3;
    saver.Variant = 'j';
    saver.BodyPoints = t.Body;
    saver.PartPoints = t.Parts;
    saver.SaveAttachments();
    for (int part = 0; part < PartCount; ++part)
        WriteFileBytes(folder + OwnKey(part, 4, 3, 'j') + ".s16",
                       BuildS16(TS16FileLayout(1, {FlatSprite(2, 3, static_cast<std::uint16_t>(part + 1))})));
    // Fourteen ATT files and fourteen S16 files. Finding them through the test's own path proves
    // that the save went to this folder and not to one with a garbled name.
    EXPECT_EQ(FileNames(folder).size(), 28u);

    TAttManager m;
    TBoxes boxes(m);
    m.AttFolder = m.S16Folder = folder;
    m.SpeciesSex = 4;
    m.LifeStage = 3;
    m.Variant = 'j';
    m.LoadAttachments();
    m.LoadSprites();
    ExpectTablesLoaded(m, t);
    for (int part = 0; part < PartCount; ++part) {
        SCOPED_TRACE(PartLetter(part));
        // The values 1 to 14 fit into the lowest five bits, which are blue in both 16-bit forms,
        // so the expected number is the same with or without a conversion.
        EXPECT_EQ(m.SpriteFiles[part]->GetSprite(0).Pixels[0], part + 1);
    }
}

TEST(LoadPartSet, AllOwnFilesGiveAPureLoadIn565)
{
    TTempDir dir;
    const TTables t = WriteSet(dir, 2, 4, 'c', 11);
    TAttManager m;
    TBoxes boxes(m);
    Select(m, dir, 2, 4, 'c');
    m.LoadAttachments();
    m.LoadSprites();
    ExpectTablesLoaded(m, t);
    for (int part = 0; part < PartCount; ++part) {
        SCOPED_TRACE(PartLetter(part));
        EXPECT_EQ(m.LoadedAtt[part], OwnKey(part, 2, 4, 'c'));
        EXPECT_EQ(m.LoadedS16[part], OwnKey(part, 2, 4, 'c'));
        const TS16File& file = *m.SpriteFiles[part];
        ASSERT_EQ(file.Count(), 1);
        EXPECT_FALSE(file.Is555);
        EXPECT_FALSE(file.GetSprite(0).Is555);
        // The files are written as 5-5-5, so the loader has to convert the pixels and clear the
        // flag on the file and on the sprite. A flag left set would have the pixels read as 5-5-5
        // a second time.
        EXPECT_EQ(file.GetSprite(0).Pixels[0], ConvertTo565(SetPixel(11, part)));
    }
    EXPECT_TRUE(boxes.Shown.empty());
}

TEST(LoadAttachments, TakesAMissingFemalePartFromTheMale)
{
    TTempDir dir;
    const TTables own = WriteSet(dir, 6, 3, 'b', 21);
    // With e63b gone, the search passes e62b, e61b, e60b and the four stages of variant 'a', none
    // of which exist, and then reaches e23b, the first name of the other sex. One borrowed part is
    // enough to make the load impure, though the other thirteen are still their own.
    std::filesystem::remove(dir.File("e63b.att"));
    const TTables male = RandomTables(22);
    WriteAttText(dir.File("e23b.att"), BuildPartAtt(male.Parts[LeftFoot]));
    TAttManager m;
    Select(m, dir, 6, 3, 'b');
    m.LoadAttachments();
    EXPECT_FALSE(m.Pure);
    EXPECT_EQ(m.LoadedAtt[LeftFoot], "e23b");
    EXPECT_EQ(m.PartPoints[LeftFoot], male.Parts[LeftFoot]);
    EXPECT_EQ(m.PartPoints[RightThigh], own.Parts[RightThigh]);
    EXPECT_EQ(m.LoadedAtt[RightThigh], "f63b");
}

// Regression: a load that failed part way left the tables half new, half old,
// and a later save wrote that mixture out.
TEST(LoadAttachments, AFailureShowsTheBoxPassesTheErrorOnAndChangesNothing)
{
    struct TCase {
        std::string Name;
        std::function<void(const TTempDir&)> Damage;
        // The end of the warning text, which depends on how far the load came: "Body File" for the
        // body, the part's own key if no file was found, or the unread rest of the line if a
        // number was bad.
        std::string Report;
        std::string Message;
        // Whether the error must be exactly an EConvertError. The test catches by base reference
        // and compares typeid, so an error copied and thrown again as the plain base class would
        // be noticed.
        bool Conversion;
    };
    const std::vector<TCase> cases = {
        {"no body file at any candidate", [](const TTempDir& d) { std::filesystem::remove(d.File("b63b.att")); },
         "Body File", "Att Load failed on 3b", false},
        {"no file for the right humerus", [](const TTempDir& d) { std::filesystem::remove(d.File("k63b.att")); },
         "k63b", "Att Load failed on 3k", false},
        {"a bad number in the own file; the earlier variant is not tried",
         [](const TTempDir& d) {
             // Slot 4's line "40 41 42 43" becomes "1 2 x 4", so the rest behind the bad token is
             // "4". The valid k63a beside it must stay unused: an ATT file counts as found once it
             // opens, and bad content ends the load. Sprite files differ, as a damaged one is
             // passed over.
             std::string text = TenLines(Filler(0));
             text.replace(text.find(Filler(4)), Filler(4).size(), "1 2 x 4");
             WriteAttText(d.File("k63b.att"), text);
             WriteAttText(d.File("k63a.att"), TenLines(Filler(0)));
         },
         "4", "'x' is not a valid integer value", true},
        {"an empty fourth line in the tail tip's file",
         [](const TTempDir& d) {
             std::string text = TenLines(Filler(0));
             text.replace(text.find(Filler(3)), Filler(3).size(), "");
             WriteAttText(d.File("n63b.att"), text);
         },
         "", "'' is not a valid integer value", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTempDir dir;
        // The first set gives the manager something to lose. Its keys start with 0, which a search
        // for 6 never reaches, since that tries 6 and then 2; it therefore cannot stand in for the
        // file a case removes.
        WriteSet(dir, 0, 0, 'a', 31);
        WriteSet(dir, 6, 3, 'b', 32);
        c.Damage(dir);
        TAttManager m;
        TBoxes boxes(m);
        Select(m, dir, 0, 0, 'a');
        m.LoadAttachments();
        m.LoadSprites();
        const TLoadState before = StateOf(m);
        ASSERT_TRUE(before.Pure);

        Select(m, dir, 6, 3, 'b');
        try {
            m.LoadAttachments();
            FAIL() << "no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, c.Message);
            // Passed on unchanged: a search failure is the general exception itself.
            EXPECT_TRUE(c.Conversion ? typeid(e) == typeid(EConvertError) : typeid(e) == typeid(Exception));
        }
        // ASSERT guards the indexing that follows, and the exact count makes sure that the same
        // failure is not reported twice on its way out.
        ASSERT_EQ(boxes.Shown.size(), 1u);
        EXPECT_EQ(boxes.Shown[0].first, "Att File Manager");
        EXPECT_EQ(boxes.Shown[0].second, "Failure during load of att files. " + c.Report);
        ExpectSameState(StateOf(m), before);
    }
}

TEST(LoadSprites, SkipsAnOwnFileShorterThanItsDirectory)
{
    TTempDir dir;
    WriteSet(dir, 1, 2, 'b', 41);
    TS16FileLayout cut(1, {FlatSprite(2, 2, 1), FlatSprite(2, 2, 1)});
    cut.CutAt = 12; // inside the directory
    WriteS16(dir.File("d12b.s16"), cut);
    // The replacement is one stage younger and has another size, 4 x 4, so the width alone tells
    // which file was used.
    WriteS16(dir.File("d11b.s16"), TS16FileLayout(1, {FlatSprite(4, 4, 0x1234)}));
    TAttManager m;
    Select(m, dir, 1, 2, 'b');
    m.Pure = true;
    m.LoadSprites();
    EXPECT_FALSE(m.Pure);
    EXPECT_EQ(m.LoadedS16[LeftShin], "d11b");
    ASSERT_EQ(m.SpriteFiles[LeftShin]->Count(), 1);
    EXPECT_EQ(m.SpriteFiles[LeftShin]->GetSprite(0).Width, 4);
    EXPECT_EQ(m.LoadedS16[LeftThigh], "c12b");
    // Why the own file was passed over, for the user who wonders about the cascade.
    const std::vector<TSkippedFile> skipped{{dir.File("d12b.s16"), "Read beyond end of file"}};
    EXPECT_EQ(m.SkippedS16[LeftShin], skipped);
    EXPECT_EQ(m.SkippedFilesText(), dir.File("d12b.s16") + ": Read beyond end of file");
    for (int part = 0; part < PartCount; ++part)
        EXPECT_TRUE(part == LeftShin || m.SkippedS16[part].empty()) << PartNames[part];

    // The next load that passes nothing over leaves nothing to tell.
    WriteS16(dir.File("d12b.s16"), TS16FileLayout(1, {FlatSprite(4, 4, 0x1234)}));
    // The same manager loads again on purpose: the notes on skipped files belong to one load and
    // must not pile up.
    m.LoadSprites();
    EXPECT_EQ(m.LoadedS16[LeftShin], "d12b");
    EXPECT_EQ(m.SkippedFilesText(), "");
}

// Regression: a failure part way through left the earlier parts with the new
// sprites and the later ones with the old.
TEST(LoadSprites, AFailureAtTheRightShinChangesNothing)
{
    TTempDir dir;
    WriteSet(dir, 0, 0, 'a', 51);
    WriteSet(dir, 1, 2, 'b', 52);
    // With g12b removed and g10a cut short, no candidate for 'g' can be read. The sprite files are
    // read from a to n, so six parts have been read by then, and none of them may show up in the
    // manager.
    std::filesystem::remove(dir.File("g12b.s16"));
    // The one candidate left for 'g' exists but its header is cut short.
    TS16FileLayout cut(1, {FlatSprite(2, 2, 1)});
    cut.CutAt = 3;
    WriteS16(dir.File("g10a.s16"), cut);

    TAttManager m;
    TBoxes boxes(m);
    Select(m, dir, 0, 0, 'a');
    m.LoadAttachments();
    m.LoadSprites();
    const TLoadState before = StateOf(m);
    Select(m, dir, 1, 2, 'b');
    try {
        m.LoadSprites();
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "S16 Load failed on 2g");
    }
    // Unlike LoadAttachments, a failing LoadSprites shows no box itself; the exception is the only
    // report, and the caller has to present it.
    EXPECT_TRUE(boxes.Shown.empty());
    ExpectSameState(StateOf(m), before);
}

// Regression: each file was held to its own budget only, so fourteen files just
// under it made a set of several GiB, doubled while the old set was kept.
TEST(LoadSprites, ASetDeclaringMorePixelsThanItsBudgetIsRefusedAndChangesNothing)
{
    // Three files, each within a single file's budget, that together declare a
    // little more than the set's. The third is as large as one file may be, so
    // that the first two, which are allocated before it is refused, are small.
    constexpr std::uint16_t width = 65535;
    // Rounding down to whole rows keeps the third file within the budget of a single file.
    constexpr auto lastHeight = static_cast<std::uint16_t>(MaxS16PixelBytes / (2 * width));
    constexpr std::uint64_t lastBytes = std::uint64_t{2} * width * lastHeight;
    // Half of what the third file leaves, in whole rows, plus one row, so that two such files
    // exceed the remainder. With 1000 bytes left and 100 bytes a row this gives 1000 / 2 / 100 + 1
    // = 6 rows, and 2 x 600 is more than 1000.
    constexpr auto height = static_cast<std::uint16_t>((MaxPartSetPixelBytes - lastBytes) / 2 / (2 * width) + 1);
    constexpr std::uint64_t bytes = std::uint64_t{2} * width * height;
    static_assert(2 * bytes + lastBytes > MaxPartSetPixelBytes);
    // Needed for the second load below: two large files and fourteen sprites of 2 x 3 pixels at
    // two bytes each, 168 bytes together, must still fit.
    static_assert(2 * bytes + PartCount * 2 * 2 * 3 <= MaxPartSetPixelBytes);

    TTempDir dir;
    WriteSet(dir, 0, 0, 'a', 71);
    WriteSet(dir, 1, 2, 'b', 72);
    for (const char* key : {"a12b", "b12b"})
        WriteS16(dir.File(std::string(key) + ".s16"), TS16FileLayout(1, {{width, height, {}, 0}}));
    WriteS16(dir.File("c12b.s16"), TS16FileLayout(1, {{width, lastHeight, {}, 0}}));

    TAttManager m;
    Select(m, dir, 0, 0, 'a');
    m.LoadSprites();
    const TLoadState before = StateOf(m);
    Select(m, dir, 1, 2, 'b');
    try {
        m.LoadSprites();
        FAIL() << "no error";
    } catch (const Exception& e) {
        // Going over the set's budget counts as a failure of that candidate. The search goes on,
        // finds nothing else for 'c', and ends with the usual message.
        EXPECT_EQ(e.Message, "S16 Load failed on 2c");
    }
    ExpectSameState(StateOf(m), before);

    // Two of them fit.
    WriteS16(dir.File("c12b.s16"), TS16FileLayout(0, {FlatSprite(2, 3, 1)}));
    m.LoadSprites();
    // The number of pixels follows the declared width and height. This load also shows that the
    // refused one left nothing behind that counts against the budget.
    EXPECT_EQ(m.SpriteFiles[1]->GetSprite(0).Pixels.size(), std::size_t{width} * height);
    EXPECT_EQ(m.LoadedS16[2], "c12b");
}

// Which of two missing files a failed load names shows the order of reading: ATT
// files body first, then head, then c to n; S16 files a to n.
TEST(LoadPartSet, ReadsAttFilesBodyFirstAndSpriteFilesInPartOrder)
{
    struct TCase {
        std::string First, Second, Reported;
    };
    // A load stops at the first file it cannot find, so with two missing the message names the one
    // read earlier. Without 'a' and 'b' it names 'b', so the body comes before the head; without
    // 'a' and 'c' it names 'a', so the head comes next.
    const TCase attCases[] = {{"a", "b", "3b"}, {"a", "c", "3a"}, {"c", "d", "3c"}, {"m", "n", "3m"}};
    for (const TCase& c : attCases) {
        SCOPED_TRACE("att without " + c.First + " and " + c.Second);
        TTempDir dir;
        WriteSet(dir, 6, 3, 'b', 81);
        std::filesystem::remove(dir.File(c.First + "63b.att"));
        std::filesystem::remove(dir.File(c.Second + "63b.att"));
        TAttManager m;
        TBoxes boxes(m);
        Select(m, dir, 6, 3, 'b');
        try {
            m.LoadAttachments();
            FAIL() << "no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, "Att Load failed on " + c.Reported);
        }
    }
    // Here the pair 'a' and 'b' reports 'a', the opposite of the ATT files: sprite files have no
    // special place for the body.
    const TCase s16Cases[] = {{"a", "b", "3a"}, {"b", "c", "3b"}, {"g", "h", "3g"}, {"m", "n", "3m"}};
    for (const TCase& c : s16Cases) {
        SCOPED_TRACE("s16 without " + c.First + " and " + c.Second);
        TTempDir dir;
        WriteSet(dir, 6, 3, 'b', 82);
        std::filesystem::remove(dir.File(c.First + "63b.s16"));
        std::filesystem::remove(dir.File(c.Second + "63b.s16"));
        TAttManager m;
        Select(m, dir, 6, 3, 'b');
        try {
            m.LoadSprites();
            FAIL() << "no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, "S16 Load failed on " + c.Reported);
        }
    }
}
