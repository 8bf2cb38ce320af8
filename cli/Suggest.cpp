/*
 * Finds the candidate closest to a mistyped word, comparing case-insensitively but returning the
 * candidate as written. A word that is the prefix of exactly one candidate returns that candidate.
 * Otherwise every candidate is scored by an edit distance that also counts adjacent swaps. The
 * first candidate with the lowest score within the allowance wins.
 */
#include "cli/Suggest.h"

#include "platform/TextCase.h"

#include <algorithm>

namespace {

// Edits that turn a into b: insertions, deletions, substitutions and swaps of
// neighbouring letters.
std::size_t EditDistance(const std::string& a, const std::string& b)
{
    // d[i][j] holds the distance between the first i letters of a and the first j of b; row 0 and
    // column 0 count pure insertions or deletions.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            // This handles swapped neighbours: "teh" against "the" scores 1, not 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

} // namespace

std::string NearestName(const std::string& typed, const std::vector<std::string>& candidates)
{
    const std::string word = LowerCase(typed);
    // An empty word would be a prefix of every candidate, so it suggests nothing.
    if (word.empty())
        return {};
    const auto starts = std::count_if(candidates.begin(), candidates.end(),
                                      [&](const std::string& c) { return LowerCase(c).starts_with(word); });
    // Two or more candidates sharing the prefix are ambiguous and go to the distance test.
    if (starts == 1)
        return *std::find_if(candidates.begin(), candidates.end(),
                             [&](const std::string& c) { return LowerCase(c).starts_with(word); });
    // Words up to 4 letters allow one edit and longer ones two: "rendr" against "render" scores 1
    // and passes.
    const std::size_t allowed = word.size() <= 4 ? 1 : 2;
    std::string best;
    std::size_t bestDistance = allowed + 1;
    for (const std::string& candidate : candidates) {
        const std::size_t distance = EditDistance(word, LowerCase(candidate));
        // The comparison is strict, so among equally close candidates the earlier one in the list
        // is kept.
        if (distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}
