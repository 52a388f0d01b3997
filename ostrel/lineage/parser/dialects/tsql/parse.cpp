// The T-SQL adapter's own parse: GO batches, statements, one grammar parse per statement.
#include <algorithm>
#include <cctype>

#include "ostrel/lineage/parser/base/statement_kind.hpp"
#include "ostrel/lineage/parser/cutting/go_lines.hpp"
#include "ostrel/lineage/parser/dialects/tsql/adapter.hpp"
#include "ostrel/lineage/parser/dialects/tsql/batch_statements.hpp"
#include "ostrel/lineage/parser/dialects/tsql/blocks.hpp"
#include "ostrel/lineage/parser/dialects/tsql/dynamic_sql.hpp"
#include "ostrel/lineage/parser/dialects/tsql/routine_blocks.hpp"
#include "ostrel/lineage/parser/dialects/tsql/style/tsql_parser.hpp"
#include "ostrel/lineage/parser/preprocess/statement_recovery.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/tokens/errors.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::parser {
namespace {

constexpr std::size_t kFragmentLength = 200;

ParseWarning batch_error(std::string_view message, std::string_view fragment) {
  return ParseWarning{.code = "BATCH_PARSE_ERROR",
                      .message = "Failed to parse statement: " + std::string(message),
                      .sql_fragment = text::slice(fragment, 0, kFragmentLength)};
}

bool is_cursor_command(const sqlkit::Expr* command) {
  const std::vector<std::string> words =
      text::split(text::upper(command->text(sqlkit::key::this_)), 1);
  if (words.empty()) return false;
  return words[0] == "OPEN" || words[0] == "CLOSE" || words[0] == "DEALLOCATE";
}

// The T-SQL style's records of the routines of the batches, read from the tokens the statements
// are cut from. Best effort: a batch the routine finder fails on drops every record.
class RoutineRecords {
 public:
  // The routines of a stripped batch; `tokens` are its tokens, or null where they could not be
  // read whole and the finder reads the text itself.
  void add(std::string_view batch, const std::vector<sqlkit::Token>* tokens) {
    if (failed_ || !styles::TsqlParser::may_hold_routines(batch)) return;
    try {
      std::vector<styles::TsqlRoutine> found =
          tokens ? styles::TsqlParser::find_procedures(*tokens, batch)
                 : styles::TsqlParser::find_procedures(batch);
      batch_.insert(batch_.end(), std::make_move_iterator(found.begin()),
                    std::make_move_iterator(found.end()));
    } catch (const std::exception&) {
      failed_ = true;
    }
  }
  // The batch's routines are described once its statements are parsed: the resolver reads the
  // parameters of a routine from its tree, so a record gives them only where no tree holds every
  // routine of the batch (`routine_trees` of them parsed).
  void end_batch(std::size_t routine_trees) {
    if (!failed_ && !batch_.empty()) {
      if (routine_trees >= batch_.size()) {
        for (styles::TsqlRoutine& routine : batch_) routine.params.clear();
      }
      styles::TsqlParser::describe_routines(batch_, records_);
    }
    batch_.clear();
  }
  void merge_into(protocol::SideData& extra) const {
    if (!failed_) records_.merge_into_extra(extra);
  }

 private:
  std::vector<styles::TsqlRoutine> batch_;
  styles::StyleParseResult records_;
  bool failed_ = false;
};

// A CREATE PROCEDURE or FUNCTION whose header the grammar read into a tree.
bool is_routine_tree(const sqlkit::Expr& statement) {
  if (!statement.is(sqlkit::exp::Create)) return false;
  const std::string kind = text::upper(statement.text(sqlkit::key::kind));
  const sqlkit::Expr* header = statement.this_();
  return (kind == "PROCEDURE" || kind == "FUNCTION") && header != nullptr &&
         header->is({sqlkit::exp::StoredProcedure, sqlkit::exp::UserDefinedFunction});
}

// The statements of a stripped batch, and its routine records. A batch the tokenizer cannot read
// loses only the statements it cannot read, each with a warning.
std::vector<tsql::BatchStatement> batch_fragments(const std::string& batch,
                                                  std::vector<ParseWarning>& warnings,
                                                  RoutineRecords& routines) {
  bool described = false;
  try {
    tsql::BatchTokens tokens = tsql::batch_tokens(batch);
    routines.add(batch, &tokens.read);
    described = true;
    return tsql::split_batch(batch, std::move(tokens));
  } catch (const sqlkit::TokenError&) {
    // Cut below without the unreadable statements.
  }
  if (!described) routines.add(batch, nullptr);
  preprocess::ReadableScript readable = preprocess::drop_unreadable_statements(batch, "tsql");
  for (const ParseWarning& dropped : readable.warnings) {
    warnings.push_back(batch_error(dropped.message, dropped.sql_fragment));
  }
  const std::string rest = tsql::strip(readable.text);
  if (rest.empty()) return {};
  try {
    return tsql::split_batch(rest);
  } catch (const sqlkit::TokenError& error) {
    warnings.push_back(batch_error(error.what(), rest));
    return {};
  }
}

// The grammar's parse of one statement, on the tokens the split read where it kept them.
sqlkit::ParseResult parse_statement(const TSQLAdapter& adapter,
                                    const tsql::BatchStatement& statement,
                                    const sqlkit::Dialect& dialect,
                                    tsql::DynamicSqlTexts& dynamic_texts,
                                    std::vector<std::string>& diagnostics) {
  std::string text = adapter.preprocess_sql(statement.text);
  std::optional<std::string> dynamic = dynamic_texts.text_of(text);
  dynamic_texts.note_assignments(text);
  if (dynamic) {
    return sqlkit::parse(adapter.preprocess_sql(*dynamic), dialect, sqlkit::ErrorLevel::WARN,
                         &diagnostics, sqlkit::ErrorLogging::ONCE);
  }
  // Control flow, and a routine whose body nests it, are read block by block.
  const std::string_view first_word =
      std::string_view(text).substr(0, text.find_first_of(" \t\r\n("));
  if (tsql::upper_equals(first_word, "CREATE") || tsql::upper_equals(first_word, "ALTER")) {
    if (std::optional<sqlkit::ParseResult> blocks =
            tsql::parse_routine_blocks(text, dialect, diagnostics)) {
      return std::move(*blocks);
    }
  } else if (tsql::upper_equals(first_word, "IF") || tsql::upper_equals(first_word, "WHILE") ||
             tsql::upper_equals(first_word, "BEGIN")) {
    if (std::optional<sqlkit::ParseResult> blocks =
            tsql::parse_control_flow(text, dialect, diagnostics, dynamic_texts)) {
      return std::move(*blocks);
    }
  }
  if (statement.tokens && text == statement.text) {
    return sqlkit::parse_tokens(*statement.tokens, text, dialect, sqlkit::ErrorLevel::WARN,
                                &diagnostics, sqlkit::ErrorLogging::ONCE);
  }
  return sqlkit::parse(text, dialect, sqlkit::ErrorLevel::WARN, &diagnostics,
                       sqlkit::ErrorLogging::ONCE);
}

// A sqlcmd command (:setvar v 1, :r file.sql, :on error exit): the client runs it, the server
// never sees it.
bool is_sqlcmd_line(std::string_view line) {
  const std::string_view command = text::strip_view(line);
  return command.size() > 1 && command.front() == ':' &&
         std::isalpha(static_cast<unsigned char>(command[1])) != 0;
}

// Whether every line of `fragment` is blank, a GO line or a sqlcmd command.
bool is_client_lines(std::string_view fragment) {
  std::size_t at = 0;
  while (at < fragment.size()) {
    const std::size_t newline = std::min(fragment.find('\n', at), fragment.size());
    const std::string_view line = fragment.substr(at, newline - at);
    if (!text::strip_view(line).empty() && !cutting::is_go_line(line) && !is_sqlcmd_line(line)) {
      return false;
    }
    at = newline + 1;
  }
  return true;
}

// CREATE PROC is CREATE PROCEDURE: the routine's kind is spelled out for the resolver.
void spell_out_proc(sqlkit::Expr& statement) {
  if (statement.is(sqlkit::exp::Create) &&
      tsql::upper_equals(statement.text(sqlkit::key::kind), "PROC")) {
    statement.set(sqlkit::key::kind, "PROCEDURE");
  }
}

}  // namespace

NormalizedAST TSQLAdapter::parse_script(std::string_view sql) const {
  const std::string canonical = name();
  const sqlkit::Dialect& dialect = sqlkit::Dialect::get_or_raise(base_dialect());
  NormalizedAST record{.raw_sql = std::string(sql), .dialect = canonical};
  RoutineRecords routines;
  for (const std::string& batch : cutting::go_batches(sql)) {
    const std::string trimmed = tsql::strip(batch);
    if (trimmed.empty()) continue;
    // A batch's variables end with it.
    tsql::DynamicSqlTexts dynamic_texts;
    std::size_t routine_trees = 0;
    for (const tsql::BatchStatement& statement :
         batch_fragments(trimmed, record.warnings, routines)) {
      const std::string& fragment = statement.text;
      // GO after a semicolon on its statement's line (GO;, a script of GO lines alone) ends a
      // batch as its own line does; sqlcmd's commands are the client's.
      if (is_client_lines(fragment)) continue;
      // A statement of a kind that holds no lineage may be read in part or not at all without a
      // warning.
      auto quiet = [&] { return is_quiet_statement(fragment); };
      std::vector<std::string> diagnostics;
      sqlkit::ParseResult parsed;
      try {
        parsed = parse_statement(*this, statement, dialect, dynamic_texts, diagnostics);
      } catch (const sqlkit::ParseError& error) {
        if (!quiet()) record.warnings.push_back(batch_error(error.what(), fragment));
        continue;
      } catch (const sqlkit::SqlkitError& error) {
        // Text the tokenizer cannot read, nesting too deep, a grammar rule that fails outside
        // the error reporting: the statement is lost, not the script.
        if (!quiet()) record.warnings.push_back(batch_error(error.what(), fragment));
        continue;
      }
      const std::string captured = tsql::strip(text::join(diagnostics, "\n"));
      bool skipped = false;
      for (sqlkit::Expr* statement : parsed.statements) {
        if (statement == nullptr) continue;
        if (!statement->is(sqlkit::exp::Command)) {
          spell_out_proc(*statement);
          if (is_routine_tree(*statement)) ++routine_trees;
          record.statements.push_back(statement);
          continue;
        }
        if (is_cursor_command(statement)) continue;
        skipped = true;
        if (quiet()) continue;
        record.warnings.push_back(ParseWarning{
            .code = "STMT_SKIPPED",
            .message = captured.empty() ? std::string("Unsupported T-SQL syntax") : captured,
            .sql_fragment = text::slice(fragment, 0, kFragmentLength)});
      }
      // The grammar read the statement only in part: its tree is kept, but not as a clean one.
      if (!skipped && !captured.empty() && !quiet()) {
        record.warnings.push_back(batch_error(captured, fragment));
      }
      // The statement's arena holds its trees alone: the resolver may let it go once past it.
      if (parsed.arena) {
        record.statement_arenas.push_back(parsed.arena.get());
        record.arenas.push_back(std::move(parsed.arena));
      }
    }
    routines.end_batch(routine_trees);
  }
  routines.merge_into(record.extra);
  return record;
}

}  // namespace ostrel::lineage::parser
