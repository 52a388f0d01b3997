#pragma once
// The contract of a SQL dialect and the common parse pipeline every adapter inherits: the
// adapter's own rewrite, ODBC escape unwrapping, hand-off of stored-routine syntax to a style
// parser, statement parsing with the parser's diagnostics turned into warnings, and warning
// positions in the raw text. Adapters hold no state; one instance serves every thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ostrel/lineage/models.hpp"
#include "ostrel/lineage/parser/base/normalized_ast.hpp"
#include "sqlkit/parser/errors.hpp"
#include "sqlkit/tree/expr.hpp"

namespace ostrel::lineage::parser {

// The statements of one statement parse, with the arena that owns them, and its warnings.
struct SafeParseResult {
  // The owners of the statements' nodes: a run of statements parsed apart (a part of a long
  // script) keeps an arena of its own.
  std::vector<std::shared_ptr<sqlkit::Arena>> arenas{};
  std::vector<sqlkit::Expr*> statements{};
  // For each statement, the offset of its first token in the text given; -1 where unknown (a
  // rewrite changed the text, or the statement has no token).
  std::vector<std::int64_t> statement_starts{};
  std::vector<ParseWarning> warnings{};
};

class DialectAdapter {
 public:
  virtual ~DialectAdapter() = default;

  // Canonical dialect name: the dialect of every record this adapter returns and the name the
  // style-parser routing goes by.
  virtual std::string name() const = 0;
  // Every accepted name, the canonical one included.
  virtual std::vector<std::string> aliases() const = 0;
  // The parser dialect key used for parsing; the canonical name unless overridden.
  virtual std::string base_dialect() const;

  // Rewrites or strips private syntax the parser cannot read under base_dialect().
  virtual std::string preprocess_sql(std::string_view sql) const;
  // A message when the text uses private syntax this adapter supports only in part.
  virtual std::optional<std::string> private_syntax_hint(std::string_view sql) const;

  // Whether the base dialect's grammar reads the preprocessed `text` statement by statement, no
  // statement joined to the next across a semicolon, so that it may be parsed in pieces.
  virtual bool reads_statements_apart(std::string_view text) const;

  // One text in, one record out; statement-level problems become warnings. A statement the
  // tokenizer cannot read (an unclosed quote, comment or dollar quote) is left out with a warning
  // of its own, and a byte-order mark in front of the text is read as white space; `raw_sql`
  // keeps the text as given. Throws for a failing rewrite or a parser dialect key the parser
  // does not know.
  NormalizedAST parse(std::string_view sql) const;

  // The adapter's own pipeline over one text, the common one unless overridden. It may throw
  // sqlkit::TokenError for text the tokenizer cannot read; parse() then reads the rest.
  virtual NormalizedAST parse_script(std::string_view sql) const;

  // Parses `sql` after preprocess_sql under `dialect` (none: base_dialect(); "" is passed on) and
  // turns parse errors, diagnostic lines, broken trees and generic commands into warnings.
  SafeParseResult safe_parse(std::string_view sql,
                             std::optional<std::string_view> dialect = std::nullopt,
                             sqlkit::ErrorLevel error_level = sqlkit::ErrorLevel::WARN) const;

  // What is structurally wrong with a parsed UPDATE, INSERT, MERGE or DELETE; empty when sound.
  static std::string detect_broken_ast(const sqlkit::Expr* statement);

 protected:
  // The private_syntax_hint of the text, when there is one, as the record's last warning.
  void add_private_syntax_hint(NormalizedAST& record, std::string_view sql) const;

 private:
  // parse() once the text holds no byte-order mark.
  NormalizedAST parse_readable(std::string_view sql) const;
};

// The text with what stands outside its statements read as the spaces it stands for: a leading
// byte-order mark, and NULs between statements (next to a semicolon or an end of the text, with
// only white space between), as `dialect`'s quotes and comments delimit them. Columns, which count
// code points, stay where they were. None when the text holds neither.
std::optional<std::string> outside_marks_as_space(std::string_view sql, std::string_view dialect);

// Where a line the parser logged at ErrorLevel::WARN places its error, when it is the first line
// of one ("<what>. Line <n>, Col: <m>."): the line and the column of the token's last character.
std::optional<std::pair<int, int>> logged_error_place(std::string_view line);

// Fills the style-parser registry with the built-in style parsers unless some style is already
// registered. Concurrent first callers wait for the one in progress; failures are ignored.
void lazy_register_all_styles();

}  // namespace ostrel::lineage::parser
