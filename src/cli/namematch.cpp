/*
 * Ranks reference-data names by closeness to a typed name, so that an unknown-name message can
 * suggest alternatives. UnknownNameMessage calls ClosestNames, which scores every candidate with
 * NameDistance. NameDistance decodes both texts with CodePoints and then takes a one-row edit
 * distance, so a multi-byte character costs one edit.
 */
#include "cli/namematch.h"

#include <algorithm>
#include <numeric>

namespace lumio {
namespace {

// UTF-8 to code points; a byte that starts no valid sequence counts as one point.
std::u32string CodePoints(std::string_view text)
{
    std::u32string points;
    for (std::size_t k = 0; k < text.size();) {
        const auto lead = static_cast<unsigned char>(text[k]);
        // The lead byte sets the sequence length: below 0x80 one byte, 0xC0 and up two, 0xE0 and
        // up three, 0xF0 and up four; a stray continuation byte (0x80–0xBF) as lead counts as
        // length 1.
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        // The mask keeps the payload bits of the lead: for length 3, 0x7F >> 3 = 0x0F, the low
        // four bits.
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        std::size_t used = 1;
        while (used < length && k + used < text.size() && (static_cast<unsigned char>(text[k + used]) & 0xC0) == 0x80) {
            point = (point << 6) | (static_cast<unsigned char>(text[k + used]) & 0x3F);
            ++used;
        }
        // A cut or broken sequence yields its lead byte as a point of its own and moves on by only
        // one byte, so the next bytes are read again as leads; "\xE3A" gives the points 0xE3 and
        // 'A'.
        points.push_back(used == length ? point : lead);
        k += used == length ? length : 1;
    }
    return points;
}

} // namespace

std::size_t NameDistance(std::string_view a, std::string_view b)
{
    const std::u32string left = CodePoints(a);
    const std::u32string right = CodePoints(b);
    // row[j] holds the distance between the first i points of the left and the first j points of
    // the right; it starts as 0..n, all deletions.
    std::vector<std::size_t> row(right.size() + 1);
    std::iota(row.begin(), row.end(), std::size_t{0});
    for (std::size_t i = 1; i <= left.size(); ++i) {
        // diagonal carries the previous row's value at j-1, saved before it is overwritten.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= right.size(); ++j) {
            const std::size_t above = row[j];
            // Minimum of delete, insert and replace; comparing a three-point name with its first
            // two points gives 1.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (left[i - 1] == right[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    // When either text is empty, the result is the other text's length in code points.
    return row[right.size()];
}

std::vector<std::string> ClosestNames(std::string_view name, const std::vector<std::string>& candidates,
                                      std::size_t count)
{
    std::vector<std::pair<std::size_t, std::size_t>> ranked; // distance, position
    for (std::size_t k = 0; k < candidates.size(); ++k)
        ranked.emplace_back(NameDistance(name, candidates[k]), k);
    // A stable sort keeps the candidates' own order among equal distances.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<std::string> closest;
    for (const auto& [distance, position] : ranked) {
        // A count of 0 returns an empty list.
        if (closest.size() == count)
            break;
        // A name repeated in the candidates takes one slot only, so a duplicate cannot push out a
        // different near name.
        if (std::find(closest.begin(), closest.end(), candidates[position]) == closest.end())
            closest.push_back(candidates[position]);
    }
    return closest;
}

std::string UnknownNameMessage(std::string_view what, std::string_view name, const std::vector<std::string>& candidates)
{
    std::string message = "知らない" + std::string(what) + "です: " + std::string(name);
    const std::vector<std::string> closest = ClosestNames(name, candidates);
    // With no candidates, the message ends at the typed name.
    if (!closest.empty()) {
        message += "（近い名前: ";
        for (std::size_t k = 0; k < closest.size(); ++k)
            message += (k > 0 ? ", " : "") + closest[k];
        message += "）";
    }
    return message;
}

} // namespace lumio
