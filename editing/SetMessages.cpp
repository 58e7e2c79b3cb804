/*
 * Turns the outcome of a load, and the plans for a save or a copy to another variant, into texts
 * and choices for a window to show. The questions come back as optionals, empty when there is
 * nothing to ask or to offer. Only CopyToNewVariant sets off work on the files; the other
 * functions just gather and word what they are given or look up.
 */
#include "editing/SetMessages.h"

#include "platform/Files.h"

#include <algorithm>

namespace {

// Each part's reasons by file name, one line a file.
std::array<std::string, PartCount> Reasons(const std::array<std::vector<TSkippedFile>, PartCount>& skipped)
{
    std::array<std::string, PartCount> text;
    for (std::size_t part = 0; part < text.size(); ++part)
        for (const TSkippedFile& file : skipped[part]) {
            // Appended piece by piece: GCC 12's -Wrestrict misreads "literal" +
            // std::string once inlined.
            if (!text[part].empty())
                text[part] += '\n';
            // Cuts the folder off by its length, which relies on FolderOf returning the leading
            // piece of the path.
            text[part] += file.Path.substr(FolderOf(file.Path).size());
            text[part] += ": ";
            text[part] += file.Reason;
        }
    return text;
}

} // namespace

TCascadeReport CascadeReport(const TAttManager& manager)
{
    TCascadeReport report;
    report.Text = "Warning, some or all of the attachment or sprite files for this "
                  "Creature/Gender/LifeStage/Variant combination had to be cascade loaded.";
    const std::string skipped = manager.SkippedFilesText();
    // Details stays unset when no file was passed over; Text is filled in either way.
    if (!skipped.empty())
        report.Details = "Files passed over:\n" + skipped;
    for (int part = 0; part < PartCount; ++part)
        report.Expected[std::size_t(part)] = manager.SelectedKey(part);
    report.AttReasons = Reasons(manager.SkippedAtt);
    report.S16Reasons = Reasons(manager.SkippedS16);
    return report;
}

std::string LoadFailureDetails(const std::string& loadFailure, const std::optional<TLoadAdvice>& advice)
{
    return advice ? loadFailure + "\n\n" + advice->Details : loadFailure;
}

std::string LoadFailureStatus(const std::string& loadFailure, const std::optional<TLoadAdvice>& advice)
{
    // Only the first line fits a status line. Without a line break find gives npos, and substr
    // then keeps the whole text.
    return advice ? advice->Status : loadFailure.substr(0, loadFailure.find('\n'));
}

std::optional<TOverwriteQuestion> OverwriteQuestion(const TSetChoice& target)
{
    // The head's ATT file alone decides whether to ask; no other part's file is looked for.
    if (!FileExists(TEditSession::SaveTargetHeadFile(target)))
        return std::nullopt;
    return TOverwriteQuestion{"Warning, there are already Attachment files in that Creature/Gender/LifeStage/Variant "
                              "slot. Are you sure you want to save them in this slot?",
                              "Yes writes over the attachment files of " + target.Key() + " in " +
                                  FolderForMessage(target.AttFolder)};
}

std::optional<TVariantQuestion> NewVariantQuestion(const TSetChoice& from)
{
    const std::vector<char> free = FreeVariants(from.AttFolder, from.S16Folder, from.SpeciesSex, from.LifeStage);
    // Besides having nothing to offer, an empty list would make the last index below -1.
    if (free.empty())
        return std::nullopt;
    TVariantQuestion question;
    question.Text = "The files of " + from.Key() + " are copied under the variant letter chosen here, and loaded.";
    for (const char letter : free) {
        // Counts the free letters before from's own, which, with the letters in ascending order,
        // is the index of the next free one after it: from c with a, b, d and e free, Current
        // becomes 2, the d.
        if (letter < from.Variant)
            ++question.Current;
        question.Letters.emplace_back(1, letter);
    }
    // The last letter when every free one comes before from's.
    question.Current = std::min(question.Current, int(free.size()) - 1);
    return question;
}

// Only the letter differs between the two choices, so the copy lands in the same folders as its
// source. Nothing is loaded here: the caller gets the new choice together with the result of the
// copy.
std::pair<TSetChoice, TVariantCopy> CopyToNewVariant(const TSetChoice& from, char variant)
{
    TSetChoice to = from;
    to.Variant = variant;
    TVariantCopy copy = CopyVariant(from.AttFolder, from.S16Folder, {from.SpeciesSex, from.LifeStage, from.Variant},
                                    {to.SpeciesSex, to.LifeStage, to.Variant});
    return {std::move(to), std::move(copy)};
}
