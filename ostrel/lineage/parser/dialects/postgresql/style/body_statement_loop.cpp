// The walk over a body's statements: query loops, nested blocks, EXECUTE ... INTO, DECLARE,
// literal EXECUTE, and the IF / ELSIF / ELSE and exception-handler state the later steps read.
#include <algorithm>
#include <cctype>

#include "ostrel/lineage/parser/cutting/procedural_statements.hpp"
#include "ostrel/lineage/parser/dialects/postgresql/style/body_run.hpp"
#include "ostrel/lineage/parser/dialects/postgresql/style/pg_parse.hpp"
#include "ostrel/lineage/parser/dialects/postgresql/style/pg_text.hpp"
#include "ostrel/lineage/parser/dialects/shared_nodes.hpp"
#include "ostrel/lineage/parser/scanning/block_scanners.hpp"
#include "ostrel/lineage/parser/scanning/fold_concat.hpp"
#include "ostrel/util/regex.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/tree/builders.hpp"

namespace ostrel::lineage::parser::styles::pgpl {

namespace exp = sqlkit::exp;
namespace key = sqlkit::key;
namespace sp = scanning;

namespace {

// The closing anchor makes the lazy second group run up to the LOOP that ends the statement: `FOR
// r IN SELECT a FROM t LOOP` gives `r` and `SELECT a FROM t`. Like the other patterns here it is a
// function-local static, built once on first use.
const Regex& query_loop_re() {
  static const Regex re(R"(^\s*FOR\s+(\w+)\s+IN\s+(.+?)\s+LOOP\s*$)", RE_IGNORECASE | RE_DOTALL);
  return re;
}

const Regex& into_strict_re() {
  static const Regex re(R"(\bINTO\s+STRICT\s+)", RE_IGNORECASE);
  return re;
}

const Regex& select_start_re() {
  static const Regex re(R"(^\s*SELECT\b)", RE_IGNORECASE);
  return re;
}

const Regex& execute_start_re() {
  static const Regex re(R"(^\s*EXECUTE\b)", RE_IGNORECASE);
  return re;
}

const Regex& begin_start_re() {
  static const Regex re(R"(^\s*BEGIN\b)", RE_IGNORECASE);
  return re;
}

const Regex& block_end_re() {
  static const Regex re(R"(\bEND\s*;?\s*$)", RE_IGNORECASE);
  return re;
}

// Matches one plain target that ends the statement. `EXECUTE q INTO n` matches, while a target
// list, or a USING after the target, does not and is left to the later steps.
const Regex& execute_into_re() {
  static const Regex re(R"(^\s*EXECUTE\s+(.+?)\s+INTO\s+(\w+)\s*$)", RE_IGNORECASE | RE_DOTALL);
  return re;
}

const Regex& execute_re() {
  static const Regex re(R"(^\s*EXECUTE\s+(.+)$)", RE_IGNORECASE | RE_DOTALL);
  return re;
}

const Regex& into_or_using_re() {
  static const Regex re(R"(\b(?:INTO|USING)\b)", RE_IGNORECASE);
  return re;
}

const Regex& pg_dml_re() {
  static const Regex re(R"(^\s*(?:SELECT|INSERT|UPDATE|DELETE|WITH|MERGE|TRUNCATE)\b)",
                        RE_IGNORECASE);
  return re;
}

const Regex& if_cond_re() {
  static const Regex re(R"(\b(?:IF|ELSIF|ELSEIF)\s+(.+?)\s+THEN\b)", RE_IGNORECASE | RE_DOTALL);
  return re;
}

const Regex& elsif_start_re() {
  static const Regex re(R"(\s*(?:ELSIF|ELSEIF)\b)", RE_IGNORECASE);
  return re;
}

const Regex& else_start_re() {
  static const Regex re(R"(\s*ELSE\b)", RE_IGNORECASE);
  return re;
}

const Regex& end_if_start_re() {
  static const Regex re(R"(\s*END\s+IF\b)", RE_IGNORECASE);
  return re;
}

const Regex& exception_start_re() {
  static const Regex re(R"(\s*EXCEPTION\b)", RE_IGNORECASE);
  return re;
}

// A handler's condition: a WHEN that opens the statement (or follows EXCEPTION), not the WHEN
// of a CASE expression.
const Regex& handler_when_re() {
  static const Regex re(R"(^\s*(?:EXCEPTION\s+)?WHEN\s+(\S+)\s+THEN\b)", RE_IGNORECASE);
  return re;
}

const Regex& end_start_re() {
  static const Regex re(R"(\s*END\b)", RE_IGNORECASE);
  return re;
}

const Regex& control_word_re() {
  static const Regex re(R"(\b(?:IF|LOOP|WHILE|FOR|CASE)\b)", RE_IGNORECASE);
  return re;
}

const Regex& loop_word_re() {
  static const Regex re(R"(\bLOOP\b)", RE_IGNORECASE);
  return re;
}

const Regex& loop_close_re() {
  static const Regex re(R"(\bEND\s+LOOP\b)", RE_IGNORECASE);
  return re;
}

// Bytes from 0x80 up count as part of a word, so a UTF-8 letter beside a name blocks a match: the
// `r` in `ér.id` is not taken for the record `r`.
bool is_word_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

// Only the text is folded, so `lower_word` must come in lower case. The size test comes first,
// which keeps `text[at + k]` in range for a word that would run past the end.
bool same_ignoring_ascii_case(std::string_view text, std::size_t at, std::string_view lower_word) {
  if (at + lower_word.size() > text.size()) return false;
  for (std::size_t k = 0; k < lower_word.size(); ++k) {
    char c = text[at + k];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower_word[k]) return false;
  }
  return true;
}

// Every word-bounded `record.column` (record in any case) rewritten to `cursor_table.column`;
// none when the text reads no column of the record.
std::optional<std::string> rewrite_record_columns(std::string_view text, std::string_view record,
                                                  std::string_view cursor_table) {
  std::string out;
  bool changed = false;
  std::size_t copied = 0;
  // The strict bound keeps `text[dot]` inside the text. With record `r` and table
  // `__cursor__inline_0`, `x + R.id` becomes `x + __cursor__inline_0.id`; `ar.id` stays because a
  // word byte stands before the `r`, and `r.*` stays because no word byte follows the dot.
  for (std::size_t at = 0; at + record.size() < text.size(); ++at) {
    if ((at > 0 && is_word_byte(text[at - 1])) || !same_ignoring_ascii_case(text, at, record)) {
      continue;
    }
    const std::size_t dot = at + record.size();
    if (text[dot] != '.' || dot + 1 >= text.size() || !is_word_byte(text[dot + 1])) continue;
    out.append(text.substr(copied, at - copied));
    out += cursor_table;
    // Copying resumes at the dot, so the dot and the column name come over unchanged with the next
    // piece or with the tail after the loop.
    copied = dot;
    changed = true;
    at = dot;
  }
  if (!changed) return std::nullopt;
  out.append(text.substr(copied));
  return out;
}

// Whether the lower-cased name stands in the text as a whole word, in any letter case.
bool contains_word_ignoring_case(std::string_view text, std::string_view lower_name) {
  // An ASCII name is found by the byte scan below, without building a pattern for each name. One
  // non-ASCII byte in the name sends the whole test to the regex.
  for (char c : lower_name) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      // Other letters fold by Unicode rules.
      return Regex("\\b" + regex_escape(lower_name) + "\\b", RE_IGNORECASE)
          .search(text)
          .has_value();
    }
  }
  for (std::size_t at = 0; at + lower_name.size() <= text.size(); ++at) {
    if (at > 0 && is_word_byte(text[at - 1])) continue;
    if (!same_ignoring_ascii_case(text, at, lower_name)) continue;
    const std::size_t after = at + lower_name.size();
    if (after >= text.size() || !is_word_byte(text[after])) return true;
  }
  return false;
}

// The text literals joined by two-operand operators spell, left to right; a CASE (in
// parentheses or not) whose branches all spell a text gives its longest branch, the fullest
// query. None when any piece is something else.
std::optional<std::string> spelled_text(const sqlkit::Expr* node, int depth = 0) {
  if (node == nullptr || depth > 16) return std::nullopt;
  std::string spelled;
  std::vector<const sqlkit::Expr*> pending{node};
  while (!pending.empty()) {
    const sqlkit::Expr* current = pending.back();
    pending.pop_back();
    if (current == nullptr) return std::nullopt;
    if (current->is(exp::Binary)) {
      // The right operand goes onto the stack first so that the left one is popped first; the
      // other order would spell `'a' || 'b'` as `ba`. The explicit stack also keeps long chains of
      // joins from recursing: `depth` grows only with nested CASE expressions.
      pending.push_back(current->expression());
      pending.push_back(current->this_());
    } else if (current->is(exp::Paren)) {
      pending.push_back(current->this_());
    } else if (current->is(exp::Literal) || current->is(exp::RawString)) {
      // 'text' and $tag$text$tag$ alike.
      spelled += text::strip(current->text(key::this_), "'\"");
    } else if (current->is(exp::Case)) {
      std::vector<const sqlkit::Expr*> branches;
      for (const sqlkit::Expr* when : current->find_arg(key::ifs).list()) {
        branches.push_back(when != nullptr ? when->find_arg(key::true_).node() : nullptr);
      }
      if (const sqlkit::Expr* otherwise = current->find_arg(key::default_).node())
        branches.push_back(otherwise);
      std::optional<std::string> longest;
      // One branch that spells no text rejects the whole CASE, and so does a WHEN without a
      // result, which was pushed as null. A missing ELSE is no obstacle. Between branches of equal
      // length the first one stays.
      for (const sqlkit::Expr* branch : branches) {
        std::optional<std::string> text_of = spelled_text(branch, depth + 1);
        if (!text_of) return std::nullopt;
        if (!longest || text_of->size() > longest->size()) longest = std::move(text_of);
      }
      if (!longest) return std::nullopt;
      spelled += *longest;
    } else {
      return std::nullopt;
    }
  }
  return spelled;
}

// `$n` of an executed text read as the n-th USING argument.
std::string with_using_arguments(std::string text_in, const std::vector<std::string>& arguments) {
  if (arguments.empty()) return text_in;
  return substitute_dollar_params(text_in, &arguments);
}

// Whether a PERFORM's select list calls a function: one that does may pass arguments on.
bool performs_a_call(std::string_view stmt) {
  static const Regex call(R"([\w$]\s*\()");
  const std::string masked = sp::blank_quoted(stmt);
  // Cutting the list at the outer FROM keeps calls in the WHERE clause from counting: `PERFORM
  // f(x) FROM t` passes, `PERFORM 1 FROM t WHERE g(x)` does not. Masking the quoted text first
  // keeps a parenthesis inside a string from looking like a call.
  const std::string_view list = std::string_view(masked).substr(0, outer_word_at(masked, "FROM"));
  return call.search(list).has_value();
}

}  // namespace

// Each statement is normalised first, then offered to the steps in a fixed order. A step that
// returns true has consumed the statement, and the steps after it do not see it. The state
// trackers run ahead of the steps that read what they set.
void BodyRun::statement_loop(std::string_view exec_section) {
  for (const cutting::StatementEntry& entry : cutting::split_statements(exec_section)) {
    std::string stmt = strip_trailing(entry.statement_text, ';');
    if (stmt.empty()) continue;
    stmt = strip(strip_line_comments(stmt));
    if (stmt.empty()) continue;
    // PERFORM runs a query for its effects: read as the SELECT it stands for, so that the
    // routines it calls take their arguments. One that calls none of the script's routines only
    // looks (PERFORM 1 FROM t WHERE ...; IF FOUND): it gives no result.
    if (starts_with_ci(stmt, "PERFORM") && stmt.size() > 7 &&
        std::isspace(static_cast<unsigned char>(stmt[7])) != 0) {
      if (!performs_a_call(stmt)) continue;
      stmt = "SELECT" + stmt.substr(7);
    }
    const std::string upper = ascii_upper(stmt);
    // The upper-cased copy is made after the PERFORM rewrite, so a rewritten PERFORM is treated as
    // a SELECT here too. Dropping STRICT leaves the target directly after INTO.
    if (text::starts_with(upper, "SELECT ") || upper.find(" SELECT ") != std::string::npos) {
      if (upper.find("STRICT") != std::string::npos) stmt = into_strict_re().sub("INTO ", stmt);
      stmt = select_list_before_into(stmt);
    }
    // Must run before query_loop: the loop head itself contains LOOP, so the depth is already that
    // of the loop body when query_loop stores it as the record's level.
    track_record_loops(stmt);
    if (query_loop(stmt) || nested_block(stmt) || execute_into(stmt) || declare_statement(stmt) ||
        literal_execute(stmt)) {
      continue;
    }
    // These two come before the assignment, RETURN and DML steps so that a statement is read under
    // the branch or handler it belongs to. Statements consumed above change neither state.
    track_branches(stmt);
    track_exceptions(stmt);
    assignments(stmt);
    if (pass_on_ddl(stmt) || return_query(stmt)) continue;
    return_value(stmt);
    if (conditional_dml(stmt, entry.is_conditional)) continue;
    dml_statement(stmt, entry.is_conditional);
    call_edges(stmt);
  }
}

void BodyRun::track_record_loops(const std::string& stmt) {
  if (ascii_upper(stmt).find("LOOP") == std::string::npos) return;
  const std::string masked = sp::blank_quoted(stmt);
  const int closes = static_cast<int>(loop_close_re().finditer(masked).size());
  // END LOOP also contains the word LOOP, so each close is counted once as an opening and has to
  // be subtracted twice. A head gives 1 - 0 = 1 and `END LOOP` gives 1 - 2 = -1. The depth is then
  // held at zero or above, so a surplus close cannot shift the levels of later loops.
  loop_depth_ += static_cast<int>(loop_word_re().finditer(masked).size()) - 2 * closes;
  loop_depth_ = std::max(loop_depth_, 0);
  // A record lives as long as the depth is at least its level. A loop opened at the top has level
  // 1, so the END LOOP that brings the depth back to 0 drops it.
  while (!record_loops_.empty() && record_loops_.back().level > loop_depth_)
    record_loops_.pop_back();
}

// Returns true for every FOR ... IN ... LOOP head, including those that record nothing, so that
// `FOR i IN 1..10 LOOP` is not read again as an assignment or DML.
bool BodyRun::query_loop(const std::string& stmt) {
  const auto m = query_loop_re().match(stmt);
  if (!m) return false;
  const std::string loop_var = text::lower(m->group(1));
  const std::string query = strip(m->group(2));
  const std::set<std::string> known = known_names();
  // Only a loop over a query or a cursor declares a record; the head of any other loop (a
  // range, a query in parentheses) reads nothing itself.
  const std::string cursor = text::lower(strip(query.substr(0, query.find('('))));
  if (!select_start_re().match(query) && !execute_start_re().match(query) &&
      !declared_cursors_.count(cursor)) {
    return true;
  }
  if (!known.count(loop_var)) add_local_variable(loop_var, "");
  // `known` was copied before the loop variable was added, so the name is inserted here by hand;
  // for a variable known already the insert changes nothing.
  std::set<std::string> known_with_loop = known;
  known_with_loop.insert(loop_var);
  if (select_start_re().match(query)) {
    std::vector<const sqlkit::Expr*> items;
    std::optional<sqlkit::ParseResult> parsed = try_pg_parse_one(query);
    if (parsed) {
      for (const sqlkit::Expr* item : root_of(*parsed)->expressions()) items.push_back(item);
    }
    // With one item the loop variable is read as a scalar, as if the query were `SELECT x INTO v`.
    // A list of several items, or a query that did not parse and so left `items` empty, is passed
    // on whole as an extra statement.
    if (items.size() == 1) {
      const std::vector<protocol::VariableEdge> edges = build_select_into_edges(
          query + " INTO " + loop_var, proc_fqn_, {loop_var}, &known_with_loop);
      for (const protocol::VariableEdge& edge : edges) out_.pkg_edges_out.push_back(edge);
      // The literals of an array are kept under the loop variable so that execute_into can later
      // fold a dynamic text once for each value. A later loop with the same variable replaces the
      // list, which keeps one entry per name.
      std::vector<std::string> values = extract_array_literals(items.front());
      if (!values.empty()) {
        auto slot = std::find_if(loop_values_.begin(), loop_values_.end(),
                                 [&](const auto& e) { return e.first == loop_var; });
        if (slot == loop_values_.end()) {
          loop_values_.emplace_back(loop_var, std::move(values));
        } else {
          slot->second = std::move(values);
        }
      }
    } else {
      add_extra_statement(query);
    }
    record_loops_.push_back({loop_var, query, "", loop_depth_});
  } else if (declared_cursors_.count(text::lower(query))) {
    record_loops_.push_back({loop_var, "", text::lower(query), loop_depth_});
  }
  return true;
}

std::string BodyRun::substitute_records(const std::string& stmt) {
  if (record_loops_.empty() && rowtype_records_.empty()) return stmt;
  std::string rewritten = stmt;
  // Inner loops go first, so when two open loops share a variable name the inner one takes the
  // reference; the rewritten text no longer holds that name for the outer loop to match.
  for (auto loop = record_loops_.rbegin(); loop != record_loops_.rend(); ++loop) {
    // This call only tests whether the statement reads a column of the record; its result is
    // dropped. A loop whose record is not read here therefore creates no cursor and uses up no
    // number.
    if (!rewrite_record_columns(rewritten, loop->loop_var, "")) continue;
    if (loop->cursor_name.empty()) {
      // The loop query becomes a cursor once its record is read column by column.
      if (script_.loop_cursor_nodes == nullptr) continue;
      std::optional<sqlkit::ParseResult> parsed = try_pg_parse_one(loop->query);
      if (!parsed) continue;
      // The name is stored in the loop entry, so later statements reuse the same cursor instead of
      // making another. The counter belongs to the script state, which nested blocks share, so
      // their numbers do not collide.
      loop->cursor_name = "inline_" + std::to_string(script_.inline_cursors++);
      sqlkit::Arena& arena = *parsed->arena;
      sqlkit::Expr* node =
          arena.make(dialects::procedural_nodes().CursorDef,
                     {{key::this_, sqlkit::to_identifier(arena, loop->cursor_name)},
                      {key::expression, parsed->statements.front()}});
      script_.loop_cursor_nodes->nodes.push_back(node);
      // The node lives in the arena of the parsed query, so the arena is stored along with it;
      // otherwise the node would dangle once `parsed` goes out of scope.
      script_.loop_cursor_nodes->arenas.push_back(parsed->arena);
    }
    rewritten =
        *rewrite_record_columns(rewritten, loop->loop_var, "__cursor__" + loop->cursor_name);
  }
  // Runs after the loops, so an open loop's record wins over a declared one of the same name. With
  // `r t%ROWTYPE`, `r.id` becomes `t.id`.
  for (const auto& [record, table] : rowtype_records_) {
    if (std::optional<std::string> read = rewrite_record_columns(rewritten, record, table)) {
      rewritten = std::move(*read);
    }
  }
  return rewritten;
}

bool BodyRun::nested_block(const std::string& stmt) {
  if (!begin_start_re().match(stmt)) return false;
  std::string inner = strip(stmt);
  inner = begin_start_re().sub("", inner, 1);
  inner = strip(block_end_re().sub("", inner));
  if (inner.empty()) return true;
  // Past the nesting limit the block is kept whole as an extra statement, which bounds the
  // recursion through process_pg_body.
  if (out_.depth + 1 > PgBodyOutputs::kMaxNesting) {
    add_extra_statement(stmt);
    return true;
  }
  // The nested call works on a copy of the outputs whose loop values and script state point at
  // this run's own, so values and cursors found inside the block remain visible after it.
  PgBodyOutputs nested = out_;
  nested.extra_ast_nodes = nullptr;
  nested.loop_var_values = &loop_values_;
  nested.script = &script_;
  nested.depth = out_.depth + 1;
  process_pg_body("BEGIN " + inner, proc_fqn_, proc_kind_, nested);
  return true;
}

bool BodyRun::execute_into(const std::string& stmt) {
  const auto m = execute_into_re().match(stmt);
  if (!m) return false;
  const std::string dynamic = strip(m->group(1));
  const std::string target = text::lower(m->group(2));
  const std::set<std::string> known = known_names();
  if (!known.count(target)) add_local_variable(target, "");
  bool resolved = false;
  // Tries the known loop values first. If `t` holds `a` and `b`, `'SELECT max(id) FROM ' || t` is
  // folded once per value, and each fold that reads as DML gives its own edges into the target.
  // Each fold is given a single variable.
  if (!loop_values_.empty()) {
    try {
      const sqlkit::ParseResult parsed = pg_parse_one(dynamic);
      const sqlkit::Expr* tree = root_of(parsed);
      std::set<std::string> used;
      if (tree != nullptr) {
        for (const sqlkit::Expr* column : tree->find_all(exp::Column)) {
          used.insert(text::lower(column->name()));
        }
      }
      for (const auto& [variable, values] : loop_values_) {
        if (!used.count(variable)) continue;
        for (const std::string& value : values) {
          std::string fold = sp::fold_concat(tree, {{variable, value}});
          if (fold.empty()) continue;
          fold = strip_trailing(fold, ';');
          if (!pg_dml_re().match(fold)) continue;
          const std::vector<protocol::VariableEdge> edges =
              build_select_into_edges(fold + " INTO " + target, proc_fqn_, {target}, &known);
          for (const protocol::VariableEdge& edge : edges) out_.pkg_edges_out.push_back(edge);
          resolved = true;
        }
      }
    } catch (const std::exception&) {
    }
  }
  if (resolved) return true;
  // Without a resolved text, each known variable named in the expression becomes a source of the
  // target: `EXECUTE q INTO n` gives an edge from `q` to `n`. The target itself is skipped, so it
  // gets no edge to itself.
  for (const std::string& name : known) {
    if (name == target || !contains_word_ignoring_case(dynamic, name)) continue;
    out_.pkg_edges_out.push_back({.src_fqn = proc_fqn_ + "." + name,
                                  .tgt_fqn = proc_fqn_ + "." + target,
                                  .transform_expr = "EXECUTE " + dynamic});
  }
  return true;
}

bool BodyRun::declare_statement(const std::string& stmt) {
  if (!starts_with_ci(stmt, "DECLARE")) return false;
  const std::vector<std::string> parts = text::split(stmt, 1);
  if (parts.size() == 2) {
    const std::string declarations = strip(text::rstrip(parts[1], ";"));
    // `DECLARE a int, b text` adds `a` with type `int` and `b` with type `text`. A piece of one
    // word adds the name with an empty type.
    for (const std::string& piece : text::split(declarations, ",")) {
      const std::vector<std::string> words = text::split(piece);
      if (words.empty()) continue;
      add_local_variable(text::lower(words[0]), text::join({words.begin() + 1, words.end()}, " "));
    }
  }
  return true;
}

std::string executed_literal(std::string_view stmt) {
  const auto m = execute_re().match(stmt);
  if (!m) return "";
  std::string dynamic = strip(m->group(1));
  std::vector<std::string> arguments;
  // Keywords are looked up in the blanked copy so that an INTO inside the quoted SQL does not
  // count. The offsets found there are then used on `dynamic`, which relies on blanking keeping
  // the length unchanged.
  const std::string blanked = sp::blank_quoted(dynamic);
  if (const auto word = into_or_using_re().search(blanked)) {
    if (!starts_with_ci(word->group(0), "USING")) return "";
    const std::string rest = dynamic.substr(static_cast<std::size_t>(word->end()));
    const std::string blanked_rest = sp::blank_quoted(rest);
    if (into_or_using_re().search(blanked_rest)) return "";
    // For `EXECUTE 'UPDATE t SET a = $1' USING x` the only argument is `x`, the expression is cut
    // back to the literal, and the result is `UPDATE t SET a = x`.
    for (const std::string& argument : split_params(rest)) {
      arguments.push_back(strip(argument));
    }
    dynamic = strip(dynamic.substr(0, static_cast<std::size_t>(word->start())));
  }
  std::optional<sqlkit::ParseResult> parsed = try_pg_parse_one(dynamic);
  if (!parsed) return "";
  const std::optional<std::string> spelled = spelled_text(root_of(*parsed));
  if (!spelled) return "";
  return strip_trailing(with_using_arguments(*spelled, arguments), ';');
}

bool BodyRun::literal_execute(const std::string& stmt) {
  std::string fold = executed_literal(stmt);
  // A literal that spells something other than DML, such as `CREATE TABLE`, returns false so that
  // the later steps still see the statement.
  if (fold.empty() || !pg_dml_re().match(fold)) return false;
  add_extra_statement(std::move(fold));
  return true;
}

void BodyRun::track_branches(const std::string& stmt) {
  if (const auto m = if_cond_re().search(stmt)) {
    branch_cond_ = strip(m->group(1));
    branch_result_ = elsif_start_re().match(stmt) ? "TRUE (ELSIF)" : "TRUE";
  } else if (else_start_re().match(stmt)) {
    // ELSE keeps the condition read last and only turns the result to FALSE. After `IF a THEN ...
    // ELSIF b THEN ... ELSE`, the recorded condition is `b`.
    branch_result_ = "FALSE";
  } else if (end_if_start_re().match(stmt)) {
    branch_cond_.clear();
    branch_result_.clear();
  }
}

void BodyRun::track_exceptions(const std::string& stmt) {
  if (exception_start_re().match(stmt)) {
    branch_cond_.clear();
    branch_result_.clear();
    exception_cond_.clear();
    in_exception_ = true;
  }
  // Tested separately from the check above, because `EXCEPTION WHEN no_data_found THEN` opens the
  // section and names its first handler in one statement; the condition is then `NO_DATA_FOUND`.
  // Requiring `in_exception_` keeps a WHEN elsewhere in the body from being read as a handler.
  if (const auto m = in_exception_ ? handler_when_re().match(stmt) : std::nullopt) {
    exception_cond_ = ascii_upper(m->group(1));
  } else if (end_start_re().match(stmt) && !control_word_re().search(stmt)) {
    exception_cond_.clear();
    in_exception_ = false;
  }
}

}  // namespace ostrel::lineage::parser::styles::pgpl
