#include "tools/DemoSet.h"

#include "partset/unitAttFiles.h"
#include "platform/Exception.h"
#include "platform/SafeSave.h"
#include "sprites/S16Writer.h"

#include <filesystem>

namespace {

std::string FileKey(char letter, const TDemoCombination& c)
{
    return PartKey(letter, c.SpeciesSex, c.LifeStage, c.Variant);
}

} // namespace

const std::vector<TDemoCombination>& DemoCombinations()
{
    // Must stand before the list, whose initialiser copies it.
    static const std::string All = "abcdefghijklmn";
    // Entries rely on each other: the last two supply parts a to l between them, while m and n for
    // that species and sex come only from {5, 4, 'a'}, so dropping that entry would leave the
    // cascade without a tail.
    static const std::vector<TDemoCombination> combinations{
        // The start-up default: species 0, female, life stage 3, variant 'j'.
        {4, 3, 'j', All, All},
        // Variant 'a' of other combinations: life stages differ in size, species in colour.
        {4, 0, 'a', All, All},
        {0, 6, 'a', All, All},
        {2, 1, 'a', All, All},
        {5, 4, 'a', All, All},
        {7, 2, 'a', All, All},
        // Species 1, female, life stage 4, variant 'b' has its own head, body and
        // arms; its legs come from life stage 3 of the same variant, its tail from
        // variant 'a' of the same stage.
        {5, 4, 'b', "abijkl", "abijkl"},
        {5, 3, 'b', "cdefgh", "cdefgh"},
    };
    return combinations;
}

// The adjacent literals of a sequence join into one text, so each needs its own \n or two poses
// would run together. In "222222001011111" the fourth to sixth digits, 222, swing the left leg
// forward while the next three, 001, hold the right one back.
const std::vector<TDemoSequence>& DemoSequences()
{
    // Pose strings: facing, head, body, left thigh, shin, foot, right thigh,
    // shin, foot, left humerus, radius, right humerus, radius, tail root, tip.
    static const std::vector<TDemoSequence> sequences{
        {"walk-right.poses", "# A walk to the right: each leg in turn steps forward, the arms swing against the legs.\n"
                             "fps 8\n"
                             "222222001011111  # left foot forward\n"
                             "222112101110111  # passing, the right leg lifted\n"
                             "222001222110111  # right foot forward\n"
                             "222101112011111  # passing, the left leg lifted\n"},
        {"walk-left.poses", "# The same walk to the left.\n"
                            "fps 8\n"
                            "322222001011111  # left foot forward\n"
                            "322112101110111  # passing, the right leg lifted\n"
                            "322001222110111  # right foot forward\n"
                            "322101112011111  # passing, the left leg lifted\n"},
        {"turn-round.poses", "# Turning round on the spot: right, toward the camera, left, away, and right again.\n"
                             "fps 4\n"
                             "222111111111111  # to the right\n"
                             "242111111111111  # the head turns to the camera first\n"
                             "100000000000000  # toward the camera\n"
                             "342111111111111  # to the left, the head still on the camera\n"
                             "322111111111111  # to the left\n"
                             "352111111111111  # the head turns away\n"
                             "000000000000000  # away from the camera\n"
                             "252111111111111  # to the right, the head still away\n"},
        {"arm-wave.poses", "# Facing right and looking at the camera, the right arm up and waving.\n"
                           "fps 6\n"
                           "242111111113111\n"
                           "242111111113211\n"
                           "242111111113311\n"
                           "242111111113211\n"},
    };
    return sequences;
}

// to_string widens the bytes to int, so they come out as digits and not as characters: 4, 3, 'j'
// gives "43j".
std::string DemoKey(std::uint8_t speciesSex, std::uint8_t lifeStage, char variant)
{
    return std::to_string(speciesSex) + std::to_string(lifeStage) + variant;
}

void WriteDemoSet(const std::string& folder)
{
    namespace fs = std::filesystem;
    const std::string attFolder = folder + "att/", s16Folder = folder + "s16/";
    const std::string sequenceFolder = folder + "sequences/";
    try {
        // The set is written anew each time, so files of an earlier run go first;
        // this also spares Wine replacing files under a path given the POSIX way,
        // which it refuses ("Directory name invalid").
        for (const std::string& sub : {attFolder, s16Folder, sequenceFolder}) {
            fs::create_directories(sub);
            for (const fs::directory_entry& entry : fs::directory_iterator(sub)) {
                const std::string ext = entry.path().extension().string();
                if (entry.is_regular_file() && (ext == ".att" || ext == ".s16" || ext == ".poses"))
                    fs::remove(entry.path());
            }
        }
    } catch (const fs::filesystem_error& e) {
        throw EInOutError(std::string("Cannot prepare the demo folders: ") + e.what());
    }

    std::vector<TFileContent> sequences;
    for (const TDemoSequence& sequence : DemoSequences())
        sequences.push_back({sequenceFolder + sequence.FileName, sequence.Text});
    SaveFiles(sequences);

    for (const TDemoCombination& c : DemoCombinations()) {
        const TDemoPartSet set = DrawDemoPartSet(c.SpeciesSex, c.LifeStage, c.Variant);
        for (char letter : c.S16Parts) {
            TS16FileLayout layout(1);
            for (const TS16Sprite& s : set.Sprites[letter - 'a'])
                layout.Sprites.push_back({s.Width, s.Height, s.Pixels, 0});
            const std::string path = s16Folder + FileKey(letter, c) + ".s16";
            WriteS16(path, layout);
        }
        // The manager writes all fourteen ATT files, byte for byte as the editor
        // does; those the combination leaves out are removed again.
        TAttManager manager;
        manager.AttFolder = attFolder;
        manager.SpeciesSex = c.SpeciesSex;
        manager.LifeStage = c.LifeStage;
        manager.Variant = c.Variant;
        manager.BodyPoints = set.BodyPoints;
        manager.PartPoints = set.PartPoints;
        manager.SaveAttachments();
        for (int part = 0; part < PartCount; ++part)
            if (c.AttParts.find(PartLetter(part)) == std::string::npos)
                fs::remove(attFolder + FileKey(PartLetter(part), c) + ".att");
    }
}
