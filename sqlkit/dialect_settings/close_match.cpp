/*
 * Finds the known name nearest to a mistyped one and puts it in the error text. Both texts are
 * turned into code points, then scored by taking their longest common run, doing the same to the
 * left and right of it, and relating the matched total to the combined length. The word is indexed
 * once and each candidate is scored against that index; the best one at or above the cutoff
 * becomes the suggestion.
 */
#include "sqlkit/dialect_settings/close_match.hpp"

#include <cstddef>
#include <unordered_map>
#include <unordered_set>

#include "sqlkit/dialect_settings/errors.hpp"

namespace sqlkit {
namespace {

// Code points of UTF-8 text; a byte that starts no valid sequence stands for itself.
std::u32string code_points(std::string_view s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    auto byte = static_cast<unsigned char>(s[i]);
    int extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
    // following bytes. For C3 A9, 0xC3 gives 3, and (3 << 6) | 0x29 is 0xE9. A stray continuation
    // byte has no extra bytes and is taken as it is.
    char32_t cp = extra == 0 ? byte : byte & (0x3F >> extra);
    bool valid = i + extra < s.size() || extra == 0;
    for (int k = 1; valid && k <= extra; ++k) {
      auto next = static_cast<unsigned char>(s[i + k]);
      if ((next & 0xC0) != 0x80) valid = false;
      cp = (cp << 6) | (next & 0x3F);
    }
    if (!valid) {
      out.push_back(byte);
      // Moves on by one byte only, so that the bytes after a broken lead byte are each read
      // afresh.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

// SequenceMatcher with b fixed: b's index (without difflib's "popular" elements once b has
// 200 or more items) and the longest-match recursion, which decides the matched total.
class SequenceMatcher {
 public:
  explicit SequenceMatcher(std::u32string b) : b_(std::move(b)) {
    // Positions are added in rising order, which longest_match relies on when it stops at the
    // first one past its range.
    for (std::size_t j = 0; j < b_.size(); ++j) b2j_[b_[j]].push_back(j);
    if (b_.size() >= 200) {
      // With 200 items the limit is 3, so an element found four times or more leaves the index.
      std::size_t limit = b_.size() / 100 + 1;
      for (auto it = b2j_.begin(); it != b2j_.end();) {
        it = it->second.size() > limit ? b2j_.erase(it) : std::next(it);
      }
    }
  }

  double ratio(const std::u32string& a) const {
    std::size_t total = a.size() + b_.size();
    if (total == 0) return 1.0;
    return 2.0 * static_cast<double>(matched(a)) / static_cast<double>(total);
  }

 private:
  struct Match {
    std::size_t i, j, size;
  };

  // Searches a[alo, ahi) and b[blo, bhi). When nothing matches, the result has size 0 and stands
  // at the start of both ranges.
  Match longest_match(const std::u32string& a, std::size_t alo, std::size_t ahi, std::size_t blo,
                      std::size_t bhi) const {
    Match best{alo, blo, 0};
    std::unordered_map<std::size_t, std::size_t> j2len;
    for (std::size_t i = alo; i < ahi; ++i) {
      std::unordered_map<std::size_t, std::size_t> next;
      auto found = b2j_.find(a[i]);
      if (found != b2j_.end()) {
        for (std::size_t j : found->second) {
          if (j < blo) continue;
          if (j >= bhi) break;
          // The run ending at a[i] and b[j] is one longer than the run ending at a[i - 1] and b[j
          // - 1], which the previous row holds. The test for 0 keeps j - 1 from wrapping round.
          // Positions below blo never enter a row, so a run cannot reach back out of the range.
          auto prev = j > 0 ? j2len.find(j - 1) : j2len.end();
          std::size_t k = (prev != j2len.end() ? prev->second : 0) + 1;
          next[j] = k;
          // Strictly greater, so among runs of equal length the first one found stays; which run
          // is chosen can change the total.
          if (k > best.size) best = {i - k + 1, j - k + 1, k};
        }
      }
      j2len = std::move(next);
    }
    // Extend over elements left out of the index (popular ones): nothing is junk here.
    while (best.i > alo && best.j > blo && a[best.i - 1] == b_[best.j - 1]) {
      --best.i;
      --best.j;
      ++best.size;
    }
    while (best.i + best.size < ahi && best.j + best.size < bhi &&
           a[best.i + best.size] == b_[best.j + best.size]) {
      ++best.size;
    }
    return best;
  }

  std::size_t matched(const std::u32string& a) const {
    std::size_t total = 0;
    struct Range {
      std::size_t alo, ahi, blo, bhi;
    };
    // A stack of ranges in place of recursion; the order they are taken in does not matter, since
    // the sizes are only added up. Each match has at least one element, so the ranges shrink and
    // the loop ends.
    std::vector<Range> ranges{{0, a.size(), 0, b_.size()}};
    while (!ranges.empty()) {
      Range r = ranges.back();
      ranges.pop_back();
      Match m = longest_match(a, r.alo, r.ahi, r.blo, r.bhi);
      if (m.size == 0) continue;
      total += m.size;
      if (r.alo < m.i && r.blo < m.j) ranges.push_back({r.alo, m.i, r.blo, m.j});
      if (m.i + m.size < r.ahi && m.j + m.size < r.bhi) {
        ranges.push_back({m.i + m.size, r.ahi, m.j + m.size, r.bhi});
      }
    }
    return total;
  }

  std::u32string b_;
  std::unordered_map<char32_t, std::vector<std::size_t>> b2j_;
};

}  // namespace

double similarity_ratio(std::string_view a, std::string_view b) {
  return SequenceMatcher(code_points(b)).ratio(code_points(a));
}

std::optional<std::string> closest_match(std::string_view word,
                                         const std::vector<std::string>& possibilities) {
  constexpr double kCutoff = 0.6;
  // The word takes the indexed side, so the index is built once for all candidates. Swapping the
  // sides could change a ratio, as the choice of runs depends on which text is which.
  SequenceMatcher matcher(code_points(word));
  std::optional<std::string> best;
  double best_ratio = 0.0;
  for (const auto& candidate : possibilities) {
    double ratio = matcher.ratio(code_points(candidate));
    if (ratio < kCutoff) continue;
    if (!best || ratio > best_ratio || (ratio == best_ratio && candidate > *best)) {
      best = candidate;
      best_ratio = ratio;
    }
  }
  return best;
}

void suggest_closest_match_and_fail(std::string_view kind, std::string_view word,
                                    const std::vector<std::string>& possibilities) {
  std::string message = "Unknown " + std::string(kind) + " '" + std::string(word) + "'.";
  // An empty possibility equals an empty word with ratio 1.0, and the message would then suggest
  // nothing by name.
  if (auto match = closest_match(word, possibilities); match && !match->empty()) {
    message += " Did you mean " + *match + "?";
  }
  throw ValueError(message);
}

}  // namespace sqlkit
