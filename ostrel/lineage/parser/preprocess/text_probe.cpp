#include "ostrel/lineage/parser/preprocess/text_probe.hpp"

#include <algorithm>

#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::preprocess {
namespace {

// Letters by how often they occur in SQL text, most often first.
constexpr std::string_view kLettersByFrequency = "etaoinsrhldcumfpgwybvkxjqz";

unsigned char ascii_lower(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

bool same_ignoring_ascii_case(char a, char b) {
  return ascii_lower(static_cast<unsigned char>(a)) == ascii_lower(static_cast<unsigned char>(b));
}

bool is_ascii(std::string_view text) { return text::ascii_prefix_length(text) == text.size(); }

// The offset of the marker's rarest byte: a character other than a letter first, then the
// letter that SQL text holds least often.
std::size_t anchor_of(std::string_view marker) {
  auto rarity = [](char c) {
    const std::size_t rank = kLettersByFrequency.find(static_cast<char>(ascii_lower(c)));
    return rank == std::string_view::npos ? kLettersByFrequency.size() : rank;
  };
  std::size_t anchor = 0;
  for (std::size_t k = 1; k < marker.size(); ++k) {
    if (rarity(marker[k]) > rarity(marker[anchor])) anchor = k;
  }
  return anchor;
}

bool is_ascii_letter(char c) {
  const unsigned char lower = ascii_lower(static_cast<unsigned char>(c));
  return lower >= 'a' && lower <= 'z';
}

// Whether the `size` bytes at `start` stand as a word of their own.
bool stands_alone(std::string_view text, std::size_t start, std::size_t size) {
  const std::size_t end = start + size;
  return (start == 0 || !is_ascii_letter(text[start - 1])) &&
         (end == text.size() || !is_ascii_letter(text[end]));
}

struct MarkerSearch {
  bool whole_word = false;
};

bool holds_marker(std::string_view text, std::string_view marker, MarkerSearch search) {
  const std::size_t anchor = anchor_of(marker);
  const auto lower = ascii_lower(static_cast<unsigned char>(marker[anchor]));
  const auto upper = lower >= 'a' && lower <= 'z' ? lower - 'a' + 'A' : lower;
  for (const auto anchor_byte : {lower, static_cast<unsigned char>(upper)}) {
    // Each occurrence of the anchor byte is checked where the marker would start.
    for (std::size_t at = text.find(static_cast<char>(anchor_byte), anchor);
         at != std::string_view::npos; at = text.find(static_cast<char>(anchor_byte), at + 1)) {
      const std::size_t start = at - anchor;
      if (text.size() - start >= marker.size() &&
          std::equal(marker.begin(), marker.end(),
                     text.begin() + static_cast<std::ptrdiff_t>(start), same_ignoring_ascii_case) &&
          (!search.whole_word || stands_alone(text, start, marker.size()))) {
        return true;
      }
    }
    if (upper == lower) break;
  }
  return false;
}

}  // namespace

bool may_contain_any(std::string_view text, std::initializer_list<std::string_view> markers) {
  if (!is_ascii(text)) return true;
  return std::any_of(markers.begin(), markers.end(), [&](std::string_view marker) {
    return marker.empty() || holds_marker(text, marker, {});
  });
}

bool may_contain_any_word(std::string_view text, std::initializer_list<std::string_view> words) {
  if (!is_ascii(text)) return true;
  return std::any_of(words.begin(), words.end(), [&](std::string_view word) {
    return word.empty() || holds_marker(text, word, {.whole_word = true});
  });
}

}  // namespace ostrel::lineage::parser::preprocess
