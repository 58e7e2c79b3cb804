#pragma once

#include "editing/EditSession.h"
#include "editing/StartUp.h"
#include "partset/Variant.h"

#include <array>
#include <optional>
#include <string>

// What the window says and does when a part set is loaded, saved or copied to a
// new variant, built here so that a test reaches it without a window.

// A load that had to take some files from other combinations: the warning, its
// details (the files passed over) and, for the dialog that lists them, each
// part's key asked for and the reasons each of its files was passed over, by
// file name (the folder is the box's).
struct TCascadeReport {
    std::string Text;
    std::string Details;
    std::array<std::string, PartCount> Expected;
    std::array<std::string, PartCount> AttReasons;
    std::array<std::string, PartCount> S16Reasons;
};
TCascadeReport CascadeReport(const TAttManager& manager);

// A failed load's details: where it went wrong, and what to do when the
// registry gave no folders.
std::string LoadFailureDetails(const std::string& loadFailure, const std::optional<TLoadAdvice>& advice);
// The line the status line keeps after a failed load: the advice's, else the
// first line of where it went wrong; empty when there is neither.
std::string LoadFailureStatus(const std::string& loadFailure, const std::optional<TLoadAdvice>& advice);

// The question before a save writes over the files a combination has already,
// naming the combination and its folder; nothing when its head file is not
// there.
struct TOverwriteQuestion {
    std::string Text;
    std::string Informative;
};
std::optional<TOverwriteQuestion> OverwriteQuestion(const TSetChoice& target);

// The question before a new variant of from is copied: the letters of from's
// species, sex and life stage that no file uses yet in either folder, the first
// free one after from's own chosen; nothing when every letter is taken.
struct TVariantQuestion {
    std::string Text;
    std::vector<std::string> Letters;
    int Current = 0;
};
std::optional<TVariantQuestion> NewVariantQuestion(const TSetChoice& from);
// Copies from's files under variant in the same folders (CopyVariant's rules),
// and returns the new combination's choice with what was copied.
std::pair<TSetChoice, TVariantCopy> CopyToNewVariant(const TSetChoice& from, char variant);
