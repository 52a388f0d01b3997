/*
 * Recognises the statements that open and close cursor FOR loops and keeps a stack of the loops
 * now open. Static matchers read the headers, by regular expression or, for EXECUTE, through the
 * parser, and the caller pushes what they return. While a loop is open, substitute rewrites
 * statements and add_dml collects them on the innermost binding. When that loop ends, its binding
 * comes back to the caller, and build_combined_sql turns it into one text.
 */
#include "ostrel/lineage/source/stored_procedure/cursor_loop.hpp"

#include "ostrel/lineage/parser/dialects/shared_nodes.hpp"
#include "ostrel/lineage/source/stored_procedure/scanners/patterns.hpp"
#include "ostrel/lineage/source/stored_procedure/statement_parsing.hpp"
#include "ostrel/util/regex.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/expr.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::source::stored_procedure {

namespace {

const Regex& named_cursor_re() {
  // The header must be the whole statement. A range such as 1..10 fails because \w+ does not match
  // the dots.
  static const Regex re(R"(^\s*FOR\s+(\w+)\s+IN\s+(\w+)\s+LOOP\s*$)", RE_IGNORECASE);
  return re;
}

const Regex& inline_cursor_re() {
  // The greedy .+ runs to the last parenthesis before LOOP, so a nested subquery stays whole;
  // RE_DOTALL lets the query span lines.
  static const Regex re(R"(^\s*FOR\s+(\w+)\s+IN\s*\(\s*(SELECT\b.+)\)\s*LOOP\s*$)",
                        RE_IGNORECASE | RE_DOTALL);
  return re;
}

const Regex& end_loop_re() {
  static const Regex re(R"(^\s*END\s+LOOP\b)", RE_IGNORECASE);
  return re;
}

const Regex& loop_word_re() {
  static const Regex re(R"(\bLOOP\b)", RE_IGNORECASE);
  return re;
}

const Regex& end_loop_anywhere_re() {
  static const Regex re(R"(\bEND\s+LOOP\b|\bENDLOOP\b)", RE_IGNORECASE);
  return re;
}

// Quoted text blanked so that words inside literals open nothing.
std::string without_quoted(std::string_view stmt) {
  // Doubled quotes stay inside the literal, and the closing quote is optional, so an unterminated
  // literal is blanked to the end. The replacement is a space so that the words on either side do
  // not fuse.
  static const Regex quoted(R"('(?:[^']|'')*'?|"(?:[^"]|"")*"?)", RE_DOTALL);
  return quoted.sub(" ", stmt);
}

std::string strip_quote_chars(std::string_view s) { return text::strip(s, "'\""); }

}  // namespace

std::optional<std::pair<std::string, std::string>> CursorLoopContext::match_named_cursor(
    std::string_view stmt, const CursorDefinitions& cursor_defs) {
  const auto m = named_cursor_re().match(stmt);
  if (!m) return std::nullopt;
  std::string cursor = m->group(2);
  // An unknown cursor is no match, which leaves the caller free to try the other matchers. The
  // map's keys must be lower case for this lookup.
  if (!cursor_defs.contains(text::lower(cursor))) return std::nullopt;
  return std::make_pair(m->group(1), std::move(cursor));
}

std::optional<std::pair<std::string, std::string>> CursorLoopContext::match_inline_cursor(
    std::string_view stmt) {
  const auto m = inline_cursor_re().match(stmt);
  if (!m) return std::nullopt;
  return std::make_pair(m->group(1), text::strip(m->group(2)));
}

std::optional<std::pair<std::string, std::string>> CursorLoopContext::detect_execute_cursor(
    std::string_view stmt) {
  const auto parsed = parse_gaussdb(stmt);
  if (!parsed) return std::nullopt;
  const auto& nodes = parser::dialects::procedural_nodes();
  for (const sqlkit::Expr* statement : parsed->statements) {
    if (statement == nullptr || statement->cls() != nodes.ForLoop) continue;
    // A ForLoop node alone is not enough; only one flagged as dynamic carries an EXECUTE query.
    if (!statement->find_arg(parser::dialects::procedural_keys::kDynamicSql).boolean()) continue;
    const std::string loop_var = name_or_text(statement->this_());
    const sqlkit::Expr* expression = statement->expression();
    std::string query;
    if (expression != nullptr && expression->is(sqlkit::exp::Literal)) {
      query = strip_quote_chars(expression->text(sqlkit::key::this_));
    } else if (expression != nullptr) {
      query = strip_quote_chars(render_gaussdb(expression));
    }
    std::vector<std::string> using_names;
    for (const sqlkit::Expr* variable :
         statement->find_arg(parser::dialects::procedural_keys::kUsingVars).list()) {
      using_names.push_back(name_or_text(variable));
    }
    return std::make_pair(loop_var, replace_using_placeholders(std::move(query), using_names));
  }
  return std::nullopt;
}

bool CursorLoopContext::is_end_loop(std::string_view stmt) {
  return end_loop_re().match(stmt).has_value();
}

int CursorLoopContext::count_loop_openings(std::string_view stmt) {
  // Literals go first, then each END LOOP, so only opening words are left: "WHILE a LOOP" counts
  // 1, "END LOOP" counts 0.
  const std::string masked = end_loop_anywhere_re().sub(" ", without_quoted(stmt));
  return static_cast<int>(loop_word_re().finditer(masked).size());
}

void CursorLoopContext::push_named_cursor(std::string_view loop_var, std::string_view cursor_name,
                                          std::string select_sql) {
  stack_.push_back({text::lower(loop_var), text::lower(cursor_name), std::move(select_sql)});
}

std::string CursorLoopContext::push_inline_cursor(std::string_view loop_var,
                                                  std::string select_sql) {
  // The counter is not lowered by pop, so a later loop in the same body cannot reuse an earlier
  // name.
  std::string name = "inline_" + std::to_string(inline_counter_++);
  stack_.push_back({text::lower(loop_var), name, std::move(select_sql)});
  return name;
}

std::optional<CursorLoopBinding> CursorLoopContext::pop() {
  if (stack_.empty()) return std::nullopt;
  CursorLoopBinding binding = std::move(stack_.back());
  stack_.pop_back();
  return binding;
}

void CursorLoopContext::note_inner_loops(std::string_view stmt) {
  // Loops outside a cursor loop need no count, because an END LOOP on an empty stack pops nothing.
  if (stack_.empty()) return;
  stack_.back().inner_loops += count_loop_openings(stmt);
}

std::optional<CursorLoopBinding> CursorLoopContext::end_loop() {
  // With a WHILE inside a cursor loop the count is 1: the first END LOOP lowers it to 0 and
  // returns nothing, the second pops the cursor loop.
  if (!stack_.empty() && stack_.back().inner_loops > 0) {
    --stack_.back().inner_loops;
    return std::nullopt;
  }
  return pop();
}

std::string CursorLoopContext::substitute(std::string_view sql) const {
  std::string out(sql);
  // When nested loops share a record name, the inner one must rewrite first; the outer one then
  // finds no reference left to claim.
  for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
    // The name is escaped because it may hold characters such as "$". The leading \b keeps record
    // "r" from matching inside "myr.id".
    const Regex reference(R"(\b)" + regex_escape(it->loop_var) + R"(\.(\w+)\b)", RE_IGNORECASE);
    const std::string prefix = "__cursor__" + it->cursor_name + ".";
    // The column keeps its spelling: R.Name over c_emp becomes __cursor__c_emp.Name.
    out = reference.sub([&prefix](const Match& m) { return prefix + m.group(1); }, out);
  }
  return out;
}

void CursorLoopContext::add_dml(std::string sql) {
  // With no loop open the statement is dropped.
  if (!stack_.empty()) stack_.back().dml_stmts.push_back(std::move(sql));
}

std::string CursorLoopContext::build_combined_sql(const CursorLoopBinding& binding) {
  std::string out = "CURSOR " + binding.cursor_name + " FOR " + binding.select_sql;
  // The separator goes before each statement, so a loop without any still ends in a single
  // semicolon.
  for (const std::string& statement : binding.dml_stmts) out += ";\n" + statement;
  return out + ";";
}

}  // namespace ostrel::lineage::source::stored_procedure
