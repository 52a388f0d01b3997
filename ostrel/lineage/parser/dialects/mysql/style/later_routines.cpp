// The procedures, functions and events after the first routine: a record each, their body
// statements and keys. Their parameters are not read; their bodies leave the working text. A
// trigger's body is left to the grammar.
#include <deque>
#include <string>
#include <unordered_set>

#include "ostrel/lineage/parser/cutting/token_cuts.hpp"
#include "ostrel/lineage/parser/dialects/mysql/style/driver.hpp"
#include "ostrel/lineage/parser/dialects/mysql/style/mysql_tokens.hpp"
#include "ostrel/lineage/parser/dialects/mysql/style/part_statements.hpp"
#include "ostrel/lineage/parser/dialects/mysql/style/routine_scan.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::parser::styles::mysql {

using TT = sqlkit::TokenType;

namespace {

// A statement that yields trees is filed as body statements under the owner. One that yields none
// is kept as text in procedural_sqls, unless nothing remains after stripping.
void file_later_statement(MysqlRun& run, std::string_view statement, const std::string& owner) {
  std::vector<PartStatement> trees = MysqlParser::extract_dml_from_part(statement, run);
  for (PartStatement& found : trees) {
    found.routine = owner;
    run.body_statements.push_back(std::move(found));
  }
  // Moving the elements out does not shorten the vector, so this still tells whether anything was
  // found.
  if (!trees.empty()) return;
  std::string text = strip_statement(statement);
  if (text.empty()) return;
  run.procedural_sqls.push_back({std::move(text), owner});
}

// Works through a queue, because a handler's text can hold further statements that must pass the
// same checks as the rest.
void walk_later_body(MysqlRun& run, std::string_view body, const std::string& owner) {
  std::deque<std::string> statements;
  for (std::string& piece : cutting::mysql_body_statements(text::strip(body))) {
    statements.push_back(std::move(piece));
  }
  while (!statements.empty()) {
    std::string statement = std::move(statements.front());
    statements.pop_front();
    // The upper-case copy serves only the checks; the statement is filed as written.
    std::string upper = text::upper(text::strip(statement));
    if (upper.empty() || starts_with_word(upper, "SIGNAL") || starts_with_word(upper, "RESIGNAL") ||
        upper.starts_with("GET ")) {
      continue;
    }
    if (upper.starts_with("DECLARE ") && upper.find("HANDLER") != std::string::npos) {
      // The splitter keeps a one-statement action together with the statement after it.
      std::vector<sqlkit::Token> tokens = tokenize(statement);
      std::vector<std::string> action =
          cutting::mysql_body_statements(handler_action(statement, tokens));
      if (action.empty()) continue;
      file_later_statement(run, action[0], owner);
      // Pushing from the back keeps the script's order: of pieces A, B and C, A is filed now and B
      // then C stand at the head of the queue, before everything that was waiting.
      for (std::size_t k = action.size(); k-- > 1;) statements.push_front(std::move(action[k]));
      continue;
    }
    file_later_statement(run, statement, owner);
  }
}

}  // namespace

// Walks the tokens from later_from and handles each CREATE header in turn; without later_from
// there is nothing to do. Variables go to pkg_vars and statements to body_statements or
// procedural_sqls, all of which route_statements reads, so this has to run first.
void scan_later_routines(MysqlRun& run) {
  if (!run.later_from) return;
  Tokens tokens = run.tokens;
  // Names with a record already: scripts hold thousands of routines, each looked up once.
  std::unordered_set<std::string> recorded;
  for (const protocol::SubprogramMeta& record : run.subprograms) {
    if (record.name) recorded.insert(*record.name);
  }
  std::size_t i = *run.later_from;
  while (i < tokens.size()) {
    const sqlkit::Token& token = tokens[i];
    bool routine = token.token_type == TT::PROCEDURE || token.token_type == TT::FUNCTION;
    bool event = is_word(token, "EVENT");
    if (!(routine || event) || !is_create_header(tokens, i)) {
      ++i;
      continue;
    }
    // Such a routine is passed over whole, with no record, statements or cut added for it here.
    if (routine && on_tree_road(run, i)) {
      i = find_block_body(tokens, i, true).end_token + 1;
      continue;
    }
    std::string owner;
    if (routine) {
      owner = dotted_name(tokens, i + 1);
      // The insert is both the test and the entry: a repeated name adds no second record, but its
      // body is still walked under that name.
      if (!owner.empty() && recorded.insert(owner).second) {
        run.subprograms.push_back(
            {.name = owner,
             .kind = token.token_type == TT::FUNCTION ? "FUNCTION" : "PROCEDURE",
             .parameters = std::vector<protocol::ParameterMeta>{}});
      }
    } else if (!run.subprograms.empty()) {
      // An event adds no record here; its statements are filed under the last recorded routine, or
      // under an empty name if there is none.
      owner = run.subprograms.back().name.value_or("");
    }
    BodyBounds bounds = find_block_body(tokens, i, true);
    // A routine without a block has its record by now. Moving on by a single token lets the next
    // header be found.
    if (bounds.begin < 0 || bounds.end < 0) {
      ++i;
      continue;
    }
    std::string_view body = run.sql.substr(static_cast<std::size_t>(bounds.start),
                                           static_cast<std::size_t>(bounds.end - bounds.start));
    if (!owner.empty()) read_declared_variables(run, bounds.start, bounds.end, owner);
    // The count is taken before the walk so that record_yield can tell what this body added.
    const std::size_t before = run.filed();
    walk_later_body(run, body, owner);
    if (routine && !owner.empty()) run.record_yield(owner, body, before);
    // Has to come before the next two lines, which take the cut and the place to resume from
    // bounds.
    take_in_body_label(tokens, bounds);
    run.later_bodies.push_back({bounds.begin, past_end_word(tokens[bounds.end_token]), event});
    i = bounds.end_token + 1;
  }
}

}  // namespace ostrel::lineage::parser::styles::mysql
