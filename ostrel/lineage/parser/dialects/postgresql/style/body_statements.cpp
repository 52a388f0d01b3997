// The later steps of a body statement: DDL passed on, RETURN QUERY, RETURN values, DML inside
// and outside control flow (with SELECT INTO edges and conditional records), and CALL edges.
#include <algorithm>
#include <set>

#include "ostrel/lineage/parser/dialects/postgresql/style/body_run.hpp"
#include "ostrel/lineage/parser/dialects/postgresql/style/pg_parse.hpp"
#include "ostrel/lineage/parser/dialects/postgresql/style/pg_text.hpp"
#include "ostrel/lineage/parser/dialects/postgresql/style/pg_tokens.hpp"
#include "ostrel/lineage/parser/scanning/block_scanners.hpp"
#include "ostrel/lineage/parser/scanning/patterns.hpp"
#include "ostrel/util/regex.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::parser::styles::pgpl {

namespace exp = sqlkit::exp;

namespace {

// The pattern is anchored, so it tells a statement that starts with a DML word from a control line
// that holds one further in. conditional_dml refuses what matches here and dml_statement refuses
// what does not, so a statement is taken by at most one of them.
const Regex& pg_dml_re() {
  static const Regex re(R"(^\s*(?:SELECT|INSERT|UPDATE|DELETE|WITH|MERGE|TRUNCATE)\b)",
                        RE_IGNORECASE);
  return re;
}

// Where the branch body of a control line begins: after the THEN of IF / ELSIF / WHEN, the
// LOOP of FOR / WHILE, or ELSE; the condition's own queries are not the branch's statement.
const Regex& branch_head_re() {
  // The lazy ".*?" ends at the first THEN or LOOP, and RE_DOTALL lets a condition run over several
  // lines. For "IF a > 0 THEN DELETE FROM u" the match ends just after THEN.
  static const Regex re(
      R"(^\s*(?:(?:IF|ELSIF|ELSEIF|WHEN)\b.*?\bTHEN\b|(?:FOR|WHILE)\b.*?\bLOOP\b|ELSE\b|LOOP\b))",
      RE_IGNORECASE | RE_DOTALL);
  return re;
}

// Tested before the search for an inner DML word, which could otherwise land on a SELECT inside
// the CTE and cut off the WITH list.
const Regex& with_start_re() {
  static const Regex re(R"(^\s*WITH\s+\w)", RE_IGNORECASE);
  return re;
}

std::string trimmed_statement(std::string_view text) { return strip_trailing(text, ';'); }

// Fills either src_fqn or literal_value, never both, so a reader of the edge can tell a variable
// from a constant. The routine label is not set here.
protocol::VariableEdge return_edge(bool column, std::string value, const std::string& target,
                                   const std::string& transform) {
  protocol::VariableEdge edge{.tgt_fqn = target, .transform_expr = transform};
  if (column) {
    edge.src_fqn = std::move(value);
  } else {
    edge.literal_value = Json(std::move(value));
  }
  return edge;
}

}  // namespace

// A true result means the statement is dealt with. DROP TABLE always passes, but CREATE passes
// only when TEMP occurs in it: "CREATE TEMP TABLE tt AS ..." is added, while "CREATE TABLE t (c
// int)" gives false and adds nothing.
bool BodyRun::pass_on_ddl(const std::string& stmt) {
  const bool create = starts_with_ci(stmt, "CREATE ");
  if (!create && !starts_with_ci(stmt, "DROP TABLE ")) return false;
  if (create && ascii_upper(stmt).find("TEMP") == std::string::npos) return false;
  add_extra_statement(trimmed_statement(stmt));
  return true;
}

// Rewrites the returned query as an INSERT into the routine itself, so that the query's columns
// flow into the routine's result columns. The declared RETURNS TABLE columns win over names taken
// from the query.
bool BodyRun::return_query(const std::string& stmt) {
  if (!starts_with_ci(stmt, "RETURN QUERY")) return false;
  const std::string stripped = strip(stmt);
  // 12 is the length of "RETURN QUERY". The min keeps the position within the text, as substr
  // throws when it lies past the end.
  std::string query =
      trimmed_statement(stripped.substr(std::min<std::size_t>(12, stripped.size())));
  if (starts_with_ci(query, "EXECUTE")) query = executed_literal(query);
  // Still true, since the statement was a RETURN QUERY even if no query text could be had from it.
  if (query.empty()) return true;
  if (out_.returns_table_cols != nullptr && !out_.returns_table_cols->empty()) {
    // With the columns id and name in routine s.f, "SELECT id, name FROM customers" becomes
    // "INSERT INTO s.f(id, name) SELECT id, name FROM customers".
    add_extra_statement("INSERT INTO " + proc_fqn_ + "(" +
                        text::join(*out_.returns_table_cols, ", ") + ") " + query);
  } else if (std::vector<std::string> columns = setof_columns(query); !columns.empty()) {
    add_extra_statement("INSERT INTO " + proc_fqn_ + "(" + text::join(columns, ", ") + ") " +
                        query);
  } else {
    // Without column names the query is added bare, so it is still recorded but has no link to the
    // routine's result.
    add_extra_statement(query);
  }
  return true;
}

// An empty result tells return_query to write no column list. It comes back for a routine that
// returns no set and for a query with a star, whose columns cannot be named from its text.
std::vector<std::string> BodyRun::setof_columns(const std::string& query) {
  if (!out_.returns_setof) return {};
  std::vector<std::string> columns = select_item_names(query);
  if (std::find(columns.begin(), columns.end(), "*") != columns.end()) return {};
  for (std::size_t i = 0; i < columns.size(); ++i) {
    // Unnamed items are numbered by their place, counting from one, so an unnamed second item
    // becomes _col2 even when the first has a name. The list must stay as long as the select list.
    if (columns[i].empty()) columns[i] = "_col" + std::to_string(i + 1);
  }
  return columns;
}

// Turns the returned expression into edges to the pseudo variable __return__ of the routine, one
// for each distinct column or literal in it. Procedures are left out.
void BodyRun::return_value(const std::string& stmt) {
  if (proc_kind_ != "FUNCTION") return;
  // A cheap test first: most statements are no RETURN.
  if (!starts_with_ci(stmt, "RETURN")) return;
  const std::string upper = ascii_upper(stmt);
  // A std::exception from the tokenizer or parser is swallowed, so an expression that cannot be
  // read costs its edges but does not stop the rest of the body.
  try {
    const auto tokens = pg_tokens(stmt);
    // The prefix test above also lets through longer words that begin with RETURN; comparing the
    // whole first token drops them. A bare "RETURN;" is dropped further on by its empty
    // expression.
    if (!tokens || tokens->size() < 2 || ascii_upper((*tokens)[0].text) != "RETURN") return;
    const std::size_t at = upper.find("RETURN");
    const std::string expression = trimmed_statement(std::string_view(stmt).substr(at + 6));
    if (expression.empty()) return;
    const sqlkit::ParseResult parsed = pg_parse_one(expression);
    const sqlkit::Expr* root = root_of(parsed);
    if (root == nullptr) return;
    // RETURN (SELECT ...): the query's columns feed the return value, read as a statement of the
    // routine.
    if (root->is(exp::Subquery) && root->this_() != nullptr && root->this_()->is(exp::Select)) {
      // The first and last characters are the parentheses of the subquery; without them the SELECT
      // can follow the INSERT column list.
      const std::string inner = strip(expression);
      add_extra_statement("INSERT INTO " + proc_fqn_ + " (__return__) " +
                          inner.substr(1, inner.size() - 2));
      return;
    }
    // An empty transform marks a plain copy of a variable; anything else carries the expression's
    // text.
    const std::string transform = root->is(exp::Column) ? "" : expression;
    const std::string target = proc_fqn_ + ".__return__";
    // Columns and literals share this set, and columns go first. In "p_a || 'p_a'" the column
    // enters p_a, so the literal of the same text adds no second edge.
    std::set<std::string> seen;
    for (const sqlkit::Expr* column : root->find_all(exp::Column)) {
      std::string name = text::lower(column->name());
      if (!seen.insert(name).second) continue;
      out_.pkg_edges_out.push_back(
          return_edge(true, address_of(proc_fqn_, name), target, transform));
    }
    for (const sqlkit::Expr* literal : root->find_all(exp::Literal)) {
      std::string value = literal_text(literal);
      if (!seen.insert(value).second) continue;
      out_.pkg_edges_out.push_back(return_edge(false, std::move(value), target, transform));
    }
  } catch (const std::exception&) {
  }
}

// Finds the DML that follows a control head on the same line, such as the DELETE in "IF x THEN
// DELETE FROM u". False leaves the statement to other steps; true means it is used up, even if
// nothing was added.
bool BodyRun::conditional_dml(const std::string& stmt, bool is_cond) {
  if (!is_cond || pg_dml_re().match(stmt)) return false;
  std::size_t from = 0;
  if (const auto head = branch_head_re().match(stmt)) from = static_cast<std::size_t>(head->end());
  const std::string_view branch = std::string_view(stmt).substr(from);
  std::size_t dml_at = 0;
  // A word inside a literal begins no statement: the blanked text keeps every offset.
  const std::string code = scanning::blank_quoted(branch);
  if (const auto with = with_start_re().match(branch)) {
    dml_at = from + static_cast<std::size_t>(with->start());
  } else if (const auto m = scanning::DML_INNER_RE().search(code)) {
    // The match position counts from the start of the branch, so the length of the head is added
    // back to get an offset into stmt.
    dml_at = from + static_cast<std::size_t>(m->start());
  } else {
    return false;
  }
  const std::string dml =
      substitute_records(trimmed_statement(std::string_view(stmt).substr(dml_at)));
  if (dml.empty()) return true;
  if (select_into_variables(dml)) return true;
  add_extra_statement(dml);
  // Must come straight after add_extra_statement, because it marks the last entry of the facts
  // list.
  record_conditional();
  return true;
}

void BodyRun::dml_statement(const std::string& stmt, bool is_cond) {
  if (!pg_dml_re().match(stmt) || starts_with_ci(stmt, "CALL")) return;
  if (select_into_variables(stmt)) return;
  const std::string passed = substitute_records(stmt);
  add_extra_statement(passed);
  if (is_cond) record_conditional();
}

// Handles SELECT INTO only when each target is a known variable. Otherwise the statement is passed
// on, as plain SQL uses the same form to create a table. True means that edges stand in for the
// statement, which then must not be added as well.
bool BodyRun::select_into_variables(const std::string& dml) {
  const std::vector<std::string> into = detect_select_into_vars(dml);
  const std::set<std::string>& known = known_names();
  // all_of is true for an empty range, so the emptiness test is needed to keep a query without
  // INTO from counting as one.
  const bool into_known =
      !into.empty() && std::all_of(into.begin(), into.end(),
                                   [&](const auto& n) { return known.count(text::lower(n)) > 0; });
  if (!into_known) return false;
  std::vector<std::string> targets = into;
  if (into.size() == 1 && is_row_variable(text::lower(into.front()))) {
    targets = row_fields_filled(dml, text::lower(into.front()));
  }
  for (const protocol::VariableEdge& edge :
       build_select_into_edges(dml, proc_fqn_, targets, &known)) {
    out_.pkg_edges_out.push_back(edge);
  }
  return true;
}

std::vector<std::string> BodyRun::row_fields_filled(const std::string& dml,
                                                    const std::string& row) {
  const std::vector<std::string> names = select_item_names(dml);
  if (names.size() == 1 && names.front() == "*") {
    // The row of one table: its fields are that table's columns from here on.
    const std::string table = single_from_table(dml);
    if (!table.empty()) {
      // The old entry goes first so that a row is tied to one table at a time, the one it was last
      // filled from.
      std::erase_if(rowtype_records_, [&](const auto& record) { return record.first == row; });
      rowtype_records_.emplace_back(row, table);
    }
    return {row};
  }
  if (names.empty() || std::find(names.begin(), names.end(), "") != names.end()) return {row};
  std::vector<std::string> fields;
  for (const std::string& name : names) {
    fields.push_back(row + "." + name);
    if (!known_names().count(fields.back())) add_local_variable(fields.back(), "");
  }
  return fields;
}

// The name must come in lower case, since it is compared with lowered record names. The backward
// walk lets the latest record of a name decide.
bool BodyRun::is_row_variable(const std::string& name) {
  // The routine's own records are the last ones.
  for (auto record = out_.pkg_vars_out.rbegin(); record != out_.pkg_vars_out.rend(); ++record) {
    if (record->subprogram != proc_fqn_) break;
    if (record->name && text::lower(*record->name) == name)
      return is_row_type(record->data_type.value_or(""));
  }
  return false;
}

// Needs a non-empty facts list whose last entry belongs to the statement just added. The statement
// is marked conditional even when no condition text is known.
void BodyRun::record_conditional() {
  protocol::StatementFacts& facts = out_.statement_facts.back();
  facts.conditional = true;
  if (!branch_cond_.empty()) {
    facts.branch = {.condition = branch_cond_, .branch_result = branch_result_};
  }
  // A handler's condition, when there is one, is the last read around the statement.
  if (!exception_cond_.empty()) {
    // Replaces the whole branch value, so a result such as TRUE set just above does not survive
    // next to a handler's condition.
    facts.branch = {.condition = exception_cond_, .control_flow = "exception"};
  }
}

void BodyRun::call_edges(const std::string& stmt) {
  // A cheap filter only: a longer word containing CALL passes it, but the pattern in
  // build_call_edges then asks for CALL as a word of its own.
  if (ascii_upper(stmt).find("CALL") == std::string::npos) return;
  for (const protocol::VariableEdge& edge :
       build_call_edges(stmt, proc_fqn_, out_.callee_params_map)) {
    out_.pkg_edges_out.push_back(edge);
  }
}

}  // namespace ostrel::lineage::parser::styles::pgpl
