// Statement parsing with error capture. The parser's diagnostics go to a sink of this call, so
// parses on several threads never see each other's lines.
#include <algorithm>
#include <array>
#include <iterator>
#include <optional>

#include "ostrel/lineage/parser/base/dialect_adapter.hpp"
#include "ostrel/lineage/parser/base/parallel_parse.hpp"
#include "ostrel/lineage/parser/base/positions.hpp"
#include "ostrel/lineage/parser/base/statement_kind.hpp"
#include "ostrel/lineage/parser/cutting/readings.hpp"
#include "ostrel/lineage/parser/cutting/semicolons.hpp"
#include "ostrel/lineage/parser/preprocess/sql_regions.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::parser {
namespace {

constexpr std::size_t kFragmentLength = 200;
constexpr std::size_t kRawFragmentLength = 120;
constexpr std::string_view kDiagnosticPrefix = "PARSE_ERROR:";
// Put by the GaussDB block protection in place of the semicolons inside a procedural block.
constexpr std::string_view kProtectedSemicolon = "/*__PLS_SEMI__*/";
// An early error of a long script would otherwise be logged again after every later statement:
// lines and time growing with the square of the script.
constexpr sqlkit::ErrorLogging kLogging = sqlkit::ErrorLogging::ONCE;

// Commands whose keyword stays in front of the fragment, as it names the statement.
constexpr std::array<std::string_view, 5> kKeywordKeptCommands = {"CREATE", "DROP", "ALTER",
                                                                  "ANALYZE", "TRUNCATE"};

template <std::size_t N>
bool one_of(const std::array<std::string_view, N>& words, std::string_view word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

bool has_message(const std::vector<ParseWarning>& warnings, std::string_view message) {
  return std::any_of(warnings.begin(), warnings.end(),
                     [&](const ParseWarning& w) { return w.message == message; });
}

// The warning of a generic command, or none for a command that is kept on purpose. `logged` is
// what the parse logged while it read the command.
std::optional<ParseWarning> command_warning(const sqlkit::Expr* command, std::string_view sql,
                                            std::string_view logged,
                                            const std::string& adapter_name) {
  std::string keyword(command->text(sqlkit::key::this_));
  std::string rest(command->text(sqlkit::key::expression));
  if (keyword == "PLSQL") return std::nullopt;
  if (rest.find(kProtectedSemicolon) != std::string::npos) return std::nullopt;
  if (is_quiet_statement(keyword + " " + rest)) return std::nullopt;

  std::string message = !logged.empty()
                            ? std::string(logged)
                            : "Unsupported SQL syntax in dialect '" + adapter_name +
                                  "'. Raw fragment: " + text::slice(sql, 0, kRawFragmentLength);
  std::string command_text = rest.empty() ? keyword : rest;
  if (one_of(kKeywordKeptCommands, text::upper(keyword))) {
    command_text = text::strip(keyword + " " + rest);
  }
  return ParseWarning{.code = "PARSE_FAILED",
                      .message = std::move(message),
                      .sql_fragment = text::slice(command_text, 0, kFragmentLength)};
}

// Reads the number that ends at `end` in `line`, moving `end` to its first digit; -1 if none.
int number_ending_at(std::string_view line, std::size_t& end) {
  std::size_t begin = end;
  while (begin > 0 && line[begin - 1] >= '0' && line[begin - 1] <= '9') --begin;
  if (begin == end || end - begin > 9) return -1;
  int value = 0;
  for (std::size_t i = begin; i < end; ++i) value = value * 10 + (line[i] - '0');
  end = begin;
  return value;
}

// The offsets of one text's line starts, found in one pass: a script with an error on each of
// its lines has each error placed without a walk from the start.
class LineStarts {
 public:
  explicit LineStarts(std::string_view text) : text_(text) {
    starts_.push_back(0);
    for (std::size_t at = text.find('\n'); at != std::string_view::npos;
         at = text.find('\n', at + 1)) {
      starts_.push_back(at + 1);
    }
  }

  std::string_view text() const { return text_; }

  // The offset of the code point at 1-based line `row` and column `col`, as the tokenizer
  // counts them; clamped to the text.
  std::size_t offset_of_place(int row, int col) const {
    if (row > static_cast<int>(starts_.size())) return text_.size();
    std::size_t at = starts_[static_cast<std::size_t>(std::max(row, 1) - 1)];
    for (int column = 1; column < col && at < text_.size(); ++column) {
      do {
        ++at;
      } while (at < text_.size() && (static_cast<unsigned char>(text_[at]) & 0xC0) == 0x80);
    }
    return std::min(at, text_.size());
  }

 private:
  std::string_view text_;
  std::vector<std::size_t> starts_;
};

// The text of each statement, split where the parser splits them: at semicolon tokens.
std::vector<std::string_view> statement_texts(std::string_view sql,
                                              const sqlkit::Dialect& dialect) {
  std::vector<std::string_view> texts;
  std::vector<sqlkit::Token> tokens = sqlkit::tokenize(sql, dialect);
  std::size_t first = 0;
  for (std::size_t i = 0; i <= tokens.size(); ++i) {
    if (i < tokens.size() && tokens[i].token_type != sqlkit::TokenType::SEMICOLON) continue;
    if (i > first) {
      auto start = static_cast<std::size_t>(tokens[first].start);
      auto end = static_cast<std::size_t>(tokens[i - 1].end) + 1;
      texts.push_back(sql.substr(start, end - start));
    }
    first = i + 1;
  }
  return texts;
}

}  // namespace

std::optional<std::pair<int, int>> logged_error_place(std::string_view line) {
  if (!line.ends_with('.')) return std::nullopt;
  std::size_t end = line.size() - 1;
  const int col = number_ending_at(line, end);
  constexpr std::string_view kCol = ", Col: ";
  if (col < 0 || end < kCol.size() || line.substr(end - kCol.size(), kCol.size()) != kCol) {
    return std::nullopt;
  }
  end -= kCol.size();
  const int row = number_ending_at(line, end);
  constexpr std::string_view kLine = ". Line ";
  if (row < 0 || end < kLine.size() || line.substr(end - kLine.size(), kLine.size()) != kLine) {
    return std::nullopt;
  }
  return std::pair{row, col};
}

SafeParseResult DialectAdapter::safe_parse(std::string_view sql,
                                           std::optional<std::string_view> dialect,
                                           sqlkit::ErrorLevel error_level) const {
  const std::string dialect_key = dialect ? std::string(*dialect) : base_dialect();
  const std::string text_to_parse = preprocess_sql(sql);
  const std::string fragment = text::slice(sql, 0, kFragmentLength);
  const std::optional<WarningPosition> fragment_position = pos_from_sql(fragment, sql);
  auto error_warning = [&](std::string message) {
    return ParseWarning{.code = "PARSE_ERROR",
                        .message = std::move(message),
                        .sql_fragment = fragment,
                        .position = fragment_position};
  };

  // An unknown parser dialect fails the whole text, before any statement is tried.
  const sqlkit::Dialect& parser_dialect = sqlkit::Dialect::get_or_raise(dialect_key);
  SafeParseResult result;
  std::vector<std::string> diagnostics;
  // For each kept statement, the diagnostic lines its parse logged: [first, end), and the text
  // the places in those lines count in.
  std::vector<std::pair<std::size_t, std::size_t>> logged_by_statement;
  std::vector<std::string_view> parsed_text_by_statement;
  // Offsets into the parsed text are the caller's only when the rewrite left it as it was.
  const bool offsets_hold = text_to_parse == sql;
  auto keep = [&](std::size_t lines_before, sqlkit::ParseResult parsed,
                  std::string_view parsed_text) {
    std::size_t first = lines_before;
    for (std::size_t i = 0; i < parsed.statements.size(); ++i) {
      const std::size_t end =
          i < parsed.log_ends.size() ? lines_before + parsed.log_ends[i] : diagnostics.size();
      if (parsed.statements[i] != nullptr) {
        result.statements.push_back(parsed.statements[i]);
        const std::int64_t start =
            i < parsed.statement_starts.size() ? parsed.statement_starts[i] : -1;
        result.statement_starts.push_back(
            start < 0 || !offsets_hold ? -1 : start + (parsed_text.data() - text_to_parse.data()));
        logged_by_statement.emplace_back(first, end);
        parsed_text_by_statement.push_back(parsed_text);
      }
      first = end;
    }
    if (parsed.arena) result.arenas.push_back(std::move(parsed.arena));
  };
  try {
    std::optional<std::vector<ParsedPart>> parts;
    if (!dialect && reads_statements_apart(text_to_parse)) {
      parts = parse_in_parts(text_to_parse, parser_dialect, error_level, kLogging);
    }
    if (parts) {
      for (ParsedPart& part : *parts) {
        const std::size_t lines_before = diagnostics.size();
        diagnostics.insert(diagnostics.end(), std::make_move_iterator(part.diagnostics.begin()),
                           std::make_move_iterator(part.diagnostics.end()));
        keep(lines_before, std::move(part.parsed), text_to_parse);
      }
    } else {
      keep(0, sqlkit::parse(text_to_parse, parser_dialect, error_level, &diagnostics, kLogging),
           text_to_parse);
    }
  } catch (const sqlkit::TokenError&) {
    throw;  // text the tokenizer cannot read fails as a whole
  } catch (const sqlkit::ParseError& error) {
    result.warnings.push_back(error_warning(error.what()));
  } catch (const sqlkit::SqlkitError&) {
    // A failure outside the grammar's error reporting: parse the statements one by one, so
    // that only the statements that fail are lost, each with a warning of its own. The second
    // pass logs again what the first one did.
    diagnostics.clear();
    for (std::string_view statement_sql : statement_texts(text_to_parse, parser_dialect)) {
      try {
        const std::size_t lines_before = diagnostics.size();
        keep(lines_before,
             sqlkit::parse(statement_sql, parser_dialect, error_level, &diagnostics, kLogging),
             statement_sql);
      } catch (const sqlkit::TokenError&) {
        throw;
      } catch (const sqlkit::SqlkitError& error) {
        const std::string statement_fragment = text::slice(statement_sql, 0, kFragmentLength);
        result.warnings.push_back(ParseWarning{.code = "PARSE_ERROR",
                                               .message = error.what(),
                                               .sql_fragment = statement_fragment,
                                               .position = pos_from_sql(statement_fragment, sql)});
      }
    }
  }

  const std::string captured = text::strip(text::join(diagnostics, "\n"));
  if (!captured.empty()) {
    for (const std::string& raw_line : text::split(captured, "\n")) {
      std::string line = text::strip(raw_line);
      if (text::starts_with(line, kDiagnosticPrefix) && !has_message(result.warnings, line)) {
        result.warnings.push_back(error_warning(line));
      }
    }
  }

  // A statement the grammar logged an error for was read only in part: it is named by its own
  // text, found from the place the error gives.
  std::optional<std::vector<cutting::Piece>> spans;
  std::optional<LineStarts> line_starts;
  // Of each such warning, its index and the byte range of its statement in text_to_parse.
  std::vector<std::pair<std::size_t, std::pair<std::size_t, std::size_t>>> placed_later;
  auto add_logged_error_warning = [&](std::string_view line, std::pair<int, int> place,
                                      std::string_view parsed_text) {
    if (!spans) {
      spans = cutting::cut_at_semicolons(
          text_to_parse,
          cutting::script_recovery(preprocess::LexicalRules::for_dialect(dialect_key)));
    }
    // The parsed text is the whole text or a statement cut from it; the lines of the last one
    // asked about are kept, as one text gives every error of a script read at once.
    if (!line_starts || line_starts->text().data() != parsed_text.data() ||
        line_starts->text().size() != parsed_text.size()) {
      line_starts.emplace(parsed_text);
    }
    const std::size_t offset = static_cast<std::size_t>(parsed_text.data() - text_to_parse.data()) +
                               line_starts->offset_of_place(place.first, place.second);
    // The spans cover the text in order; the error lies in the last one that starts at or
    // before it.
    auto after = std::upper_bound(
        spans->begin(), spans->end(), offset,
        [](std::size_t at, const cutting::Piece& span) { return at < span.offset; });
    const cutting::Piece& span = *std::prev(after);
    const std::string_view statement_text = span.text;
    const std::string statement = text::strip(statement_text);
    if (statement.empty() || is_quiet_statement(statement)) return;
    const std::size_t begin =
        span.offset + statement_text.size() - text::lstrip(statement_text).size();
    const std::string statement_fragment = text::slice(statement, 0, kFragmentLength);
    placed_later.push_back({result.warnings.size(), {begin, begin + statement_fragment.size()}});
    result.warnings.push_back(ParseWarning{
        .code = "PARSE_ERROR", .message = std::string(line), .sql_fragment = statement_fragment});
  };

  const std::string adapter_name = name();
  for (std::size_t i = 0; i < result.statements.size(); ++i) {
    const sqlkit::Expr* statement = result.statements[i];
    std::string broken = detect_broken_ast(statement);
    if (!broken.empty()) {
      result.warnings.push_back(error_warning("The SQL could not be fully parsed.  " + broken +
                                              "  Try a different dialect or check the syntax."));
      continue;
    }
    const auto [first, end] = logged_by_statement[i];
    const auto lines_begin = diagnostics.begin() + static_cast<std::ptrdiff_t>(first);
    const auto lines_end = diagnostics.begin() + static_cast<std::ptrdiff_t>(end);
    if (statement->is(sqlkit::exp::Command)) {
      const std::string logged =
          text::strip(text::join(std::vector<std::string>(lines_begin, lines_end), "\n"));
      if (auto warning = command_warning(statement, sql, logged, adapter_name)) {
        result.warnings.push_back(std::move(*warning));
      }
      continue;
    }
    for (auto line = lines_begin; line != lines_end; ++line) {
      if (auto place = logged_error_place(*line)) {
        add_logged_error_warning(*line, *place, parsed_text_by_statement[i]);
        break;
      }
    }
  }
  // Placed in one pass over the text, which is the caller's unless the rewrite changed it.
  if (text_to_parse == sql) {
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    for (const auto& [index, range] : placed_later) ranges.push_back(range);
    const std::vector<WarningPosition> positions = positions_of_ranges(sql, ranges);
    for (std::size_t k = 0; k < placed_later.size(); ++k) {
      result.warnings[placed_later[k].first].position = positions[k];
    }
  } else {
    for (const auto& [index, range] : placed_later) {
      ParseWarning& warning = result.warnings[index];
      warning.position = pos_from_sql(warning.sql_fragment, sql);
    }
  }
  return result;
}

std::string DialectAdapter::detect_broken_ast(const sqlkit::Expr* statement) {
  using sqlkit::exp::Schema;
  using sqlkit::exp::Table;
  // Present and not none, but not a node of the expected kind.
  auto holds_other_than_table = [](const sqlkit::Arg& target) {
    return !target.is_null() && !(target.is_node() && target.node()->is({Table, Schema}));
  };
  if (statement->is(sqlkit::exp::Update)) {
    sqlkit::Arg assignments = statement->arg(sqlkit::key::expressions);
    if (!assignments.is_null() && !assignments.is_list()) {
      return "UPDATE has no parseable SET clause.";
    }
  }
  // INSERT [OVERWRITE] [LOCAL] DIRECTORY 'path' and INSERT INTO FUNCTION f(...) write to what
  // they name there.
  if (statement->is(sqlkit::exp::Insert) &&
      holds_other_than_table(statement->arg(sqlkit::key::this_)) &&
      !statement->arg(sqlkit::key::is_function).boolean() &&
      !(statement->this_() != nullptr && statement->this_()->is(sqlkit::exp::Directory))) {
    return "INSERT target table could not be parsed.";
  }
  if (statement->is(sqlkit::exp::Merge) && statement->arg(sqlkit::key::using_).is_null()) {
    return "MERGE has no USING clause.";
  }
  if (statement->is(sqlkit::exp::Delete) &&
      holds_other_than_table(statement->arg(sqlkit::key::this_))) {
    return "DELETE target table could not be parsed.";
  }
  return "";
}

}  // namespace ostrel::lineage::parser
