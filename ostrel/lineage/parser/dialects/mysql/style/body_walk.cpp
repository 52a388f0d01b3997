// The walk over the first routine's body parts: cursor and handler declarations, control-flow
// blocks with their branch and loop conditions, and the data statements of every part. Nested
// statements join the work list, so each part is parsed once.
#include <set>

#include "ostrel/lineage/parser/cutting/token_cuts.hpp"
#include "ostrel/lineage/parser/dialects/mysql/style/compact_text.hpp"
#include "ostrel/lineage/parser/dialects/mysql/style/driver.hpp"
#include "ostrel/lineage/parser/dialects/mysql/style/mysql_tokens.hpp"
#include "ostrel/lineage/parser/dialects/mysql/style/part_statements.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::parser::styles::mysql {

using TT = sqlkit::TokenType;

namespace {

// Words that handler_action_start steps over as part of a handler's condition list.
const std::set<std::string, std::less<>> kConditionWords{"SQLSTATE", "VALUE", "SQLEXCEPTION",
                                                         "SQLWARNING", "NOT"};
// Words that end the condition list. A name after FOR is read as a named condition unless it is in
// this set, so in "FOR my_err SET d = 1" my_err is skipped and SET starts the action.
const std::set<std::string, std::less<>> kStatementWords{
    "ALTER",  "BEGIN",    "CALL",   "CASE",    "CREATE", "DECLARE", "DELETE",  "DO",    "DROP",
    "END",    "FOR",      "GET",    "HANDLER", "IF",     "INSERT",  "ITERATE", "LEAVE", "LOOP",
    "REPEAT", "RESIGNAL", "RETURN", "SELECT",  "SET",    "SIGNAL",  "UPDATE",  "WHILE"};

// Gives the index of the first match at or after from, and nothing when from is already past the
// last token.
std::optional<std::size_t> find_word(Tokens tokens, std::string_view keyword, std::size_t from) {
  for (std::size_t i = from; i < tokens.size(); ++i) {
    if (is_word(tokens[i], keyword)) return i;
  }
  return std::nullopt;
}

// DECLARE name CURSOR FOR query.
bool read_cursor(MysqlRun& run, const Stretch& part) {
  Tokens tokens = part.tokens;
  // Token 1 is the cursor's name and token 2 must be CURSOR; a fourth token is needed for FOR.
  if (tokens.size() < 4 || !is_word(tokens[2], "CURSOR")) return false;
  if (std::optional<std::size_t> for_at = find_word(tokens, "FOR", 3)) {
    // Token ends are inclusive, so the query starts one byte further on. The min keeps the
    // unsigned length at zero, instead of wrapping, when FOR is the last word of the part.
    auto from = static_cast<std::size_t>(tokens[*for_at].end) + 1;
    std::string query = strip_statement(part.text.substr(from, part.to - std::min(from, part.to)));
    std::string name = text::strip(tokens[1].text, "`");
    if (!name.empty() && !query.empty()) {
      run.cursor_defs.push_back(CursorRecord{name, query});
    }
  }
  // Also true when no record was made, for instance without a FOR: the part is still a cursor
  // declaration, and walk_part must not read it as anything else.
  return true;
}

// Where the action of a DECLARE ... HANDLER FOR conditions action begins.
std::optional<std::size_t> handler_action_start(Tokens tokens) {
  std::optional<std::size_t> handler_at = find_word(tokens, "HANDLER", 0);
  if (!handler_at) return std::nullopt;
  std::optional<std::size_t> for_at = find_word(tokens, "FOR", *handler_at + 1);
  if (!for_at) return std::nullopt;
  // Steps over the whole condition list and stops at the first token that cannot belong to it. In
  // "FOR SQLSTATE '23000', 1062 SET d = 1" it passes SQLSTATE with its string, the comma and 1062,
  // and stops at SET.
  std::size_t h = *for_at + 1;
  while (h < tokens.size()) {
    const sqlkit::Token& token = tokens[h];
    std::string tu = word(token);
    if (kConditionWords.contains(tu)) {
      ++h;
      // Everything up to the string literal is skipped, which covers both SQLSTATE '...' and
      // SQLSTATE VALUE '...'. Without a string, h ends one past the token count, so the check
      // after the loop uses >= rather than ==.
      if (tu == "SQLSTATE") {
        while (h < tokens.size() && tokens[h].token_type != TT::STRING) ++h;
        ++h;
      } else if (tu == "NOT" && h < tokens.size() && is_word(tokens[h], "FOUND")) {
        ++h;
      }
      continue;
    }
    // Digits only, so a number such as 1.5 is no error code and ends the list.
    bool error_code = token.token_type == TT::NUMBER &&
                      token.text.find_first_not_of("0123456789") == std::string::npos;
    bool named_condition = (token.token_type == TT::VAR || token.token_type == TT::IDENTIFIER) &&
                           !kStatementWords.contains(text::upper(token.text));
    // A list of conditions is separated by commas.
    if (error_code || named_condition || token.token_type == TT::COMMA) {
      ++h;
      continue;
    }
    break;
  }
  if (h >= tokens.size()) return std::nullopt;
  return h;
}

}  // namespace

// The tokens must come from this very part, since their offsets are used to cut it. The result is
// empty when the part has no HANDLER, no FOR after it, or no action.
std::string handler_action(std::string_view part, Tokens tokens) {
  std::optional<std::size_t> start = handler_action_start(tokens);
  if (!start) return {};
  return text::strip(part.substr(static_cast<std::size_t>(tokens[*start].start)));
}

namespace {

// A tree that cannot be printed gives an empty text instead of ending the walk; file_statements
// takes the empty text as the sign to leave the conditions alone.
std::string compact_print(const sqlkit::Expr* tree, const std::string& dialect) {
  try {
    return compact_text(sqlkit::generate(tree, dialect));
  } catch (const std::exception&) {
    return {};
  }
}

// Guards form chains: a link names a condition and the link around it. For a WHILE inside an IF,
// the IF may be link 0 with no outer link and the WHILE link 1 with outer 0. Links are named by
// index because the vector's storage can move as it grows.
std::optional<std::size_t> add_guard(MysqlRun& run, std::size_t condition,
                                     std::optional<std::size_t> outer) {
  run.guard_links.push_back(GuardLink{condition, outer});
  return run.guard_links.size() - 1;
}

// Follows the guard chain from the innermost link outwards and adds the printed statement to each
// condition on it, so an INSERT in a WHILE inside an IF is listed under both conditions.
void file_statements(MysqlRun& run, std::vector<PartStatement>& trees,
                     std::optional<std::size_t> guards) {
  for (PartStatement& statement : trees) {
    statement.routine = run.sp_name;
    std::string printed = compact_print(statement.tree, run.grammar);
    // An unprintable statement gets no guards here, but the last loop still stores it with its
    // routine name.
    if (printed.empty()) continue;
    statement.guards = guards;
    for (std::optional<std::size_t> link = guards; link; link = run.guard_links[*link].outer) {
      run.conditions[run.guard_links[*link].condition].record.dml_sqls.push_back(printed);
    }
  }
  // The trees are moved out, so callers must not read them after this call.
  for (PartStatement& statement : trees) run.body_statements.push_back(std::move(statement));
}

// The statement list starts empty and is filled later by file_statements. The returned index, not
// a reference, is what guard links keep, because later conditions can move the storage.
std::size_t add_condition(MysqlRun& run, protocol::ControlCondition record,
                          std::string branch_result) {
  record.subprogram = run.sp_name;
  record.dml_sqls.clear();
  run.conditions.push_back(ConditionRecord{std::move(record), std::move(branch_result)});
  return run.conditions.size() - 1;
}

// The first statement of the handler's action is parsed right here, and the remaining ones join
// the work list. All of them stand under the guards of the declaration itself, as the handler adds
// no condition of its own.
void walk_handler(MysqlRun& run, const QueuedPart& part) {
  const Stretch& declaration = part.stretch;
  std::optional<std::size_t> start = handler_action_start(declaration.tokens);
  if (!start) return;
  Stretch action =
      declaration.sub(*start, declaration.tokens.size(),
                      static_cast<std::size_t>(declaration.tokens[*start].start), declaration.to);
  std::vector<Stretch> pieces = cutting::mysql_body_statements(action);
  if (pieces.empty()) return;
  std::vector<PartStatement> trees = MysqlParser::extract_dml_from_part(pieces[0].view(), run);
  file_statements(run, trees, part.guards);
  for (std::size_t k = 1; k < pieces.size(); ++k) {
    run.body_parts.push_back(QueuedPart{pieces[k], part.guards});
  }
}

// Ties each body to the condition it runs under and queues its statements with that guard. A loop
// condition becomes the outer guard, and a branch condition is linked inside it.
void walk_control_flow(MysqlRun& run, const QueuedPart& part,
                       const std::vector<MysqlParser::BodyStretch>& bodies) {
  // Five characters are enough to tell "IF " from "CASE ". Other parts, such as loops and labelled
  // blocks, get no branch records.
  std::string probe = text::upper(part.stretch.view().substr(0, 5));
  std::vector<protocol::ControlCondition> branches;
  if (probe.starts_with("IF ") || probe.starts_with("CASE ")) {
    branches = MysqlParser::extract_branch_conditions(part.stretch);
  }
  std::optional<std::size_t> loop_guards = part.guards;
  if (std::optional<protocol::ControlCondition> loop =
          MysqlParser::extract_loop_condition(part.stretch.view())) {
    loop_guards = add_guard(run, add_condition(run, std::move(*loop), "TRUE"), loop_guards);
  }
  bool recorded = false;
  for (const MysqlParser::BodyStretch& body : bodies) {
    // Each body starts again from the loop's guards, so sibling branches never end up in one
    // another's chain.
    std::optional<std::size_t> guards = loop_guards;
    // The branch number picks the record; a body with no record at its number keeps just the
    // loop's guards.
    if (body.branch < branches.size()) {
      protocol::ControlCondition record = branches[body.branch];
      std::string result = body.is_else ? "FALSE" : "TRUE";
      // For "IF a THEN ... ELSE ... END IF" the records are "a", "" and "". The ELSE body is
      // branch 1, finds an empty condition, and is filed under "a" with the result "FALSE".
      if (record.condition.empty() && body.branch > 0) {
        record = branches[0];  // an ELSE runs when the first condition fails
      }
      if (!record.condition.empty()) {
        guards = add_guard(run, add_condition(run, std::move(record), result), guards);
        recorded = true;
      }
    }
    // The pieces go to the end of the work list, so nested statements are read after the parts
    // already waiting there.
    for (Stretch& piece : cutting::mysql_body_statements(body.stretch)) {
      run.body_parts.push_back(QueuedPart{piece, guards});
    }
  }
  // When no body could be tied to a condition and the run has none so far, the block's conditions
  // are still recorded. They get no guard link, so file_statements adds no statements to them.
  if (!branches.empty() && !recorded && run.conditions.empty()) {
    for (protocol::ControlCondition& record : branches) {
      if (!record.condition.empty()) add_condition(run, record, "TRUE");
    }
  }
}

// The order of the checks matters: cursor and handler declarations are taken out first, then
// blocks that open into bodies, and whatever remains is parsed as a data statement. A DECLARE that
// is neither cursor nor handler goes on to the later checks.
void walk_part(MysqlRun& run, const QueuedPart& part) {
  std::string_view text = part.stretch.view();
  if (text.empty()) return;
  if (text::upper(text.substr(0, 8)) == "DECLARE ") {
    if (read_cursor(run, part.stretch)) return;
    if (find_word(part.stretch.tokens, "HANDLER", 0)) {
      walk_handler(run, part);
      return;
    }
  }
  std::vector<MysqlParser::BodyStretch> bodies = MysqlParser::control_flow_bodies(part.stretch);
  if (!bodies.empty()) {
    walk_control_flow(run, part, bodies);
    return;
  }
  std::vector<PartStatement> trees = MysqlParser::extract_dml_from_part(text, run);
  // The raw text is handed on only when parsing gave no statement and the routine has a name to
  // file it under.
  if (trees.empty() && !run.sp_name.empty() &&
      is_passed_on_as_text(without_leading_comments(text::upper(text)))) {
    run.procedural_sqls.push_back({strip_statement(text), run.sp_name});
  }
  std::optional<std::size_t> guards = part.guards;
  // A loop that opened no body arrives here instead of in walk_control_flow, so its condition is
  // looked for again.
  if (std::optional<protocol::ControlCondition> loop = MysqlParser::extract_loop_condition(text)) {
    guards = add_guard(run, add_condition(run, std::move(*loop), "TRUE"), guards);
  }
  file_statements(run, trees, guards);
}

}  // namespace

// Fills the run's body text, tokens and block ends, cuts the top-level statements into the work
// list, and then works through the list until no part is left. Nothing happens when the body range
// is empty or starts at 0.
void walk_first_body(MysqlRun& run) {
  if (!(run.body_start > 0 && run.body_end > run.body_start)) return;
  std::string_view body = run.sql.substr(static_cast<std::size_t>(run.body_start),
                                         static_cast<std::size_t>(run.body_end - run.body_start));
  std::string body_sql = text::strip(body);
  // Checked on the tokens of the full SQL before any part is queued, so a body with a placeholder
  // gives a warning and no partial result.
  if (has_placeholder(tokens_within(run.tokens, run.body_start, run.body_end))) {
    run.warn("PARSE_FAILED",
             "Body contains placeholder '...' \u2014 the SQL is incomplete.  No lineage "
             "extracted from the body.",
             body_sql);
    return;
  }
  // The text has been stripped, so offsets into run.sql no longer fit, and the body is tokenized
  // afresh. Queued stretches view this text, so it must not change while the parts are walked.
  run.body_text = std::move(body_sql);
  run.body_tokens = tokenize(run.body_text);
  run.body_block_ends = plain_block_ends(run.body_tokens);
  Stretch whole = whole_stretch(run.body_text, run.body_tokens);
  whole.block_ends = run.body_block_ends;
  for (Stretch& piece : cutting::mysql_body_statements(whole)) {
    run.body_parts.push_back(QueuedPart{piece});
  }
  // Parts queued by walk_part are reached because size() is read on every pass. The part is copied
  // since a push_back can move the vector's storage while walk_part still reads it.
  for (std::size_t index = 0; index < run.body_parts.size(); ++index) {
    QueuedPart part = run.body_parts[index];  // the list grows while it is walked
    walk_part(run, part);
  }
}

}  // namespace ostrel::lineage::parser::styles::mysql
