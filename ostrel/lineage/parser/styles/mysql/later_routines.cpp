// The procedures, functions and events after the first routine: a record each, their body
// statements and keys. Their parameters are not read; their bodies leave the working text. A
// trigger's body is left to the grammar.
#include "ostrel/lineage/parser/styles/mysql/dml_key.hpp"
#include "ostrel/lineage/parser/styles/mysql/driver.hpp"
#include "ostrel/lineage/parser/styles/mysql/mysql_tokens.hpp"
#include "ostrel/lineage/parser/styles/mysql/part_statements.hpp"
#include "ostrel/lineage/parser/styles/mysql/routine_scan.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::parser::styles::mysql {

using TT = sqlkit::TokenType;

namespace {

// Compares names exactly, including case.
bool has_record(const Json& subprograms, const std::string& name) {
  for (const Json& record : subprograms) {
    if (record["name"] == name) return true;
  }
  return false;
}

// Sorts each statement of the body into one of two lists: body_statements when
// _extract_dml_from_part returns trees, otherwise procedural_sqls as text. A non-empty owner is
// also filed under the statement's key in dml_subprogram_map.
void walk_later_body(MysqlRun& run, std::string_view body, const std::string& owner) {
  for (const std::string& statement : MysqlParser::_split_body(text::strip(body))) {
    std::string upper = text::upper(text::strip(statement));
    if (upper.empty() || upper.starts_with("SIGNAL ") || upper.starts_with("RESIGNAL ") ||
        upper.starts_with("GET ")) {
      continue;
    }
    std::vector<PartStatement> trees = MysqlParser::_extract_dml_from_part(statement, run);
    if (!trees.empty()) {
      for (PartStatement& found : trees) {
        found.routine = owner;
        if (!owner.empty()) {
          // The key is computed before the statement is moved into body_statements, while its
          // contents are still there to read.
          std::string key = statement_key(found, run.grammar);
          if (!key.empty()) run.dml_subprogram_map[key] = owner;
        }
        run.body_statements.push_back(std::move(found));
      }
      continue;
    }
    std::string text = strip_statement(statement);
    // For a handler declaration only its action is kept as text, not the DECLARE around it.
    if (upper.starts_with("DECLARE ") && upper.find("HANDLER") != std::string::npos) {
      std::vector<sqlkit::Token> tokens = tokenize(statement);
      text = strip_statement(handler_action(statement, tokens));
    }
    if (text.empty()) continue;
    // The map key is the normalised text, so two statements that normalise alike share one entry
    // and the later owner replaces the earlier.
    if (!owner.empty()) run.dml_subprogram_map[normalised_dml_text(text)] = owner;
    run.procedural_sqls.push_back(text);
  }
}

}  // namespace

void scan_later_routines(MysqlRun& run) {
  // Without the first routine's end there is no point to start from, so nothing is scanned.
  if (!run.body_end_token) return;
  Tokens tokens = run.tokens;
  std::size_t i = *run.body_end_token + 1;
  while (i < tokens.size()) {
    const sqlkit::Token& token = tokens[i];
    bool routine = token.token_type == TT::PROCEDURE || token.token_type == TT::FUNCTION;
    bool event = is_word(token, "EVENT");
    // The keyword alone is not enough: PROCEDURE, FUNCTION or EVENT must also stand in a CREATE
    // header, which keeps other uses of these words from starting a scan.
    if (!(routine || event) || !is_create_header(tokens, i)) {
      ++i;
      continue;
    }
    std::string owner;
    if (routine) {
      owner = dotted_name(tokens, i + 1);
      // A name already recorded gets no second record, but its body is still read under that name.
      if (!owner.empty() && !has_record(run.subprograms, owner)) {
        Json record = Json::object();
        record["name"] = owner;
        record["kind"] = token.token_type == TT::FUNCTION ? "FUNCTION" : "PROCEDURE";
        record["parameters"] = Json::array();
        run.subprograms.push_back(std::move(record));
      }
    } else if (!run.subprograms.empty()) {
      // An event gets no record of its own; its statements are credited to the last recorded
      // routine. With no records the owner stays empty, and the statements are collected without a
      // map entry.
      owner = run.subprograms.back()["name"].get<std::string>();
    }
    BodyBounds bounds = find_block_body(tokens, i, true);
    // A header without a body moves on by one token only; a record added above stays.
    if (bounds.begin < 0 || bounds.end < 0) {
      ++i;
      continue;
    }
    std::string_view body = run.sql.substr(static_cast<std::size_t>(bounds.start),
                                           static_cast<std::size_t>(bounds.end - bounds.start));
    if (!owner.empty()) read_declared_variables(run, bounds.start, bounds.end, owner);
    walk_later_body(run, body, owner);
    // The stored end is exclusive: a token's end is the offset of its last character, hence the 1
    // added.
    run.later_bodies.push_back({bounds.begin, tokens[bounds.end_token].end + 1, event});
    // Scanning resumes behind the body, so nothing inside it is taken for a new header.
    i = bounds.end_token + 1;
  }
}

}  // namespace ostrel::lineage::parser::styles::mysql
