// The bar display: one line on a terminal, rewritten in place.
#include "cli/progressdisplay.h"
#include "engine/run/remainingtime.h"

#include <cmath>

namespace lumio {
namespace {

// Carriage return and "erase to the end of the line": the next text replaces the bar.
constexpr std::string_view kRewriteLine = "\r\x1b[K";

// Reads one UTF-8 sequence starting at `k` and moves `k` past the bytes it used. The length comes
// from the lead byte alone, so a stray continuation byte counts as one character. It stops at the
// end of `text`, so a cut-off sequence never reads past it. Example: E3 81 82 has length 3, so the
// point is 0x3, then 0xC1, then 0x3042.
char32_t DecodeAt(std::string_view text, std::size_t& k)
{
    const auto lead = static_cast<unsigned char>(text[k]);
    const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // 0x7F >> length keeps only the lead byte's payload bits: 0x1F for two bytes, 0x0F for three.
    char32_t point = length == 1 ? lead : lead & (0x7F >> length);
    std::size_t used = 1;
    for (; used < length && k + used < text.size(); ++used)
        point = (point << 6) | (static_cast<unsigned char>(text[k + used]) & 0x3F);
    k += used;
    return point;
}

// Code points in these ranges take two columns; every other point, combining marks included,
// counts as one.
bool IsWide(char32_t point)
{
    return (point >= 0x1100 && point <= 0x115F) || (point >= 0x2E80 && point <= 0xA4CF && point != 0x303F)
        || (point >= 0xAC00 && point <= 0xD7A3) || (point >= 0xF900 && point <= 0xFAFF)
        || (point >= 0xFE30 && point <= 0xFE4F) || (point >= 0xFF00 && point <= 0xFF60)
        || (point >= 0xFFE0 && point <= 0xFFE6) || (point >= 0x20000 && point <= 0x3FFFD);
}

// The longest start of `text` that fits `columns`, with "…" when something was cut.
std::string FitColumns(std::string_view text, int columns)
{
    // Text that already fits is returned whole, with no "…".
    if (DisplayWidth(text) <= columns)
        return std::string(text);
    std::string fitted;
    int used = 0;
    for (std::size_t k = 0; k < text.size();) {
        const std::size_t start = k;
        const int width = IsWide(DecodeAt(text, k)) ? 2 : 1;
        // One column is kept back for the "…". With columns 10, at most 9 columns of text stay,
        // and a wide character that would reach column 10 ends the loop.
        if (used + width > columns - 1)
            break;
        fitted.append(text.substr(start, k - start));
        used += width;
    }
    // With columns below 1 nothing fits, and the result is empty with no ellipsis.
    return columns >= 1 ? fitted + "…" : fitted;
}

class BarDisplay : public ProgressDisplay {
public:
    BarDisplay(std::ostream& err, int columns) : err_(err), columns_(columns) {}

    void Show(ProgressEvent, const ProgressSnapshot& now) override { Draw(now); }
    void Notice(ProgressEvent, const std::string& message, const ProgressSnapshot& now) override
    {
        // Clears the bar, prints the message on its own line, then redraws the bar below it.
        err_ << kRewriteLine << message << '\n';
        Draw(now);
    }
    void Finish(const ProgressSnapshot& now, const RunEnd& end) override
    {
        Draw(now);
        // The final bar stays on screen; the newline leaves its line before the end message.
        err_ << '\n' << EndMessageText(end) << std::flush;
    }

private:
    void Draw(const ProgressSnapshot& now) { err_ << kRewriteLine << BarLine(now, columns_) << std::flush; }

    std::ostream& err_;
    int columns_;
};

} // namespace

int DisplayWidth(std::string_view text)
{
    int width = 0;
    for (std::size_t k = 0; k < text.size();)
        width += IsWide(DecodeAt(text, k)) ? 2 : 1;
    return width;
}

std::string BarLine(const ProgressSnapshot& now, int columns)
{
    constexpr int kBarCells = 20;
    // Pairs ended, not started: the bar reaches 100 % when the last pair is over.
    const double done = now.pairs > 0 ? static_cast<double>(now.ended) / now.pairs : 0.0;
    // floor keeps the bar from filling before the end. For 7 of 20 pairs, done is 0.35, so 7 cells
    // are filled and the line shows 35%.
    const int filled = static_cast<int>(std::floor(done * kBarCells));
    std::string line = "[" + std::string(static_cast<std::size_t>(filled), '#')
                     + std::string(static_cast<std::size_t>(kBarCells - filled), '-') + "] ";
    line += std::to_string(now.ended) + "/" + std::to_string(now.pairs) + " "
          + std::to_string(static_cast<int>(std::floor(done * 100))) + "% " + std::to_string(now.rows) + "行";
    const std::string estimate = TimeLeftText(now.remainingMs);
    if (!estimate.empty())
        line += " " + estimate;
    if (!now.status.empty())
        line += " " + now.status;
    // A console narrower than 20 columns is treated as 20, and one column is always left free: 80
    // columns gives a line of at most 79.
    return FitColumns(line, std::max(columns, 20) - 1);
}

std::unique_ptr<ProgressDisplay> MakeBarDisplay(std::ostream& err, int columns)
{
    return std::make_unique<BarDisplay>(err, columns);
}

} // namespace lumio
