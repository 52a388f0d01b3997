// SELECT ... INTO inside PL/pgSQL bodies: its targets, its FROM table and WHERE text, and the
// edges from the select list and the WHERE columns into the target variables.
#include <cctype>
#include <map>
#include <set>

#include "ostrel/lineage/parser/dialects/postgresql/style/pg_parse.hpp"
#include "ostrel/lineage/parser/dialects/postgresql/style/pg_text.hpp"
#include "ostrel/lineage/parser/dialects/postgresql/style/procedures.hpp"
#include "ostrel/lineage/parser/scanning/block_scanners.hpp"
#include "ostrel/util/regex.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/tree/data_types.hpp"

namespace ostrel::lineage::parser::styles::pgpl {

namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

// Takes the whole run of non-blank characters after FROM, so a ";" or "," that touches the name
// comes along and the caller trims it.
const Regex& from_table_re() {
  static const Regex re(R"(\bFROM\s+(\S+))", RE_IGNORECASE);
  return re;
}

// Tables of FROM and JOIN with their aliases; a qualifier names one of them.
const Regex& table_alias_re() {
  // Group 1 is the table as written, group 2 its alias. The lookahead keeps a clause word from
  // passing as an alias: in FROM t WHERE x = 1 the table t has none.
  static const Regex re(
      R"(\b(?:FROM|JOIN)\s+((?:"[^"]*"|[\w$]+)(?:\.(?:"[^"]*"|[\w$]+))*)(?:\s+(?:AS\s+)?(?!(?:WHERE|JOIN|INNER|LEFT|RIGHT|FULL|CROSS|NATURAL|ON|USING|GROUP|ORDER|HAVING|LIMIT|OFFSET|UNION|INTO|WINDOW|FOR|RETURNING|LATERAL|OUTER)\b)(\w+))?)",
      RE_IGNORECASE);
  return re;
}

// The words that end a WHERE condition, one pattern each, because the caller looks for the
// earliest hit among them and not for the first in this list.
const std::vector<Regex>& where_stop_res() {
  static const std::vector<Regex> res = [] {
    std::vector<Regex> list;
    for (const char* pattern :
         {R"(\bINTO\b)", R"(\bORDER\s+BY\b)", R"(\bGROUP\s+BY\b)", R"(\bHAVING\b)", R"(\bLIMIT\b)",
          R"(\bOFFSET\b)", R"(\bRETURNING\b)"}) {
      list.emplace_back(pattern, RE_IGNORECASE);
    }
    return list;
  }();
  return res;
}

// The names written after INTO, as they stand (the test for targets that the tree shows as
// comma joins of the FROM list).
const Regex& into_list_re() {
  static const Regex re(
      R"(\bINTO\s+(?:STRICT\s+)?((?:"[^"]*"|[\w$.]+)(?:\s*,\s*(?:"[^"]*"|[\w$.]+))*))",
      RE_IGNORECASE);
  return re;
}

// SELECT INTO written ahead of the select list: the targets, then the list.
const Regex& leading_into_re() {
  static const Regex re(
      R"(^SELECT\s+INTO\s+(?:STRICT\s+)?((?:"[^"]*"|[\w$.]+)(?:\s*,\s*(?:"[^"]*"|[\w$.]+))*)\s+)",
      RE_IGNORECASE);
  return re;
}

// The cast matters: std::isalnum is undefined for a negative char, which a byte of a UTF-8 letter
// can be.
bool is_word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

std::size_t outer_from_at(std::string_view text_in) { return outer_word_at(text_in, "FROM"); }

std::string unquoted_lower(std::string_view name) { return text::lower(strip(name, "\"")); }

struct Qualifier {
  std::string from_table;
  std::map<std::string, std::string> by_alias;  // lower-cased alias or table -> table as written

  // Finds the table a column belongs to. With FROM sales.orders o, the qualifiers o and orders
  // both give sales.orders; a column without a qualifier falls back to the FROM table, even when
  // the statement joins others.
  std::string table_of(const sqlkit::Expr* column) const {
    const std::string qualifier = text::lower(column->text(key::table));
    if (!qualifier.empty()) {
      const auto found = by_alias.find(qualifier);
      if (found != by_alias.end()) return found->second;
      // A table the statement names elsewhere (a trigger's row read as its table).
      const std::string schema(column->text(key::db));
      return schema.empty() ? std::string(column->text(key::table))
                            : schema + "." + std::string(column->text(key::table));
    }
    return from_table;
  }
};

// Collects the tables from the statement's text and not from a tree, so it works for a statement
// that does not parse.
Qualifier read_tables(std::string_view stmt) {
  Qualifier q;
  // The statement's own FROM, not one of extract(year FROM d) or a subquery.
  q.from_table = extract_from_table_fqn(stmt.substr(outer_from_at(stmt)));
  for (const Match& m : table_alias_re().finditer(stmt)) {
    const std::string table = m.group(1);
    const std::string last = text::lower(strip(
        table.substr(table.rfind('.') == std::string::npos ? 0 : table.rfind('.') + 1), "\""));
    // The bare and the full name are entered only if the key is free, so the first table keeps a
    // name that two schemas share. An alias is assigned outright and so replaces such an entry.
    q.by_alias.try_emplace(last, table);
    q.by_alias.try_emplace(text::lower(table), table);
    if (auto alias = m.group_opt(2)) q.by_alias[text::lower(*alias)] = table;
  }
  return q;
}

// Works on views and references into the caller's data and appends to the caller's edge list, so
// it must not outlive the call that builds it.
struct SelectIntoRun {
  std::string_view proc_fqn;
  const std::set<std::string>& known;
  const Qualifier& tables;
  std::vector<protocol::VariableEdge>& out;

  // In routine s.p with FROM t, a known variable v gives s.p.v, an unknown bare name a gives t.a,
  // and without a FROM table a gives s.p.a. The known names must be in lower case, since the
  // column name is lowered before the lookup.
  std::string qualify(const sqlkit::Expr* column) const {
    const std::string name = text::lower(column->name());
    // A bare name is the routine's variable; a qualified one is a table's column.
    if (column->text(key::table).empty() && known.count(name))
      return std::string(proc_fqn) + "." + name;
    const std::string table = tables.table_of(column);
    if (!table.empty()) return table + "." + name;
    return std::string(proc_fqn) + "." + name;
  }

  std::string star_source() const {
    return (tables.from_table.empty() ? std::string(proc_fqn) : tables.from_table) + ".*";
  }

  // Describes a value that comes from no column: the edge carries the literal and the target
  // variable's name and leaves src_fqn unset. A null transform means the value is assigned as it
  // stands.
  void literal(std::string value, const std::string& var, const std::string& target,
               const std::string* transform, bool aggregation) {
    protocol::VariableEdge edge{
        .literal_value = Json(std::move(value)), .tgt_var = var, .tgt_fqn = target};
    if (transform != nullptr) edge.transform_expr = *transform;
    if (aggregation) edge.edge_type = "AGGREGATION";
    out.push_back(std::move(edge));
  }

  void source(std::string src, const std::string& target, const std::string* transform,
              bool aggregation) {
    protocol::VariableEdge edge{.src_fqn = std::move(src), .tgt_fqn = target};
    if (transform != nullptr) edge.transform_expr = *transform;
    if (aggregation) edge.edge_type = "AGGREGATION";
    out.push_back(std::move(edge));
  }

  // Turns one select item into the edges for one target variable. A plain literal is settled
  // first; otherwise the columns, literals and stars anywhere in the item decide. COALESCE(a, 0)
  // gives one edge from a with the expression as its transform, and none for the 0, because
  // literals become edges only when the item has no column.
  void item(const sqlkit::Expr* node, const std::string& var) {
    const std::string target = std::string(proc_fqn) + "." + var;
    if (node->is(exp::Literal)) {
      literal(literal_text(node), var, target, nullptr, false);
      return;
    }
    const std::string rendered = pg_sql(node);
    std::vector<const sqlkit::Expr*> columns;
    std::vector<const sqlkit::Expr*> literals;
    bool has_star = false;
    for (const sqlkit::Expr* found : node->find_all({exp::Column, exp::Literal, exp::Star})) {
      if (found->is(exp::Column)) columns.push_back(found);
      if (found->is(exp::Literal)) literals.push_back(found);
      if (found->is(exp::Star)) has_star = true;
    }
    // find_all meets columns in traversal order; keep each distinct name's first column.
    std::vector<const sqlkit::Expr*> distinct;
    std::set<std::string> seen;
    for (const sqlkit::Expr* column : columns) {
      if (seen.insert(text::lower(column->name())).second) distinct.push_back(column);
    }
    // Tests the item's own node: SUM(x) gives an AGGREGATION edge, while SUM(x) + 1 is an addition
    // and gives a plain one.
    const bool aggregate = node->is(exp::AggFunc);
    // The star goes first because COUNT(*) has no column to name; its source is the FROM table
    // followed by ".*".
    if (has_star) {
      source(star_source(), target, &rendered, aggregate);
    } else if (aggregate && !distinct.empty()) {
      for (const sqlkit::Expr* column : distinct) source(qualify(column), target, &rendered, true);
    } else if (!literals.empty() && distinct.empty()) {
      for (const sqlkit::Expr* lit : literals) {
        literal(literal_text(lit), var, target, &rendered, aggregate);
      }
    } else if (!distinct.empty()) {
      // An item with a single column occurrence and no literal is recorded without a transform; a
      // + b and a + 1 carry their SQL on each edge.
      const bool simple = columns.size() == 1 && literals.empty() && !node->is(exp::Paren);
      for (const sqlkit::Expr* column : distinct) {
        source(qualify(column), target, simple ? nullptr : &rendered, false);
      }
    } else {
      // Nothing to trace, as in now(): the rendered expression itself serves as the literal value.
      literal(rendered, var, target, &rendered, aggregate);
    }
  }
};

}  // namespace

// The index is found in the masked copy and used on the original, so blanking and upper-casing
// must both keep byte positions. In SELECT extract(year FROM d) INTO v FROM t the FROM at 20 lies
// at depth 1 and is passed over, and the result for FROM is 35.
std::size_t outer_word_at(std::string_view text_in, std::string_view word) {
  const std::string masked = ascii_upper(scanning::blank_quoted(text_in));
  int depth = 0;
  for (std::size_t i = 0; i < masked.size(); ++i) {
    if (masked[i] == '(') ++depth;
    if (masked[i] == ')') --depth;
    if (depth != 0 || masked.compare(i, word.size(), word) != 0) continue;
    // The word must stand alone: neither date_from nor from_date counts as FROM.
    const bool starts = i == 0 || !is_word_char(masked[i - 1]);
    const bool ends = i + word.size() == masked.size() || !is_word_char(masked[i + word.size()]);
    if (starts && ends) return i;
  }
  // Returning the length for "not found" lets callers cut with substr directly: the part before it
  // is the whole text, the part from it on is empty.
  return text_in.size();
}

// For SELECT INTO v a FROM t the match covers "SELECT INTO v ", the rest is "a FROM t" with FROM
// at 2, and the result is SELECT a INTO v FROM t. The pattern is anchored, so a text with leading
// blanks comes back unchanged, as does one with an empty select list.
std::string select_list_before_into(std::string_view stmt_text) {
  const auto m = leading_into_re().match(stmt_text);
  if (!m) return std::string(stmt_text);
  const std::string_view rest = stmt_text.substr(static_cast<std::size_t>(m->end()));
  const std::size_t from = outer_from_at(rest);
  const std::string select_list = text::rstrip(rest.substr(0, from));
  if (select_list.empty()) return std::string(stmt_text);
  std::string out = "SELECT " + select_list + " INTO " + m->group(1);
  if (from < rest.size()) out += " " + std::string(rest.substr(from));
  return out;
}

bool is_row_type(std::string_view data_type) {
  const std::string type = text::lower(strip(data_type));
  if (type == "record" || type.ends_with("%rowtype")) return true;
  // Any other "%" form, such as t.c%TYPE, names the type of one column and so is no row.
  if (type.empty() || type.find('%') != std::string::npos) return false;
  // Lets the parser sort the type names: inside a CAST a built-in type comes back as its own kind,
  // a name it does not know as USERDEFINED. A type that does not parse is no row type.
  std::optional<sqlkit::ParseResult> parsed = try_pg_parse_one("CAST(NULL AS " + type + ")");
  const sqlkit::Expr* cast = parsed ? root_of(*parsed) : nullptr;
  const sqlkit::Expr* to = cast != nullptr ? cast->find_arg(key::to).node() : nullptr;
  return to != nullptr && to->is(exp::DataType) &&
         to->find_arg(key::this_).text() == sqlkit::dtype::USERDEFINED;
}

std::vector<std::string> select_item_names(std::string_view query) {
  std::optional<sqlkit::ParseResult> parsed = try_pg_parse_one(query);
  const sqlkit::Expr* root = parsed ? root_of(*parsed) : nullptr;
  if (root == nullptr || !root->is(exp::Select)) return {};
  std::vector<std::string> names;
  // Unnamed items keep their place as "", so that the names line up with the items: SELECT a, b +
  // 1, count(*) AS n gives "a", "" and "n".
  for (const sqlkit::Expr* item : root->expressions()) {
    const bool named = item->is(exp::Alias) || item->is(exp::Column);
    names.push_back(item->is(exp::Star) ? "*" : named ? text::lower(item->alias_or_name()) : "");
  }
  return names;
}

std::string single_from_table(std::string_view query) {
  std::optional<sqlkit::ParseResult> parsed = try_pg_parse_one(query);
  const sqlkit::Expr* root = parsed ? root_of(*parsed) : nullptr;
  // A comma in the FROM list is a join in the tree too, so FROM a, b is turned away here like an
  // explicit JOIN.
  if (root == nullptr || !root->is(exp::Select) || !root->find_arg(key::joins).list().empty())
    return "";
  const sqlkit::Expr* from = root->find_arg(key::from_).node();
  if (from == nullptr || from->this_() == nullptr || !from->this_()->is(exp::Table) ||
      !from->expressions().empty())
    return "";
  // The tree only proves that there is one table; its name is taken from the text, so it keeps the
  // spelling of the query.
  return extract_from_table_fqn(query.substr(outer_from_at(query)));
}

std::string extract_from_table_fqn(std::string_view stmt_text) {
  const auto m = from_table_re().search(stmt_text);
  if (!m) return "";
  return text::rstrip(text::rstrip(m->group(1), ";"), ",");
}

std::string extract_where_from_stmt(std::string_view stmt_text) {
  const std::string upper = ascii_upper(stmt_text);
  // The search takes the last WHERE of the text, and 7 is the length of " WHERE ", blanks
  // included. Upper-casing ASCII letters alone keeps the position valid in the original.
  const std::size_t pos = upper.rfind(" WHERE ");
  if (pos == std::string::npos) return "";
  const std::string remainder = strip(stmt_text.substr(pos + 7));
  // The earliest stop word wins: in a = 1 ORDER BY b LIMIT 5 ORDER stands at 6 and LIMIT at 17, so
  // the cut is at 6 and a = 1 remains.
  std::size_t cut = remainder.size();
  for (const Regex& stop : where_stop_res()) {
    if (auto m = stop.search(remainder)) cut = std::min(cut, static_cast<std::size_t>(m->start()));
  }
  return strip_trailing(remainder.substr(0, cut), ';');
}

// Builds the edges in two steps: each select item goes to the target at its place, then the WHERE
// columns go to the targets with the condition attached. A select list that is missing or does not
// parse ends the work with no edges.
std::vector<protocol::VariableEdge> build_select_into_edges(
    std::string_view stmt_text, std::string_view proc_fqn,
    const std::vector<std::string>& into_vars, const std::set<std::string>* known_var_names) {
  std::vector<protocol::VariableEdge> edges;
  // INTO and FROM of the statement itself, not of a subquery or of extract(year FROM d).
  const std::size_t into = outer_word_at(stmt_text, "INTO");
  // The 6 is the length of SELECT, which the statement must begin with, without leading blanks; an
  // INTO standing earlier leaves no room for it.
  if (into >= stmt_text.size() || into < 6) return edges;
  std::string select_text = strip(stmt_text.substr(6, into - 6));
  if (select_text.empty()) return edges;
  // In SELECT a FROM t INTO v the text before INTO still holds the FROM clause, so it is cut back
  // to a.
  select_text = text::rstrip(select_text.substr(0, outer_from_at(select_text)));
  // Reads the whole statement, since FROM may stand on either side of INTO.
  const Qualifier tables = read_tables(stmt_text);
  static const std::set<std::string> kNoNames;
  const std::set<std::string>& known = known_var_names != nullptr ? *known_var_names : kNoNames;

  // The select list is parsed by itself, so that neither INTO nor the clauses behind it can affect
  // the items. A result from this call has a root, which the next step relies on.
  std::optional<sqlkit::ParseResult> parsed = try_pg_parse_one("SELECT " + select_text);
  if (!parsed) return edges;
  const auto items = root_of(*parsed)->expressions();
  if (items.empty()) return edges;
  SelectIntoRun run{proc_fqn, known, tables, edges};
  // Items and targets pair up by position and the longer list's surplus is dropped: SELECT a, b
  // INTO v records a for v and nothing for b.
  for (std::size_t i = 0; i < items.size() && i < into_vars.size(); ++i) {
    run.item(items[i], text::lower(into_vars[i]));
  }

  const std::string where_text = extract_where_from_stmt(stmt_text);
  if (where_text.empty()) return edges;
  // A WHERE text that does not parse costs only its own edges; those of the select list are
  // already in the result and are returned.
  try {
    const sqlkit::ParseResult where_parse = pg_parse_one("SELECT 1 WHERE " + where_text);
    const sqlkit::Expr* root = root_of(where_parse);
    const sqlkit::Expr* where = root == nullptr ? nullptr : root->find_arg(key::where).node();
    if (where == nullptr) return edges;
    const std::string condition = pg_sql(where);
    // Two columns and two targets give four edges, each with the full condition, since the
    // condition decides the value of every target.
    for (const sqlkit::Expr* column : where->find_all(exp::Column)) {
      const std::string source = text::lower(run.qualify(column));
      for (const std::string& var : into_vars) {
        edges.push_back({.src_fqn = source,
                         .tgt_fqn = std::string(proc_fqn) + "." + text::lower(var),
                         .condition = condition});
      }
    }
  } catch (const std::exception&) {
  }
  return edges;
}

namespace {

// Further targets in INTO v, w can show up in the tree as comma joins. A join with ON, USING, a
// kind or an alias cannot be a target name and is skipped; what is left may still be a real table,
// which the caller sifts out.
void add_join_names(const sqlkit::Expr* query, std::vector<std::string>& names) {
  if (query == nullptr) return;
  for (const sqlkit::Expr* join : query->find_arg(key::joins).list()) {
    if (join == nullptr || !join->is(exp::Join)) continue;
    if (join->find_arg(key::on).node() != nullptr || !join->find_arg(key::using_).list().empty() ||
        !join->text(key::kind).empty() || join->find_arg(key::alias).node() != nullptr) {
      continue;
    }
    const sqlkit::Expr* target = join->this_();
    if (target == nullptr) continue;
    if (target->is(exp::Table) && target->this_() != nullptr) {
      names.push_back(pg_sql(target->this_()));
    } else if (target->is(exp::Identifier)) {
      names.push_back(std::string(target->text(key::this_)));
    } else if (!target->name().empty()) {
      names.emplace_back(target->name());
    }
  }
}

// Handles two tree shapes: a Create node, whose table is the first target and whose query holds
// the joins, and a query with an INTO node, whose target is one name or a tuple. In both, the INTO
// target comes before the names from joins, and the caller counts on that order.
std::vector<std::string> tree_into_names(const sqlkit::Expr* root) {
  std::vector<std::string> names;
  if (root->is(exp::Create)) {
    if (const sqlkit::Expr* table = root->this_()) {
      if (table->is(exp::Table) && table->this_() != nullptr) {
        names.push_back(pg_sql(table->this_()));
      } else if (!table->name().empty()) {
        names.emplace_back(table->name());
      }
    }
    const sqlkit::Expr* query = root->expression();
    if (query != nullptr && query->is(exp::Select)) add_join_names(query, names);
    return names;
  }
  const sqlkit::Expr* into = root->find_arg(key::into).node();
  if (into == nullptr) return names;
  const sqlkit::Expr* target = into->this_();
  if (target != nullptr && target->is(exp::Tuple)) {
    for (const sqlkit::Expr* element : target->expressions()) {
      names.push_back(element->this_() != nullptr ? pg_sql(element->this_()) : pg_sql(element));
    }
  } else if (target != nullptr) {
    names.emplace_back(target->name());
  }
  add_join_names(root, names);
  return names;
}

}  // namespace

// Gives the targets in written order, or none for a statement whose first word is neither SELECT
// nor WITH. The names keep the letter case and quotes the tree gives them, so comparisons must
// fold them.
std::vector<std::string> detect_select_into_vars(std::string_view stmt_text) {
  const std::string stripped = strip(stmt_text);
  const std::vector<std::string> words = text::split(stripped, 1);
  const std::string first = words.empty() ? "" : text::upper(words[0]);
  if (first != "SELECT" && first != "WITH") return {};
  std::optional<sqlkit::ParseResult> parsed;
  try {
    parsed = sqlkit::parse_one(stmt_text, "postgres");
  } catch (const std::exception&) {
    try {
      // A second try with errors ignored may still yield a tree, and so the targets, for a
      // statement the strict parse rejects.
      parsed = sqlkit::parse_one(stmt_text, "postgres", sqlkit::ErrorLevel::IGNORE);
    } catch (const std::exception&) {
      return {};
    }
  }
  if (!parsed || root_of(*parsed) == nullptr) return {};
  std::vector<std::string> names = tree_into_names(root_of(*parsed));
  if (names.size() <= 1) return names;
  // A comma join of the FROM list looks like a further target: keep only names written in the
  // INTO list itself.
  std::set<std::string> written;
  // With the names v, w and u from the tree and INTO v, w FROM t, u in the text, the written set
  // is v and w, and u is dropped. Both sides are unquoted and lowered before they are compared.
  if (auto m = into_list_re().search(stmt_text)) {
    for (const std::string& piece : text::split(m->group(1), ",")) {
      written.insert(unquoted_lower(strip(piece)));
    }
  }
  // The first name is kept untested, because a further target is the only kind a joined table can
  // be mistaken for.
  std::vector<std::string> kept{names.front()};
  for (std::size_t i = 1; i < names.size(); ++i) {
    if (written.count(unquoted_lower(names[i]))) kept.push_back(names[i]);
  }
  return kept;
}

// ARRAY['a', x, 'b'] gives a and b: elements that are not literals are left out, so positions in
// the result need not match those in the array. A null node gives an empty list.
std::vector<std::string> extract_array_literals(const sqlkit::Expr* expr_node) {
  std::vector<std::string> values;
  if (expr_node == nullptr) return values;
  for (const sqlkit::Expr* array : expr_node->find_all(exp::Array)) {
    for (const sqlkit::Expr* element : array->expressions()) {
      if (element != nullptr && element->is(exp::Literal)) values.push_back(literal_text(element));
    }
  }
  return values;
}

}  // namespace ostrel::lineage::parser::styles::pgpl
