#include "editing/StatusLine.h"

#include <algorithm>

namespace {

// The ellipsis the line draws elsewhere too: U+2026 in UTF-8.
constexpr const char* Ellipsis = "\xE2\x80\xA6";

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// The names a folder is made of: "/home/me/att/" has three.
int NameCount(const std::string& folder)
{
    int count = 0;
    for (std::size_t i = 0; i < folder.size(); ++i)
        count += !IsSeparator(folder[i]) && (i == 0 || IsSeparator(folder[i - 1]));
    return count;
}

// The folder with its last keep names only, led by "...": ".../att/".
std::string Shortened(const std::string& folder, int keep)
{
    if (keep >= NameCount(folder))
        return folder;
    // The start of the keep-th name from the end.
    std::size_t start = folder.size();
    for (int names = 0; start > 0;) {
        --start;
        if (!IsSeparator(folder[start]) && (start == 0 || IsSeparator(folder[start - 1])) && ++names == keep)
            break;
    }
    return std::string(Ellipsis) + folder.substr(start - 1);
}

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The first n bytes of text, n moved back to the start of a UTF-8 character.
std::string Head(const std::string& text, std::size_t n)
{
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return text.substr(0, n);
}

// The last n bytes of text, n moved back to the start of a UTF-8 character.
std::string Tail(const std::string& text, std::size_t n)
{
    std::size_t start = text.size() - std::min(n, text.size());
    while (start < text.size() && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
        ++start;
    return text.substr(start);
}

// The longest of the candidates build(0) .. build(size) (each one longer than
// the one before) that fits width; fallback when none does.
std::string LongestFitting(std::size_t size, const std::function<std::string(std::size_t)>& build, int width,
                           const TTextWidth& measure, std::string fallback)
{
    std::size_t low = 0, high = size;
    while (low <= high) {
        const std::size_t mid = (low + high) / 2;
        std::string candidate = build(mid);
        if (measure(candidate) <= width) {
            fallback = std::move(candidate);
            low = mid + 1;
        } else {
            if (mid == 0)
                break;
            high = mid - 1;
        }
    }
    return fallback;
}

// text with its middle left out, as much of both ends as fits width.
std::string CutMiddle(const std::string& text, int width, const TTextWidth& measure)
{
    return LongestFitting(
        text.size(), [&](std::size_t n) { return Head(text, (n + 1) / 2) + Ellipsis + Tail(text, n / 2); }, width,
        measure, Ellipsis);
}

// The longest head of text that fits width when followed by the ellipsis and
// then tail; empty when even none does.
std::string CutToFit(const std::string& text, const std::string& tail, int width, const TTextWidth& measure)
{
    return LongestFitting(text.size(), [&](std::size_t n) { return Head(text, n) + Ellipsis + tail; }, width, measure,
                          {});
}

} // namespace

std::string FitStatusText(const std::string& text, const std::vector<std::string>& folders, int width,
                          const TTextWidth& measure)
{
    if (measure(text) <= width)
        return text;
    // The longer folders first, so that one inside another is not cut first.
    std::vector<std::string> found;
    for (const std::string& folder : folders)
        if (NameCount(folder) > 1 && text.find(folder) != std::string::npos &&
            std::find(found.begin(), found.end(), folder) == found.end())
            found.push_back(folder);
    std::sort(found.begin(), found.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    int most = 0;
    for (const std::string& folder : found)
        most = std::max(most, NameCount(folder));
    std::string fitted = text;
    for (int keep = most - 1; keep >= 1; --keep) {
        fitted = text;
        for (const std::string& folder : found)
            fitted = Replaced(fitted, folder, Shortened(folder, keep));
        if (measure(fitted) <= width)
            return fitted;
    }
    // The fields before the news give way, then the news itself.
    const std::string gap = StatusFieldGap;
    const std::size_t last = fitted.rfind(gap);
    const std::string news = last == std::string::npos ? fitted : fitted.substr(last + gap.size());
    if (last != std::string::npos)
        if (std::string cut = CutToFit(fitted.substr(0, last), gap + news, width, measure); !cut.empty())
            return cut;
    if (measure(news) <= width)
        return news;
    // Its start says what happened, its end to what.
    return CutMiddle(news, width, measure);
}
