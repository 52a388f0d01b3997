#pragma once
// The declared and assigned variables of one procedure body that hold a compile-time literal,
// and the folding of those literals into SQL text.
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ostrel::lineage::parser::scanning {

// What a concatenation of quoted parts may hold besides the parts and "||".
enum class ConcatFolding {
  // Punctuation, signs and markers are skipped and numbers become parts; only a name (a letter
  // or an underscore) makes the text unfoldable.
  SKIP_NON_NAMES,
  // Anything but quoted parts, "||" and blanks makes the text unfoldable.
  QUOTED_PARTS_ONLY,
};

// The parts of a concatenation joined, without outer quotes, or no value when the text is not
// a concatenation of literals. Doubled quotes inside a part stay doubled.
std::optional<std::string> try_fold_concat_str(
    std::string_view value, ConcatFolding folding = ConcatFolding::SKIP_NON_NAMES);

// True when the text, trimmed, is a whole literal.
bool is_literal(std::string_view value);

// Variables are keyed by name without leading "@" and ":", lower-cased: @Total, :total and
// TOTAL are one variable. Belongs to one body; no lock.
class VariableContext {
 public:
  using Literals = std::vector<std::pair<std::string, std::string>>;

  explicit VariableContext(ConcatFolding folding = ConcatFolding::SKIP_NON_NAMES)
      : folding_(folding) {}

  // A literal default is recorded; anything else changes nothing.
  void declare(std::string_view name, std::optional<std::string_view> default_value = std::nullopt);
  // A literal or foldable concatenation is recorded; anything else marks the variable dynamic.
  void assign(std::string_view name, std::string_view value);
  std::optional<std::string> get(std::string_view name) const;
  bool is_dynamic(std::string_view name) const;
  // Replaces "@key" and ":key" (any case, ending at a word boundary) by the literal's text,
  // entry by entry in first-entry order; the literal is inserted as plain text.
  std::string fold(std::string_view sql) const;
  bool has_literals() const { return !literals_.empty(); }

  // Key to literal text, in the order keys were first entered (an overwrite keeps its place).
  const Literals& literals() const { return literals_; }
  const std::set<std::string>& dynamic() const { return dynamic_; }

 private:
  void set_literal(std::string key, std::string literal);
  void erase_literal(const std::string& key);

  ConcatFolding folding_;
  Literals literals_;
  std::set<std::string> dynamic_;
};

// The variable key of a name: leading "@" and ":" removed, lower-cased.
std::string variable_key(std::string_view name);

}  // namespace ostrel::lineage::parser::scanning
