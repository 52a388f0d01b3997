#pragma once
// Finds an expression's text in a run's raw SQL (megabytes, thousands of lookups) without scanning
// the whole script per lookup, and turns byte offsets into code-point offsets.
//
// A match of the search pattern, with its white space removed, spells the expression's tokens
// joined, so the index keeps the script with white space removed and a table of its 4-byte
// grams: the places of the rarest gram of those tokens are the only places a match can start,
// and the pattern itself confirms each in script order. The first confirmed place is the
// leftmost match of a plain search. Scripts mostly repeat their texts near the start, so the
// table is built only once plain searches have read about as much as it would cost.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ostrel/util/regex.hpp"
#include "ostrel/util/text_hash.hpp"

namespace ostrel::lineage::resolver {

// The search pattern of an expression text: its white-space separated tokens, escaped, joined by
// optional white space; a single token is bounded by word boundaries on its letter or digit ends.
// None for a text without tokens or a pattern the engine rejects.
std::optional<Regex> sql_search_pattern(std::string_view expr_text);

struct SqlTextIndexOptions {
  // Bytes that plain searches may read before the gram table is built; the text's size if none.
  std::optional<std::size_t> plain_search_budget{};
};

class SqlTextIndex {
 public:
  // The text is shared with the resolvers searching it, never copied.
  explicit SqlTextIndex(std::shared_ptr<const std::string> raw_sql,
                        SqlTextIndexOptions options = {});
  explicit SqlTextIndex(std::string raw_sql, SqlTextIndexOptions options = {});

  const std::string& raw_sql() const { return *raw_; }
  const std::shared_ptr<const std::string>& shared_raw_sql() const { return raw_; }
  // Byte range [start, end) of the leftmost match of the expression text's pattern.
  std::optional<std::pair<std::size_t, std::size_t>> find(std::string_view expr_text) const;
  // The same match as code-point offsets.
  std::optional<std::pair<std::size_t, std::size_t>> find_code_points(
      std::string_view expr_text) const;
  // Code points before the byte offset.
  std::size_t code_points_before(std::size_t byte_offset) const;

 private:
  // Offsets are asked for per expression: a count starts at most this far back.
  static constexpr std::size_t kBlock = 64;

  // The script with white space removed and the places of its grams.
  struct GramTable {
    explicit GramTable(const std::string& raw);
    std::uint32_t bucket_of(const char* gram) const;
    // Byte of `raw` where the code point holding byte `place` of squeezed starts.
    std::size_t raw_offset_of(const std::string& raw, std::size_t place) const;

    int bucket_bits = 8;  // about one bucket per byte, so that a small script costs little
    // A place of squeezed is found in the raw text by reading on from the checkpoint before it,
    // so that the map back costs no offset per byte.
    struct Checkpoint {
      std::uint32_t squeezed;  // first byte of a code point in squeezed
      std::uint32_t raw;       // where that code point starts in the raw text
    };
    static constexpr std::size_t kCheckpointEvery = 64;
    std::string squeezed;                 // white space removed, ASCII letters lower-cased
    std::vector<Checkpoint> checkpoints;  // the first code point kept from each 64 bytes on
    std::vector<std::uint32_t> bucket_start;
    std::vector<std::uint32_t> gram_positions;  // per bucket, ascending
  };
  const GramTable& grams() const;

  std::optional<std::pair<std::size_t, std::size_t>> search(std::string_view expr_text) const;
  struct Answer {
    std::optional<std::pair<std::size_t, std::size_t>> bytes;
    std::pair<std::size_t, std::size_t> code_points{};  // of `bytes`, when found
  };
  const Answer& answer(std::string_view expr_text) const;

  std::shared_ptr<const std::string> raw_;
  std::vector<std::uint32_t> code_points_before_block_;
  std::size_t plain_search_budget_;
  mutable std::size_t plain_searched_ = 0;
  mutable std::unique_ptr<const GramTable> grams_;
  // Answers already given: scripts repeat their expressions, and each search compiles a pattern.
  // Bounded, so that a script of distinct expressions does not hold them all.
  mutable std::unordered_map<std::string, Answer, TextHash, std::equal_to<>> answers_;
};

// The expression's tokens joined and folded as the index keeps the script; none when a token
// holds a character whose case the folding does not cover (the search then decides).
std::optional<std::string> squeeze_for_index(std::string_view expr_text);

}  // namespace ostrel::lineage::resolver
