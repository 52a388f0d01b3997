#include "ostrel/lineage/resolver/core/naming.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include "ostrel/lineage/resolver/core/plain_expression_text.hpp"
#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {

std::string table_variable_fqn(std::string_view name, const ResolutionContext& context) {
  const std::string& owner =
      context.routine_body.empty() ? context.default_db : context.routine_body;
  std::string fqn = owner.empty() ? std::string() : owner + ".";
  if (!name.starts_with('@')) fqn += '@';
  return fqn += name;
}

std::string table_node_fqn(const sqlkit::Expr& table_expr, const ResolutionContext& context,
                           NamelessSchema nameless_schema) {
  std::string fqn;
  bool first = true;
  auto add_part = [&fqn, &first](std::string_view part) {
    if (!first) fqn += '.';
    fqn += part;
    first = false;
  };
  if (const sqlkit::Expr* catalog = table_expr.arg(sqlkit::key::catalog).node()) {
    std::string_view name = catalog->name();
    if (!name.empty()) {
      add_part(name);
    } else if (std::string text = catalog->sql(); !text.empty()) {
      add_part(text);
    }
  }
  const sqlkit::Expr* db = table_expr.arg(sqlkit::key::db).node();
  if (db != nullptr && !db->name().empty()) {
    add_part(db->name());
  } else if (db != nullptr && nameless_schema == NamelessSchema::written_text) {
    add_part(db->sql());
  } else if (!context.default_db.empty()) {
    add_part(context.default_db);
  }
  // The table's own name ends the text even when empty. A name of four parts leaves two in it
  // (srv.db.dbo.t: dbo.t), each kept.
  std::string dotted;
  if (const sqlkit::Expr* own = table_expr.this_(); own != nullptr && own->is(sqlkit::exp::Dot)) {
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
  const sqlkit::Expr* own = table_expr.this_();
  if (!temporary && own != nullptr && own->is(sqlkit::exp::Parameter)) {
    return table_variable_fqn(table, context);
  }
  // A local temporary table used in a routine is that routine's, whatever database is written
  // or in use: another routine's #t is another table. A global ##t is the session's.
  if (temporary && !context.routine_body.empty() && !table.starts_with("##")) {
    fqn = context.routine_body;
    first = false;
  }
  if (!first) fqn += '.';
  if (temporary && !table.starts_with('#')) fqn += '#';
  fqn += table;
  return fqn;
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

std::string expr_sql_text(const sqlkit::Expr& expr, TryCastText try_cast) {
  if (std::optional<std::string> plain = plain_expression_text(expr)) return std::move(*plain);
  try {
    std::string sql = expr.sql();
    if (try_cast == TryCastText::as_cast && expr.is(sqlkit::exp::TryCast) &&
        text::starts_with(text::upper(sql), "TRY_CAST")) {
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

std::string get_output_name(const sqlkit::Expr& sel_expr, std::size_t index) {
  if (sel_expr.is(sqlkit::exp::Alias) && !sel_expr.alias().empty()) {
    return std::string(sel_expr.alias());
  }
  if (sel_expr.is(sqlkit::exp::Column)) return std::string(sel_expr.name());
  if (sel_expr.is(sqlkit::exp::Star)) return "*";
  if (!sel_expr.alias().empty()) return std::string(sel_expr.alias());
  // A cast, a collation or parentheses leave the column what it is called.
  const sqlkit::Expr* inner = &sel_expr;
  while (inner->is({sqlkit::exp::Cast, sqlkit::exp::Collate, sqlkit::exp::Paren}) &&
         inner->this_() != nullptr) {
    inner = inner->this_();
  }
  if (inner != &sel_expr && inner->is(sqlkit::exp::Column)) return std::string(inner->name());
  return "_col" + std::to_string(index + 1);
}

std::string infer_literal_type(const sqlkit::Expr& expr) {
  if (expr.is(sqlkit::exp::Literal)) {
    if (expr.is_string()) return "string";
    if (expr.is_number()) return "number";
    std::string upper = text::upper(expr.name());
    if (upper == "NULL" || upper == "NONE") return "null";
    return "literal";
  }
  if (expr.is(sqlkit::exp::National)) return "string";
  if (expr.is(sqlkit::exp::Anonymous)) return "function";
  if (expr.is({sqlkit::exp::Cast, sqlkit::exp::Interval})) return "function";
  return "expression";
}

}  // namespace ostrel::lineage::resolver
