/*
 * Turns syntax-tree nodes into the names and texts that lineage nodes are filed under. Table names
 * are built twice, once as written and once as the dialect reads them; the second form is the key
 * to a spelling map in the context, which gives back the first spelling seen. The result of
 * `table_node_fqn` and `table_variable_fqn` thus depends on earlier calls with the same context,
 * although it is passed as const. The other functions keep no state and work from their arguments
 * alone.
 */
#include "ostrel/lineage/resolver/core/naming.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include "ostrel/lineage/resolver/core/plain_expression_text.hpp"
#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {

// The key is the name in lower case whatever the run's case folding. With the default database
// "app", a first "@T" files "app.@T" under "app.@t", and a later "@t" gets "app.@T" too.
std::string table_variable_fqn(std::string_view name, const ResolutionContext& context) {
  const std::string& owner =
      context.routine_body.empty() ? context.default_db : context.routine_body;
  std::string fqn = owner.empty() ? std::string() : owner + ".";
  if (!name.starts_with('@')) fqn += '@';
  // Built before `name` is appended to `fqn` below, as both start from the same owner and mark.
  std::string key = fqn + text::lower(name);
  return context.table_variable_spellings.try_emplace(std::move(key), fqn += name).first->second;
}

bool reads_letter_case(const ResolutionContext& context, bool quoted) {
  // A run without a case folding is read as LOWER, here and in `folded_table_key`.
  switch (context.case_folding.value_or(CaseFolding::LOWER)) {
    case CaseFolding::SENSITIVE:
      return true;
    case CaseFolding::INSENSITIVE:
      return false;
    case CaseFolding::LOWER:
    case CaseFolding::UPPER:
      return quoted;
  }
  return quoted;
}

// Folds to lower case even where the dialect folds to upper: the result is for comparing, not for
// showing. Under LOWER, an unquoted Orders gives "orders" and a quoted one stays "Orders".
std::string name_as_read(std::string_view name, bool quoted, const ResolutionContext& context) {
  if (reads_letter_case(context, quoted) || text::is_lower_ascii(name)) return std::string(name);
  return text::lower(name);
}

bool is_quoted_name(const sqlkit::Expr* name) {
  // Looks one level down at most, from a column or table to its identifier; a null there gives
  // false.
  if (name != nullptr && !name->is(sqlkit::exp::Identifier)) name = name->this_();
  return name != nullptr && name->is(sqlkit::exp::Identifier) &&
         name->arg(sqlkit::key::quoted).truthy();
}

namespace {

// Holds a view only, so the text behind it must outlive the list of parts.
struct NamePart {
  std::string_view text;
  bool quoted = false;
};

// A table variable (@t) is no schema's table.
bool is_table_variable(const sqlkit::Expr& table_expr, std::string_view table) {
  const sqlkit::Expr* own = table_expr.this_();
  return table.starts_with('@') ||
         (own != nullptr && own->is({sqlkit::exp::Parameter, sqlkit::exp::Var}));
}

// Whether the table reference names a CTE of a WITH around it: no schema's table.
bool names_enclosing_cte(const sqlkit::Expr& table_expr, std::string_view table) {
  // Climbs from the parent to the root and looks at the WITH of each node on the way, comparing
  // without regard to case or quotes.
  for (const sqlkit::Expr* at = table_expr.parent(); at != nullptr; at = at->parent()) {
    const sqlkit::Expr* with = at->arg(sqlkit::key::with_).node();
    if (with == nullptr) continue;
    for (const sqlkit::Expr* cte : with->expressions()) {
      if (cte != nullptr && text::lower(cte->alias_or_name()) == text::lower(table)) return true;
    }
  }
  return false;
}

}  // namespace

// Settles the table's own name, then whether the default schema applies, then collects the parts
// and joins them. With default database "app", default schema "dbo" and LOWER folding, an unquoted
// Orders gives "app.dbo.Orders" under the key "app.dbo.orders"; without a default schema it gives
// "app.Orders".
std::string table_node_fqn(const sqlkit::Expr& table_expr, const ResolutionContext& context,
                           NamelessSchema nameless_schema) {
  // The table's own name ends the text even when empty. A name of four parts leaves two in it
  // (srv.db.dbo.t: dbo.t), each kept.
  std::string dotted;
  const sqlkit::Expr* own = table_expr.this_();
  if (own != nullptr && own->is(sqlkit::exp::Dot)) {
    // Dots nest to the left, so the walk meets the last name first and puts each further one in
    // front: "t", then "dbo.t".
    for (const sqlkit::Expr* part = own; part != nullptr;) {
      const sqlkit::Expr* right = part->is(sqlkit::exp::Dot) ? part->expression() : part;
      if (right != nullptr) {
        dotted.insert(0, std::string(right->name()) + (dotted.empty() ? "" : "."));
      }
      part = part->is(sqlkit::exp::Dot) ? part->this_() : nullptr;
    }
  }
  std::string_view table = dotted.empty() ? table_expr.name() : std::string_view(dotted);
  // A temporary table keeps its mark: #t is not the permanent table t. So does a T-SQL table
  // variable: @t is neither.
  const bool temporary = is_temp_identifier(&table_expr) || table.starts_with('#');
  if (!temporary && own != nullptr && own->is(sqlkit::exp::Parameter)) {
    return table_variable_fqn(table, context);
  }
  // A CTE is named without a schema, so the search through the enclosing WITHs is needed only when
  // none is written.
  const bool in_default_schema = !context.default_schema.empty() && !table.empty() && !temporary &&
                                 !is_table_variable(table_expr, table) &&
                                 (table_expr.arg(sqlkit::key::db).node() != nullptr ||
                                  !names_enclosing_cte(table_expr, table));

  std::vector<NamePart> parts;
  // These two, like `marked` below, are declared out here because `parts` or `table` keeps views
  // into them until the join.
  std::string catalog_sql;
  std::string db_sql;
  const sqlkit::Expr* catalog = table_expr.arg(sqlkit::key::catalog).node();
  if (catalog != nullptr && !catalog->name().empty()) {
    parts.push_back({catalog->name(), is_quoted_name(catalog)});
  } else if (catalog != nullptr && !(catalog_sql = catalog->sql()).empty()) {
    parts.push_back({catalog_sql, true});
  } else if (in_default_schema && !context.default_db.empty()) {
    parts.push_back({context.default_db});
  }
  const sqlkit::Expr* db = table_expr.arg(sqlkit::key::db).node();
  if (db != nullptr && !db->name().empty()) {
    parts.push_back({db->name(), is_quoted_name(db)});
  } else if (in_default_schema) {
    parts.push_back({context.default_schema});
  } else if (db != nullptr && nameless_schema == NamelessSchema::written_text) {
    db_sql = db->sql();
    parts.push_back({db_sql, true});
  } else if (!context.default_db.empty()) {
    parts.push_back({context.default_db});
  }
  // A local temporary table used in a routine is that routine's, whatever database is written
  // or in use: another routine's #t is another table. A global ##t is the session's.
  if (temporary && !context.routine_body.empty() && !table.starts_with("##")) {
    // Replaces catalog and schema alike. Marked as quoted so that the routine's name goes into the
    // key unfolded: #t in the routine "app.load" becomes "app.load.#t".
    parts.assign(1, {context.routine_body, true});
  }
  std::string marked;
  if (temporary && !table.starts_with('#')) {
    // The grammar's mark can come without the sign in the text; adding it gives both forms one
    // name.
    marked = "#" + std::string(table);
    table = marked;
  }
  parts.push_back({table, is_quoted_name(own)});

  std::string fqn;
  std::string key;
  for (const NamePart& part : parts) {
    if (&part != &parts.front()) {
      fqn += '.';
      key += '.';
    }
    fqn += part.text;
    key += name_as_read(part.text, part.quoted, context);
  }
  // The first spelling of a name speaks for every later one that reads the same.
  return context.table_spellings.try_emplace(std::move(key), std::move(fqn)).first->second;
}

std::string folded_table_key(std::string_view table_name, const ResolutionContext& context) {
  return apply_case_folding(table_name, context.case_folding.value_or(CaseFolding::LOWER));
}

std::string col_fqn(std::string_view table, std::string_view col_name) {
  if (table.empty()) return std::string(col_name);
  std::string fqn(table);
  fqn += '.';
  fqn += col_name;
  return fqn;
}

std::string last_name(std::string_view dotted) {
  std::size_t dot = dotted.rfind('.');
  return std::string(dot == std::string_view::npos ? dotted : dotted.substr(dot + 1));
}

std::string name_or_sql(const sqlkit::Expr& node) {
  std::string_view name = node.name();
  return name.empty() ? node.sql() : std::string(name);
}

std::tuple<std::string, std::string, std::string> parse_fqn_parts(std::string_view fqn) {
  // In "src::s.t" the marker is at 3, so five characters go and "s.t" remains, read as schema "s"
  // and table "t".
  if (std::size_t marker = fqn.find("::"); marker != std::string_view::npos) {
    fqn.remove_prefix(marker + 2);
  }
  std::vector<std::string> parts = text::split(fqn, ".");
  if (parts.size() == 1) return {"", "", parts[0]};
  if (parts.size() == 2) return {"", parts[0], parts[1]};
  return {parts[0], parts[1], parts[2]};
}

bool is_temp_identifier(const sqlkit::Expr* tbl) {
  if (tbl == nullptr) return false;
  const sqlkit::Expr* identifier = tbl->this_();
  return identifier != nullptr && identifier->arg(sqlkit::key::temporary).truthy();
}

// Tries the plain text, then the generated SQL, then the debug form, then the node's kind; a
// failure of one of the middle two moves on to the next.
std::string expr_sql_text(const sqlkit::Expr& expr, TryCastText try_cast) {
  if (std::optional<std::string> plain = plain_expression_text(expr)) return std::move(*plain);
  try {
    std::string sql = expr.sql();
    if (try_cast == TryCastText::as_cast && expr.is(sqlkit::exp::TryCast) &&
        text::starts_with(text::upper(sql), "TRY_CAST")) {
      // "TRY_CAST" has 8 characters, so "TRY_CAST(a AS INT)" becomes "CAST(a AS INT)". Only the
      // outermost node is rewritten; one nested inside keeps its text.
      sql = "CAST" + sql.substr(8);
    }
    return sql;
  } catch (...) {
  }
  try {
    return expr.dump();
  } catch (...) {
    return std::string(expr.key());
  }
}

// The order of the tests is the order of preference: an explicit alias wins over what the
// expression itself is called.
std::string get_output_name(const sqlkit::Expr& sel_expr, std::size_t index) {
  if (sel_expr.is(sqlkit::exp::Alias) && !sel_expr.alias().empty()) {
    return std::string(sel_expr.alias());
  }
  if (sel_expr.is(sqlkit::exp::Column)) return std::string(sel_expr.name());
  if (sel_expr.is(sqlkit::exp::Star)) return "*";
  if (!sel_expr.alias().empty()) return std::string(sel_expr.alias());
  // A cast, a collation or parentheses leave the column what it is called.
  const sqlkit::Expr* inner = &sel_expr;
  // Peels wrappers in any mix: CAST((a) AS INT) is called "a", while CAST(a + 1 AS INT) stops at
  // the sum and gets a numbered name.
  while (inner->is({sqlkit::exp::Cast, sqlkit::exp::Collate, sqlkit::exp::Paren}) &&
         inner->this_() != nullptr) {
    inner = inner->this_();
  }
  if (inner != &sel_expr && inner->is(sqlkit::exp::Column)) return std::string(inner->name());
  // `index` counts from 0, so the first item is "_col1".
  return "_col" + std::to_string(index + 1);
}

std::string infer_literal_type(const sqlkit::Expr& expr) {
  if (expr.is(sqlkit::exp::Literal)) {
    if (expr.is_string()) return "string";
    if (expr.is_number()) return "number";
    // A literal that is neither string nor number is judged by its text, in any letter case.
    std::string upper = text::upper(expr.name());
    if (upper == "NULL" || upper == "NONE") return "null";
    return "literal";
  }
  if (expr.is(sqlkit::exp::National)) return "string";
  if (expr.is(sqlkit::exp::Anonymous)) return "function";
  // Casts and intervals are put in the same class as calls; whatever matches no test ends as
  // "expression".
  if (expr.is({sqlkit::exp::Cast, sqlkit::exp::Interval})) return "function";
  return "expression";
}

}  // namespace ostrel::lineage::resolver
