// The statements of one body part: data statements parsed with the run's grammar, RETURN
// expressions, SIGNAL SET items, and the statements nested in a control-flow block. Procedural
// statements without lineage of their own give nothing; parse problems become run warnings.
#include "ostrel/lineage/parser/dialects/mysql/style/part_statements.hpp"
#include "ostrel/lineage/parser/cutting/token_cuts.hpp"
#include "ostrel/lineage/parser/dialects/mysql/style/mysql_parser.hpp"
#include "ostrel/lineage/parser/dialects/mysql/style/mysql_tokens.hpp"
#include "ostrel/lineage/parser/dialects/mysql/style/select_into.hpp"
#include "ostrel/lineage/parser/dialects/shared_nodes.hpp"
#include "ostrel/util/regex.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::parser::styles {

namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace mysql {

// The group repeats, so a run of mixed comments goes in one match. RE_DOTALL lets a block comment
// span lines, and the lazy quantifiers stop each one at its first terminator instead of the last
// in the text.
std::string without_leading_comments(std::string_view trimmed) {
  static const Regex leading_comments(R"(^(?:\s*--[^\n]*\n|\s*/\*.*?\*/\s*|\s*#.*?\n)+)",
                                      RE_DOTALL);
  std::string rest(trimmed);
  if (auto match = leading_comments.match(rest)) {
    rest = rest.substr(static_cast<std::size_t>(match->end()));
  }
  return text::strip(rest);
}

bool starts_with_word(std::string_view probe, std::string_view keyword) {
  if (!probe.starts_with(keyword)) return false;
  if (probe.size() == keyword.size()) return true;
  // Bytes from 0x80 up belong to a non-ASCII name and so continue the word. The unsigned cast
  // matters because std::isalnum is undefined for negative values. "RETURN(V)" begins with RETURN,
  // "RETURNED" does not.
  unsigned char next = static_cast<unsigned char>(probe[keyword.size()]);
  return !(std::isalnum(next) || next == '_' || next >= 0x80);
}

bool is_passed_on_as_text(std::string_view probe) {
  for (std::string_view keyword :
       {"FETCH", "OPEN", "CLOSE", "PREPARE", "EXECUTE", "CALL", "DEALLOCATE"}) {
    if (starts_with_word(probe, keyword)) return true;
  }
  return false;
}

namespace {

// A bare expression is no statement, so it is parsed as a SELECT list and that tree is hung under
// a ReturnStmt: "RETURN v_total;" is parsed as "SELECT v_total". The caller has already checked
// that `comment_free` starts with RETURN, whose six letters substr(6) drops.
std::vector<PartStatement> parse_return(std::string_view part, const std::string& comment_free,
                                        const MysqlRun& run) {
  std::string expression = mysql::strip_statement(std::string_view(comment_free).substr(6));
  if (expression.empty()) return {};
  try {
    // Diagnostics land here and are dropped, so a RETURN that fails to parse gives no statement
    // and no run warning, unlike parse_statement.
    std::vector<std::string> unreported;
    sqlkit::ParseResult parsed =
        sqlkit::parse("SELECT " + expression, run.grammar, sqlkit::ErrorLevel::WARN, &unreported);
    if (parsed.statements.size() != 1 || parsed.statements[0] == nullptr ||
        !parsed.statements[0]->is(exp::Select)) {
      return {};
    }
    // The wrapper is made in the parse's own arena, and that arena travels with the result, so
    // node and subtree share one lifetime.
    sqlkit::Expr* node = parsed.arena->make(dialects::procedural_nodes().ReturnStmt,
                                            {{key::this_, parsed.statements[0]}});
    return {PartStatement{node, parsed.arena, std::string(part)}};
  } catch (const std::exception&) {
    return {};
  }
}

// An INTO list is split off first, and its targets are attached to the resulting statements. A
// thrown ParseError ends with a warning and no statements, while mere diagnostics give one joined
// warning and keep whatever trees were built. Warnings and results carry the part as it came in,
// not the rewritten query.
std::vector<PartStatement> parse_statement(std::string_view part, MysqlRun& run) {
  static const Regex terminal_sequence(R"(\x1b\[[0-9;]*m)");
  std::optional<IntoSplit> into = split_into_list(part);
  std::string_view source = into ? std::string_view(into->query) : part;
  std::string statement(source);
  if (!statement.ends_with(";")) statement += ";";
  std::vector<std::string> diagnostics;
  sqlkit::ParseResult parsed;
  try {
    parsed = sqlkit::parse(statement, run.grammar, sqlkit::ErrorLevel::WARN, &diagnostics);
  } catch (const sqlkit::ParseError& error) {
    run.warn("PARSE_ERROR", error.what(), part);
    return {};
  }
  std::string report = text::strip(text::join(diagnostics, "\n"));
  if (!report.empty()) {
    run.warn("PARSE_FAILED", text::strip(terminal_sequence.sub("", report)), part);
  }
  std::vector<PartStatement> statements;
  for (sqlkit::Expr* tree : parsed.statements) {
    // Null trees and Command nodes are left out, so one part may give fewer statements than the
    // parse returned.
    if (tree == nullptr || tree->is(exp::Command)) continue;
    PartStatement found{tree, parsed.arena, std::string(part)};
    if (into) found.into_targets = into->targets;
    statements.push_back(std::move(found));
  }
  return statements;
}

}  // namespace
}  // namespace mysql

// Tests run on `probe`, the upper-cased text without leading comments, while `part` is what gets
// parsed, so source texts keep their comments. The order matters: procedural forms must return
// before the final parse_statement, which would otherwise hand them to the grammar and might raise
// warnings.
std::vector<PartStatement> MysqlParser::extract_dml_from_part(std::string_view part,
                                                              MysqlRun& run) {
  std::string trimmed = text::strip(part);
  if (trimmed.empty()) return {};
  std::string comment_free = mysql::without_leading_comments(trimmed);
  std::string probe = text::upper(comment_free);
  if (probe.empty()) return {};
  if (probe == "END" || probe.starts_with("END ") || probe.starts_with("END;")) return {};
  // An empty block (a handler's BEGIN END that only swallows the condition) does nothing.
  static const Regex empty_block(R"(^(?:\w+\s*:\s*)?BEGIN\s+END\b[^;]*;?\s*$)");
  if (empty_block.match(probe)) return {};
  // Variables, conditions and handlers declare no lineage; cursors are read by the driver.
  if (mysql::starts_with_word(probe, "DECLARE")) return {};
  if (mysql::is_passed_on_as_text(probe)) return {};
  if (mysql::starts_with_word(probe, "ITERATE") || mysql::starts_with_word(probe, "LEAVE")) {
    return {};
  }
  // The UNTIL clause that ends a REPEAT body.
  if (mysql::starts_with_word(probe, "UNTIL")) return {};
  // DO expr evaluates for its effect (a lock, a sleep) and writes nothing.
  if (mysql::starts_with_word(probe, "DO")) return {};
  if (mysql::starts_with_word(probe, "SIGNAL") || mysql::starts_with_word(probe, "RESIGNAL")) {
    return extract_signal_set_clauses(part);
  }
  if (mysql::starts_with_word(probe, "RETURN")) {
    return mysql::parse_return(part, comment_free, run);
  }
  if (probe.starts_with("GET ") && probe.find("DIAGNOSTICS") != std::string::npos) return {};
  // A lone label such as "read_loop:" is all that is left when a cut falls after the colon. THEN,
  // ELSE or WHEN in the text marks it as part of a branch, which goes on to the block scan.
  if (probe.ends_with(":") && probe.find("THEN") == std::string::npos &&
      probe.find("ELSE") == std::string::npos && probe.find("WHEN") == std::string::npos) {
    return {};
  }
  std::vector<Body> bodies = control_flow_bodies(part);
  if (!bodies.empty()) {
    std::vector<PartStatement> statements;
    for (const Body& body : bodies) {
      // Each piece goes through this same method, so nested blocks unfold depth first and results
      // stay in text order.
      for (const std::string& piece : cutting::mysql_body_statements(body.text)) {
        for (PartStatement& found : extract_dml_from_part(piece, run)) {
          statements.push_back(std::move(found));
        }
      }
    }
    // Returns even when no statement was found: a block with only procedural content must not
    // reach the grammar as a whole.
    return statements;
  }
  return mysql::parse_statement(part, run);
}

}  // namespace ostrel::lineage::parser::styles
