/*
 * Finds the leftmost place where an expression's tokens occur in the raw SQL, whatever the white
 * space between them, and reports it in bytes or code points. Lookups go through answer(), which
 * remembers hits and misses alike. A new text goes to search(), which scans from the start until
 * such scans have used up a byte budget, and from then on takes candidate places from a GramTable
 * built on first need. The cache, the byte counter and the table change inside const methods
 * without a lock, so one index must not serve two threads at once.
 */
#include "ostrel/lineage/resolver/core/expression_resolver/sql_text_index.hpp"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

#include "ostrel/lineage/resolver/core/expression_resolver/token_pattern.hpp"
#include "ostrel/util/errors.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::resolver {
namespace {

constexpr char32_t kKelvinSign = 0x212A;  // folds to k under caseless matching
constexpr char32_t kLongS = 0x017F;       // folds to s

// Underscore belongs to neither category group, so a token such as _id gets no leading \b from
// sql_search_pattern.
bool is_letter_or_digit(char32_t cp) {
  return (U_GET_GC_MASK(static_cast<UChar32>(cp)) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

char fold_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

char32_t first_code_point(std::string_view s) {
  std::size_t offset = 0;
  return text::decode(s, offset);
}

// Steps back over continuation bytes (10xxxxxx) to the lead byte. The text must not be empty, or
// size() - 1 would wrap.
char32_t last_code_point(std::string_view s) {
  std::size_t start = s.size() - 1;
  while (start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
  return first_code_point(s.substr(start));
}

}  // namespace

std::optional<Regex> sql_search_pattern(std::string_view expr_text) {
  std::vector<std::string> tokens = text::split(expr_text);
  if (tokens.empty()) return std::nullopt;
  std::string pattern;
  // A lone token is often a short name: bounded, id does not match inside width. Several tokens
  // get no bounds, so "a b" also matches within "xa by".
  if (tokens.size() == 1) {
    const std::string& token = tokens[0];
    if (is_letter_or_digit(first_code_point(token))) pattern += "\\b";
    pattern += regex_escape(token);
    if (is_letter_or_digit(last_code_point(token))) pattern += "\\b";
  } else {
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      if (i > 0) pattern += "\\s*";
      pattern += regex_escape(tokens[i]);
    }
  }
  try {
    return Regex(pattern, RE_IGNORECASE);
  } catch (const Error&) {
    return std::nullopt;
  }
}

// "Sum( A )" gives "sum(a)". A text without tokens gives an empty string, not none, and search()
// turns it away from the table by its length.
std::optional<std::string> squeeze_for_index(std::string_view expr_text) {
  std::string squeezed;
  for (const std::string& token : text::split(expr_text)) {
    for (char c : token) {
      if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
      squeezed += fold_ascii(c);
    }
  }
  return squeezed;
}

// Reads four bytes, so the caller must leave that many from gram on. Different grams can share a
// bucket, which is why search() compares the text again. bucket_bits must have its final value
// before the first call.
std::uint32_t SqlTextIndex::GramTable::bucket_of(const char* gram) const {
  std::uint32_t word = static_cast<unsigned char>(gram[0]) |
                       static_cast<std::uint32_t>(static_cast<unsigned char>(gram[1])) << 8 |
                       static_cast<std::uint32_t>(static_cast<unsigned char>(gram[2])) << 16 |
                       static_cast<std::uint32_t>(static_cast<unsigned char>(gram[3])) << 24;
  return (word * 2654435761u) >> (32 - bucket_bits);
}

SqlTextIndex::SqlTextIndex(std::string raw_sql, SqlTextIndexOptions options)
    : SqlTextIndex(std::make_shared<const std::string>(std::move(raw_sql)), options) {}

SqlTextIndex::SqlTextIndex(std::shared_ptr<const std::string> raw_sql, SqlTextIndexOptions options)
    : raw_(std::move(raw_sql)) {
  const std::string& raw = *raw_;
  // Places and counts are stored as 32-bit numbers; this check is what lets the casts below keep
  // their values.
  if (raw.size() >= std::numeric_limits<std::uint32_t>::max()) {
    throw InvalidValue("raw SQL too large to index");
  }
  plain_search_budget_ = options.plain_search_budget.value_or(raw.size());
  code_points_before_block_.reserve(raw.size() / kBlock + 2);
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  std::size_t code_points = 0;
  std::size_t next_block_start = 0;
  std::size_t offset = 0;
  while (offset < raw.size()) {
    // A block's count is that of the code points starting before it.
    while (next_block_start <= offset) {
      code_points_before_block_.push_back(static_cast<std::uint32_t>(code_points));
      next_block_start += kBlock;
    }
    // ASCII up to the block's end: one code point per byte.
    const std::size_t run_start = offset;
    const std::size_t run_end = std::min(next_block_start, raw.size());
    for (std::uint64_t word; offset + 8 <= run_end; offset += 8) {
      std::memcpy(&word, raw.data() + offset, 8);
      if ((word & kHighBits) != 0) break;
    }
    while (offset < run_end && static_cast<unsigned char>(raw[offset]) < 0x80) ++offset;
    code_points += offset - run_start;
    if (offset == run_end) continue;
    // A code point that crosses a block's end counts for the block it starts in: after 63 ASCII
    // bytes, a three-byte one at byte 63 makes the count 64 and moves offset to 66, so the next
    // block's entry is 64.
    ++code_points;
    text::decode(raw, offset);
  }
  // Closes the table with the total. A text of exactly 128 bytes needs it: offset 128 falls in
  // block 2, whose entry the loop never reached. For an empty text it is the sole entry.
  code_points_before_block_.push_back(static_cast<std::uint32_t>(code_points));
}

// First squeezes the script and notes checkpoints, then sorts its grams into buckets. A code point
// writes no more bytes than it was read from, so kept never passes offset and the unchecked stores
// stay inside the buffer.
SqlTextIndex::GramTable::GramTable(const std::string& raw) {
  // Sized for the whole script and cut back afterwards: the loop then only stores.
  squeezed.resize(raw.size());
  checkpoints.reserve(raw.size() / kCheckpointEvery + 2);
  const std::array<bool, 0x80> ascii_space = [] {
    std::array<bool, 0x80> table{};
    for (char32_t cp = 0; cp < 0x80; ++cp) table[cp] = text::is_space(cp);
    return table;
  }();
  char* out = squeezed.data();
  std::size_t kept = 0;
  std::size_t next_checkpoint = 0;
  // Before the first byte a code point keeps, once kept has passed the next checkpoint: gives
  // the one after.
  auto add_checkpoint = [this](std::size_t at, std::size_t start) {
    checkpoints.push_back({static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(start)});
    // A multi-byte code point can carry kept past a boundary: a checkpoint taken at 66 sets the
    // next one to 128, not 130.
    return (at / kCheckpointEvery + 1) * kCheckpointEvery;
  };
  std::size_t offset = 0;
  while (offset < raw.size()) {
    for (; offset < raw.size(); ++offset) {
      auto c = static_cast<unsigned char>(raw[offset]);
      if (c >= 0x80) break;
      if (ascii_space[c]) continue;
      if (kept >= next_checkpoint) next_checkpoint = add_checkpoint(kept, offset);
      out[kept++] = fold_ascii(static_cast<char>(c));
    }
    if (offset == raw.size()) break;
    std::size_t start = offset;
    char32_t cp = text::decode(raw, offset);
    if (text::is_space(cp)) continue;
    if (kept >= next_checkpoint) next_checkpoint = add_checkpoint(kept, start);
    // Stored as the plain letter they match under caseless search, so that an ASCII needle finds
    // them. raw_offset_of must count the same single byte, or every later place would shift.
    if (cp == kKelvinSign || cp == kLongS) {
      out[kept++] = cp == kKelvinSign ? 'k' : 's';
      continue;
    }
    for (std::size_t b = start; b < offset; ++b) out[kept++] = fold_ascii(raw[b]);
  }
  // The table lives as long as the run: give back what white space left unused.
  squeezed.resize(kept);
  squeezed.shrink_to_fit();
  checkpoints.shrink_to_fit();

  // Counting sort of gram places by bucket keeps each bucket's places ascending.
  while (bucket_bits < 22 && (std::size_t{1} << bucket_bits) < squeezed.size()) ++bucket_bits;
  std::size_t buckets = std::size_t{1} << bucket_bits;
  bucket_start.assign(buckets + 1, 0);
  std::size_t grams = squeezed.size() >= 4 ? squeezed.size() - 3 : 0;
  const char* folded = squeezed.data();
  std::uint32_t* counts = bucket_start.data();
  // Counting one slot ahead lets the running sum turn counts into starts: buckets holding 2, 0 and
  // 3 grams give 0, 2, 2, 5, so bucket b spans bucket_start[b] up to bucket_start[b + 1].
  for (std::size_t i = 0; i < grams; ++i) ++counts[bucket_of(folded + i) + 1];
  for (std::size_t b = 0; b < buckets; ++b) counts[b + 1] += counts[b];
  gram_positions.resize(grams);
  std::uint32_t* places = gram_positions.data();
  std::vector<std::uint32_t> fill(bucket_start.begin(), bucket_start.end() - 1);
  std::uint32_t* next_place = fill.data();
  for (std::size_t i = 0; i < grams; ++i) {
    places[next_place[bucket_of(folded + i)]++] = static_cast<std::uint32_t>(i);
  }
}

const SqlTextIndex::GramTable& SqlTextIndex::grams() const {
  if (!grams_) grams_ = std::make_unique<const GramTable>(*raw_);
  return *grams_;
}

// The place must lie inside squeezed, since the loop ends only on reaching it. For raw "a  bc" and
// place 1, it reads a as place 0, skips two spaces and returns 3, the byte of b.
std::size_t SqlTextIndex::GramTable::raw_offset_of(const std::string& raw,
                                                   std::size_t place) const {
  auto after = std::upper_bound(checkpoints.begin(), checkpoints.end(), place,
                                [](std::size_t wanted, const Checkpoint& checkpoint) {
                                  return wanted < checkpoint.squeezed;
                                });
  // The first checkpoint is at place 0, so one lies at or before every place.
  const Checkpoint& from = *std::prev(after);
  std::size_t at = from.squeezed;
  std::size_t offset = from.raw;
  // Read on as the constructor read: white space keeps nothing, the two folded signs one byte,
  // any other code point its bytes.
  for (;;) {
    std::size_t start = offset;
    std::size_t width = 1;
    if (static_cast<unsigned char>(raw[offset]) < 0x80) {
      if (text::is_space(static_cast<unsigned char>(raw[offset++]))) continue;
    } else {
      char32_t cp = text::decode(raw, offset);
      if (text::is_space(cp)) continue;
      if (cp != kKelvinSign && cp != kLongS) width = offset - start;
    }
    if (place < at + width) return start;
    at += width;
  }
}

// Starts from the block's stored count and adds the code points that begin between the block's
// start and the offset, fewer than 64 bytes on. An offset inside a code point counts that code
// point too.
std::size_t SqlTextIndex::code_points_before(std::size_t byte_offset) const {
  const std::string& raw = *raw_;
  byte_offset = std::min(byte_offset, raw.size());
  std::size_t block = byte_offset / kBlock;
  std::size_t count =
      code_points_before_block_[std::min(block, code_points_before_block_.size() - 1)];
  // Every byte but a continuation byte (10xxxxxx) starts a code point.
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  std::size_t b = block * kBlock;
  for (; b + 8 <= byte_offset; b += 8) {
    std::uint64_t word;
    std::memcpy(&word, raw.data() + b, 8);
    // The shift moves each byte's bit 6 under its bit 7, so the mask keeps one bit per byte of the
    // form 10xxxxxx. Six ASCII bytes and one two-byte letter hold one such byte, giving 8 - 1 = 7
    // code points.
    count += 8 - static_cast<std::size_t>(std::popcount(word & ~(word << 1) & kHighBits));
  }
  for (; b < byte_offset; ++b) {
    if ((static_cast<unsigned char>(raw[b]) & 0xC0) != 0x80) ++count;
  }
  return count;
}

// The reference holds until a later call finds the cache full and clears it, so callers copy what
// they need at once.
const SqlTextIndex::Answer& SqlTextIndex::answer(std::string_view expr_text) const {
  constexpr std::size_t kMaxAnswers = 100'000;
  if (auto known = answers_.find(expr_text); known != answers_.end()) return known->second;
  if (answers_.size() >= kMaxAnswers) answers_.clear();
  Answer found{.bytes = search(expr_text)};
  if (found.bytes) {
    found.code_points = {code_points_before(found.bytes->first),
                         code_points_before(found.bytes->second)};
  }
  return answers_.emplace(std::string(expr_text), found).first->second;
}

std::optional<std::pair<std::size_t, std::size_t>> SqlTextIndex::find(
    std::string_view expr_text) const {
  return answer(expr_text).bytes;
}

std::optional<std::pair<std::size_t, std::size_t>> SqlTextIndex::find_code_points(
    std::string_view expr_text) const {
  const Answer& found = answer(expr_text);
  if (!found.bytes) return std::nullopt;
  return found.code_points;
}

std::optional<std::pair<std::size_t, std::size_t>> SqlTextIndex::search(
    std::string_view expr_text) const {
  // Texts of ASCII tokens, nearly all of them, are matched without compiling a regex.
  std::optional<TokenPattern> tokens = TokenPattern::of(expr_text);
  std::optional<Regex> pattern;
  if (!tokens) {
    pattern = sql_search_pattern(expr_text);
    if (!pattern) return std::nullopt;
  }
  using Range = std::pair<std::size_t, std::size_t>;
  auto search_from_start = [&]() -> std::optional<Range> {
    if (tokens) return tokens->search(*raw_);
    std::optional<Match> match = pattern->search(*raw_);
    if (!match) return std::nullopt;
    return Range(match->start(), match->end());
  };
  auto match_at = [&](std::size_t at) -> std::optional<Range> {
    if (tokens) {
      std::optional<std::size_t> end = tokens->match_at(*raw_, at);
      if (!end) return std::nullopt;
      return Range(at, *end);
    }
    std::optional<Match> match = pattern->match(*raw_, at);
    if (!match) return std::nullopt;
    return Range(match->start(), match->end());
  };
  std::optional<std::string> needle = squeeze_for_index(expr_text);
  bool indexable = needle && needle->size() >= 4;
  // Needles under four bytes have no gram and are always scanned, without charge to the budget.
  // With a budget of 1,000, indexable scans that read 400 and then 700 bytes make the third such
  // search build the table; once built, it is used from then on.
  if (!indexable || (!grams_ && plain_searched_ < plain_search_budget_)) {
    std::optional<Range> found = search_from_start();
    // A hit is charged up to its end, a miss for the whole script.
    if (indexable) plain_searched_ += found ? found->second : raw_->size();
    return found;
  }
  const GramTable& table = grams();
  std::size_t best_offset = 0;
  std::size_t best_count = std::numeric_limits<std::size_t>::max();
  // Picks the needle's gram with the smallest bucket, to leave the fewest places to check. An
  // empty bucket proves the needle absent, and the loop below then does nothing.
  for (std::size_t j = 0; j + 4 <= needle->size(); ++j) {
    std::uint32_t bucket = table.bucket_of(needle->data() + j);
    std::size_t count = table.bucket_start[bucket + 1] - table.bucket_start[bucket];
    if (count < best_count) {
      best_count = count;
      best_offset = j;
    }
  }
  std::uint32_t bucket = table.bucket_of(needle->data() + best_offset);
  for (std::uint32_t k = table.bucket_start[bucket]; k < table.bucket_start[bucket + 1]; ++k) {
    std::size_t place = table.gram_positions[k];
    // The gram sits best_offset bytes into the needle: with offset 2, a gram at place 10 puts the
    // needle's start at 8. A gram earlier than the offset leaves no room for the start.
    if (place < best_offset) continue;
    place -= best_offset;
    if (table.squeezed.compare(place, needle->size(), *needle) != 0) continue;
    // Equal squeezed text is not yet a match: "ab cd" squeezes to abcd, but the single token abcd
    // must not match it, and word boundaries are lost in squeezing as well.
    if (std::optional<Range> found = match_at(table.raw_offset_of(*raw_, place))) return found;
  }
  return std::nullopt;
}

}  // namespace ostrel::lineage::resolver
