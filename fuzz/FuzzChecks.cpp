/*
 * Turns fuzz bytes into the sprite and attachment files of one combination, writes them to the
 * scratch folder and runs the part-set check on them. EncodeCheckFiles and DecodeCheckFiles share
 * one record layout and have to change together, since the seeds are made with the first and read
 * with the second. FuzzChecks tests the counts and problems of the folder check, then loads the
 * same files once and compares the check of each part's scope with the matching share of a full
 * check.
 */
#include "fuzz/FuzzChecks.h"

#include "checks/PartSetCheck.h"
#include "fuzz/FuzzSeeds.h"
#include "fuzz/FuzzTargets.h"
#include "partset/AttWriter.h"
#include "sprites/S16Writer.h"

#include <cstdlib>
#include <filesystem>

// A file may hold at most 65535 bytes, because only the low 16 bits of its size are stored.
std::string EncodeCheckFiles(const std::vector<TFuzzCheckFile>& files)
{
    std::string bytes;
    for (const TFuzzCheckFile& file : files) {
        bytes += char(file.Part | (file.IsS16 ? 0x10 : 0));
        bytes += char(file.Bytes.size() & 0xFF);
        bytes += char((file.Bytes.size() >> 8) & 0xFF);
        bytes += file.Bytes;
    }
    return bytes;
}

// Any input decodes: one or two bytes left at the end are too few for a record and are ignored. A
// name byte of 0x1F gives part 15 % 14 = 1 and an S16 file.
std::vector<TFuzzCheckFile> DecodeCheckFiles(std::string_view bytes)
{
    std::vector<TFuzzCheckFile> files;
    std::size_t at = 0;
    while (at + 3 <= bytes.size()) {
        const auto name = static_cast<unsigned char>(bytes[at]);
        const std::size_t length =
            static_cast<unsigned char>(bytes[at + 1]) | std::size_t(static_cast<unsigned char>(bytes[at + 2])) << 8;
        // The loop condition guarantees three more bytes, so the subtraction below cannot wrap.
        // Each turn moves on by at least three, which ends the loop.
        at += 3;
        const std::size_t taken = std::min(length, bytes.size() - at);
        files.push_back({(name & 0x0F) % PartCount, (name & 0x10) != 0, std::string(bytes.substr(at, taken))});
        at += taken;
    }
    return files;
}

std::vector<TFuzzSeed> CheckSeeds()
{
    TBodyPoints body{};
    TPartPoints parts{};
    // All points lie inside the 6 by 6 sprites below; the second point of a part alternates
    // between (4, 4) and (4, 5).
    for (int slot = 0; slot < PoseSlotCount; ++slot) {
        body[std::size_t(slot)].fill({2, 3});
        for (auto& part : parts)
            part[std::size_t(slot)] = {TAttPoint{1, 1}, TAttPoint{4, 4 + slot % 2}};
    }
    const std::string sprites =
        BuildS16(TS16FileLayout(1, std::vector<TS16SpriteLayout>(PoseSlotCount, FlatSprite(6, 6, 0xFFFF))));
    std::vector<TFuzzCheckFile> joined;
    // Each part adds its ATT file and then its S16 file, so the body is at 0 and 1 and the left
    // thigh at 2 and 3. The damage below relies on these positions.
    for (const int part : {int(Body), int(LeftThigh), int(LeftShin), int(RightThigh)}) {
        joined.push_back({part, false, part == Body ? BuildBodyAtt(body) : BuildPartAtt(parts[std::size_t(part)])});
        joined.push_back({part, true, sprites});
    }
    std::vector<TFuzzCheckFile> damaged = joined;
    damaged[0].Bytes = "2 3 2 3 2 3 2 3 2 3 2 3\n1 2 x\n";
    damaged[2].Bytes = BuildPartAtt(parts[LeftThigh]) + "9 9 9 9 9\r\n";
    damaged[3].Bytes.resize(damaged[3].Bytes.size() / 2);
    // The head gets sprites without an ATT file and the tail tip an ATT file without sprites.
    damaged.push_back({Head, true, BuildS16(TS16FileLayout(1, {FlatSprite(0, 3, 0), FlatSprite(2, 2, 1)}))});
    damaged.push_back({TailTip, false, BuildPartAtt(parts[TailTip])});
    return {{"joined", EncodeCheckFiles(joined)}, {"damaged", EncodeCheckFiles(damaged)}};
}

namespace {

bool Same(const TProblem& a, const TProblem& b)
{
    return a.File == b.File && a.Line == b.Line && a.Severity == b.Severity && a.Code == b.Code &&
           a.Message == b.Message && a.Part == b.Part && a.Slot == b.Slot;
}

} // namespace

void FuzzChecks(std::string_view bytes)
{
    // The folder is shared by all inputs; files left from the last one would upset the counts
    // below.
    TTempDir& scratch = FuzzScratch();
    for (const auto& entry : std::filesystem::directory_iterator(scratch.Path()))
        std::filesystem::remove_all(entry.path());
    // A repeated name overwrites its file and sets the same bit again, so the bit counts equal the
    // files on disk.
    TPartScope att, s16;
    for (const TFuzzCheckFile& file : DecodeCheckFiles(bytes)) {
        scratch.Write(std::string(1, PartLetter(file.Part)) + "43j" + (file.IsS16 ? ".s16" : ".att"), file.Bytes);
        (file.IsS16 ? s16 : att).set(std::size_t(file.Part));
    }
    // The folder's check: every read and every rule, on two threads.
    const TCheckResult result = CheckPartSetFolders(scratch.Path(), scratch.Path(), 2);
    if (result.AttFiles != int(att.count()) || result.S16Files != int(s16.count()))
        std::abort();
    for (const TProblem& p : result.Problems)
        if (p.Code.empty() || p.Message.empty() || p.Part < -1 || p.Part >= PartCount || p.Slot < -1 ||
            p.Slot >= PoseSlotCount || (p.Slot >= 0 && p.Line != p.Slot + 1))
            std::abort();
    if (att.none() && s16.none())
        return;
    // What the window checks again after an edit of a part is what a whole
    // check finds for the parts that edit can change.
    const TLoadedCombination loaded = LoadCombination(scratch.Path(), scratch.Path(), "43j", att, s16);
    const std::vector<TProblem> all = CheckCombination(loaded);
    for (int part = 0; part < PartCount; ++part) {
        const TPartScope scope = AffectedParts(part);
        std::vector<TProblem> expected;
        for (const TProblem& p : all)
            if (p.Part >= 0 && scope[std::size_t(p.Part)])
                expected.push_back(p);
        // The comparison covers length and order too, so a scoped check has to report its problems
        // in the order of the full one.
        const std::vector<TProblem> found = CheckCombination(loaded, scope);
        if (!std::equal(found.begin(), found.end(), expected.begin(), expected.end(), Same))
            std::abort();
    }
}
