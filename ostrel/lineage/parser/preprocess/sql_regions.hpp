#pragma once
// Where a SQL text holds string literals, quoted identifiers and comments, read with the
// lexical rules of one parser dialect, so that text rewrites can leave those regions alone.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sqlkit/tokens/tokenizer.hpp"

namespace ostrel::lineage::parser::preprocess {

enum class RegionKind { QUOTED, BLOCK_COMMENT, LINE_COMMENT };

// One region in byte offsets. For a quoted region the inner span excludes the delimiters; for a
// comment it is the whole region.
struct Region {
  RegionKind kind = RegionKind::QUOTED;
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t inner_begin = 0;
  std::size_t inner_end = 0;
};

struct ScanOptions {
  // A quote or block comment that never closes is ordinary text (it opens no region), so that a
  // statement splitter can still cut the statements after it; otherwise it runs to the end.
  bool unterminated_as_text = false;
};

// The quotes, quoted-identifier delimiters and comment markers of one parser dialect.
class LexicalRules {
 public:
  explicit LexicalRules(const sqlkit::Tokenizer::Tables& tables);
  ~LexicalRules();
  LexicalRules(const LexicalRules&) = delete;
  LexicalRules& operator=(const LexicalRules&) = delete;

  // The rules of a registered parser dialect key, built once per key; safe from any thread.
  static const LexicalRules& for_dialect(std::string_view key);

  // The regions of `sql` from left to right.
  std::vector<Region> regions(std::string_view sql, ScanOptions options = {}) const;

 private:
  struct Tables;
  std::unique_ptr<const Tables> tables_;
};

struct MaskOptions {
  bool line_comments = true;  // also hide line comments (block comments are always hidden)
};

// A text whose protected regions (the inside of literals and quoted identifiers, whole
// comments) are replaced by placeholders that no pattern's word, space or quote class matches.
// restore() puts the original text back into a rewritten masked text.
class MaskedText {
 public:
  MaskedText(std::string_view sql, const LexicalRules& rules, MaskOptions options = {});

  const std::string& text() const { return masked_; }
  std::string restore(std::string_view rewritten) const;

 private:
  std::string masked_;
  std::vector<std::string> originals_;
};

// `rewrite` applied to `sql` with every protected region hidden from it.
std::string rewrite_outside_regions(std::string_view sql, const LexicalRules& rules,
                                    const std::function<std::string(std::string_view)>& rewrite,
                                    MaskOptions options = {});

// The same with `rewrite` run again on its own result until that stays put, so that a second
// preprocessing pass finds nothing left that the first one formed.
std::string settle_outside_regions(std::string_view sql, const LexicalRules& rules,
                                   const std::function<std::string(std::string_view)>& rewrite);

}  // namespace ostrel::lineage::parser::preprocess
