// Other statements: SET, USE, transactions, COMMENT, GRANT, ANALYZE, caching, commands.
#include "sqlkit/generator/generator.hpp"
#include "sqlkit/generator/render_util.hpp"

namespace sqlkit {

// The part after the keyword is taken as stored text and trimmed, not rendered through sql() like
// the keyword.
std::string Generator::command_sql(Expr* e) {
  return sql(e, key::this_) + " " + std::string(strip(e->text(key::expression)));
}

std::string Generator::uncache_sql(Expr* e) {
  std::string exists = has(e, key::exists) ? " IF EXISTS" : "";
  return "UNCACHE TABLE" + exists + " " + sql(e, key::this_);
}

// Builds CACHE [LAZY] TABLE name [OPTIONS(k = v)] [AS query], with the optional pieces left out
// when absent.
std::string Generator::cache_sql(Expr* e) {
  std::string lazy = has(e, key::lazy) ? " LAZY" : "";
  std::string table = sql(e, key::this_);
  std::span<Expr* const> opts = e->arg(key::options).list();
  // The option is a flat list of key then value, so a list shorter than two has no complete pair
  // and yields no clause.
  std::string options_sql =
      opts.size() >= 2 ? " OPTIONS(" + sql(opts[0]) + " = " + sql(opts[1]) + ")" : "";
  std::string query = sql(e, key::expression);
  query = query.empty() ? "" : " AS" + sep() + query;
  // CTEs belong in front of the whole statement, so they are added after the rest has been
  // assembled.
  return prepend_ctes(e, "CACHE" + lazy + " TABLE " + table + options_sql + query);
}

std::string Generator::use_sql(Expr* e) {
  std::string kind = wrap_if(" ", sql(e, key::kind));
  std::string this_sql = sql(e, key::this_);
  // Without a single target, the names come from the expression list, kept on one line. If that is
  // empty too, just USE and the kind remain.
  if (this_sql.empty()) {
    ExpressionsOptions flat;
    flat.flat = true;
    this_sql = expressions(e, flat);
  }
  return "USE" + kind + wrap_if(" ", this_sql);
}

std::string Generator::setitem_sql(Expr* e) {
  std::string kind = sql(e, key::kind);
  // Where the dialect can assign without the keyword, SET VARIABLE x = 1 becomes SET x = 1. Other
  // kinds keep their word plus a trailing space, since the name follows directly.
  if (!cached_tables().set_assignment_requires_variable_keyword && kind == "VARIABLE") {
    kind.clear();
  } else {
    kind = wrap_if("", kind, " ");
  }
  std::string collate = wrap_if(" COLLATE ", sql(e, key::collate));
  std::string global = has(e, key::global_) ? "GLOBAL " : "";
  return global + kind + sql(e, key::this_) + expressions(e) + collate;
}

// SET and UNSET share one node and differ by a flag, as in SET TAG a = 'x' and UNSET TAG a.
std::string Generator::set_sql(Expr* e) {
  ExpressionsOptions flat;
  flat.flat = true;
  std::string exprs = " " + expressions(e, flat);
  std::string tag = has(e, key::tag) ? " TAG" : "";
  return std::string(has(e, key::unset) ? "UNSET" : "SET") + tag + exprs;
}

std::string Generator::queryband_sql(Expr* e) {
  std::string update = has(e, key::update) ? " UPDATE" : "";
  std::string scope = wrap_if(" FOR ", sql(e, key::scope));
  return "QUERY_BAND = " + sql(e, key::this_) + update + scope;
}

std::string Generator::pragma_sql(Expr* e) { return "PRAGMA " + sql(e, key::this_); }

// The transaction modes sit under their own key, so the list lookup is redirected from its
// default.
std::string Generator::transaction_sql(Expr* e) {
  ExpressionsOptions o;
  o.key = key::modes;
  return "BEGIN" + wrap_if(" ", expressions(e, o));
}

std::string Generator::commit_sql(Expr* e) {
  Arg chain = e->arg(key::chain);
  std::string chain_sql;
  // Three cases: an absent argument gives plain COMMIT, true gives AND CHAIN, and a present but
  // false one gives AND NO CHAIN. Testing truthiness alone would merge the first and last.
  if (!chain.is_null()) chain_sql = chain.truthy() ? " AND CHAIN" : " AND NO CHAIN";
  return "COMMIT" + chain_sql;
}

std::string Generator::rollback_sql(Expr* e) {
  return "ROLLBACK" + wrap_if(" TO ", sql(e, key::savepoint));
}

std::string Generator::comment_sql(Expr* e) {
  std::string materialized = has(e, key::materialized) ? " MATERIALIZED" : "";
  // Carries the spaces on both sides itself, so the joined text reads COMMENT ON or COMMENT IF
  // EXISTS ON.
  std::string exists = has(e, key::exists) ? " IF EXISTS " : " ";
  return "COMMENT" + exists + "ON" + materialized + " " + sql(e, key::kind) + " " +
         sql(e, key::this_) + " IS " + sql(e, key::expression);
}

std::string Generator::kill_sql(Expr* e) {
  return "KILL" + wrap_if(" ", sql(e, key::kind)) + wrap_if(" ", sql(e, key::this_));
}

// Shared by GRANT and REVOKE, which place the grant option differently: the prefix goes before the
// privileges, the suffix after the principals. For example, GRANT SELECT ON TABLE t TO u WITH
// GRANT OPTION, against REVOKE GRANT OPTION FOR SELECT ON TABLE t FROM u.
std::string Generator::grant_or_revoke_sql(Expr* e, std::string_view keyword,
                                           std::string_view preposition,
                                           std::string grant_option_prefix,
                                           std::string grant_option_suffix) {
  ExpressionsOptions o;
  o.key = key::privileges;
  o.flat = true;
  std::string privileges = expressions(e, o);
  std::string kind = wrap_if(" ", sql(e, key::kind));
  std::string securable = wrap_if(" ", sql(e, key::securable));
  // Reuses the same options object, so the principals are rendered flat like the privileges.
  o.key = key::principals;
  std::string principals = expressions(e, o);
  // Both strings are by-value parameters, so they can be blanked here without affecting the
  // caller.
  if (!has(e, key::grant_option)) grant_option_prefix = grant_option_suffix = "";
  std::string cascade = wrap_if(" ", sql(e, key::cascade));
  return std::string(keyword) + " " + grant_option_prefix + privileges + " ON" + kind + securable +
         " " + std::string(preposition) + " " + principals + grant_option_suffix + cascade;
}

std::string Generator::grant_sql(Expr* e) {
  return grant_or_revoke_sql(e, "GRANT", "TO", "", " WITH GRANT OPTION");
}

std::string Generator::revoke_sql(Expr* e) {
  return grant_or_revoke_sql(e, "REVOKE", "FROM", "GRANT OPTION FOR ", "");
}

// Column lists attach without a space, as in SELECT(a, b); a privilege without columns gets no
// parentheses.
std::string Generator::grantprivilege_sql(Expr* e) {
  ExpressionsOptions flat;
  flat.flat = true;
  return sql(e, key::this_) + wrap_if("(", expressions(e, flat), ")");
}

std::string Generator::grantprincipal_sql(Expr* e) {
  return wrap_if("", sql(e, key::kind), " ") + sql(e, key::this_);
}

std::string Generator::refresh_sql(Expr* e) {
  // A string literal target stands alone, as in REFRESH 'path', while a name needs its kind, as in
  // REFRESH TABLE t.
  std::string kind =
      e->this_() && e->this_()->is(exp::Literal) ? "" : std::string(e->text(key::kind)) + " ";
  return "REFRESH " + kind + sql(e, key::this_);
}

// IF EXISTS comes before the names and the other clauses after them, in the fixed order cluster,
// identity, option, partition. The identity argument holds just the first word, such as RESTART.
std::string Generator::truncatetable_sql(Expr* e) {
  std::string target = has(e, key::is_database) ? "DATABASE" : "TABLE";
  std::string tables_sql = " " + expressions(e);
  std::string exists = has(e, key::exists) ? " IF EXISTS" : "";
  std::string on_cluster = wrap_if(" ", sql(e, key::cluster));
  std::string identity = wrap_if(" ", sql(e, key::identity), " IDENTITY");
  std::string option = wrap_if(" ", sql(e, key::option));
  std::string partition = wrap_if(" ", sql(e, key::partition));
  return "TRUNCATE " + target + exists + tables_sql + on_cluster + identity + option + partition;
}

std::string Generator::declare_sql(Expr* e) {
  ExpressionsOptions flat;
  flat.flat = true;
  return std::string("DECLARE ") + (has(e, key::replace) ? "OR REPLACE " : "") +
         expressions(e, flat);
}

// One item can declare several variables, so the "this" key is read as a list. The default comes
// after the type: with "=" as the dialect's assignment word, x INT = 5.
std::string Generator::declareitem_sql(Expr* e) {
  ExpressionsOptions o;
  o.key = key::this_;
  std::string variables = expressions(e, o);
  std::string default_sql = sql(e, key::default_);
  default_sql = default_sql.empty()
                    ? ""
                    : " " + cached_tables().declare_default_assignment + " " + default_sql;
  std::string kind = sql(e, key::kind);
  Expr* kind_node = e->arg(key::kind).node();
  // Decided by node type, not text: a column list used as the type declares a table variable,
  // which needs the word TABLE before it.
  if (kind_node && kind_node->is(exp::Schema)) kind = "TABLE " + kind;
  return variables + wrap_if(" ", kind) + default_sql;
}

std::string Generator::export_sql(Expr* e) {
  // The space trails because the options follow directly.
  std::string connection = wrap_if("WITH CONNECTION ", sql(e, key::connection), " ");
  return "EXPORT DATA " + connection + sql(e, key::options) + " AS " + sql(e, key::this_);
}

std::string Generator::attach_sql(Expr* e) {
  std::string exists = has(e, key::exists) ? " IF NOT EXISTS" : "";
  return "ATTACH" + exists + " " + sql(e, key::this_) + wrap_if(" (", expressions(e), ")");
}

std::string Generator::detach_sql(Expr* e) {
  std::string kind = wrap_if(" ", sql(e, key::kind));
  std::string exists = has(e, key::exists) ? " IF EXISTS" : "";
  // IF EXISTS needs a kind before it, so DETACH IF EXISTS db is written DETACH DATABASE IF EXISTS
  // db. The test works because wrap_if leaves an empty kind empty.
  if (!exists.empty() && kind.empty()) kind = " DATABASE";
  std::string this_sql = wrap_if(" ", sql(e, key::this_));
  std::string cluster = wrap_if(" ", sql(e, key::cluster));
  std::string permanent = has(e, key::permanent) ? " PERMANENTLY" : "";
  std::string sync = has(e, key::sync) ? " SYNC" : "";
  return "DETACH" + kind + exists + this_sql + cluster + permanent + sync;
}

std::string Generator::attachoption_sql(Expr* e) {
  return sql(e, key::this_) + wrap_if(" ", sql(e, key::expression));
}

std::string Generator::analyze_sql(Expr* e) {
  ExpressionsOptions o;
  o.key = key::options;
  // Options are separated by spaces, not commas.
  o.sep = " ";
  std::string opts = wrap_if(" ", expressions(e, o));
  std::string kind = wrap_if(" ", sql(e, key::kind));
  std::string this_sql = wrap_if(" ", sql(e, key::this_));
  std::string mode = wrap_if(" ", sql(e, key::mode));
  std::string props = wrap_if(" ", sql(e, key::properties));
  std::string partition = wrap_if(" ", sql(e, key::partition));
  std::string inner = wrap_if(" ", sql(e, key::expression));
  // The order here is the clause order of the statement: partition follows the target, and
  // properties come last.
  return "ANALYZE" + opts + kind + this_sql + partition + mode + inner + props;
}

std::string Generator::analyzesample_sql(Expr* e) {
  return "SAMPLE " + sql(e, key::sample) + " " + sql(e, key::kind);
}

std::string Generator::analyzestatistics_sql(Expr* e) {
  std::string option = wrap_if(" ", sql(e, key::option));
  std::string this_sql = wrap_if(" ", sql(e, key::this_));
  std::string columns = wrap_if(" ", expressions(e));
  return sql(e, key::kind) + option + " STATISTICS" + this_sql + columns;
}

std::string Generator::analyzehistogram_sql(Expr* e) {
  std::string inner = wrap_if(" ", sql(e, key::expression));
  // Appends the word UPDATE to the stored mode, so AUTO becomes AUTO UPDATE.
  std::string update_options = wrap_if(" ", sql(e, key::update_options), " UPDATE");
  return sql(e, key::this_) + " HISTOGRAM ON " + expressions(e) + inner + update_options;
}

std::string Generator::analyzedelete_sql(Expr* e) {
  return "DELETE" + wrap_if(" ", sql(e, key::kind)) + " STATISTICS";
}

std::string Generator::analyzelistchainedrows_sql(Expr* e) {
  // Joined without a space, so a separator has to come from the expression's own text.
  return "LIST CHAINED ROWS" + sql(e, key::expression);
}

std::string Generator::analyzevalidate_sql(Expr* e) {
  // The target gets a leading space here, but the expression is appended as it is.
  return "VALIDATE " + sql(e, key::kind) + wrap_if(" ", sql(e, key::this_)) +
         sql(e, key::expression);
}

// PUT and GET share this method with their operands swapped: PUT writes "this" and then the
// target, GET the target and then "this". Properties go last in both.
std::string Generator::get_put_sql(Expr* e) {
  Expr* props = e->arg(key::properties).node();
  std::string props_sql = props ? properties(props, " ", " ", "", false) : "";
  std::string this_sql = sql(e, key::this_);
  std::string target = sql(e, key::target);
  if (e->is(exp::Put)) return "PUT " + this_sql + " " + target + props_sql;
  return "GET " + target + " " + this_sql + props_sql;
}

// The node adds no text of its own.
std::string Generator::semicolon_sql(Expr*) { return ""; }

std::string Generator::summarize_sql(Expr* e) {
  std::string table = has(e, key::table) ? " TABLE" : "";
  return "SUMMARIZE" + table + " " + sql(e->this_());
}

// Puts statements on one line with separators between them and none at the end: SELECT 1; SELECT
// 2.
std::string Generator::block_sql(Expr* e) {
  ExpressionsOptions o;
  o.sep = "; ";
  o.flat = true;
  return expressions(e, o);
}

std::string Generator::forin_sql(Expr* e) {
  return "FOR " + sql(e, key::this_) + " DO " + sql(e, key::expression);
}

std::string Generator::apply_sql(Expr* e) {
  return sql(e, key::this_) + " APPLY(" + sql(e, key::expression) + ")";
}

std::string Generator::semanticview_sql(Expr* e) {
  // The empty separator avoids a space right after the opening parenthesis.
  std::string this_sql = seg(sql(e, key::this_), "");
  auto list = [&](ArgKey k, std::string_view label) {
    ExpressionsOptions o;
    o.key = k;
    o.dynamic = true;
    o.skip_first = true;
    o.skip_last = true;
    std::string s = expressions(e, o);
    // An empty list drops its label as well, so METRICS cannot appear without names.
    return s.empty() ? "" : seg(std::string(label) + " " + s);
  };
  std::string dimensions = list(key::dimensions, "DIMENSIONS");
  std::string metrics = list(key::metrics, "METRICS");
  std::string facts = list(key::facts, "FACTS");
  std::string where = sql(e, key::where);
  where = where.empty() ? "" : seg("WHERE " + where);
  // METRICS is written before DIMENSIONS, although dimensions are rendered first above. The text
  // is indented as one body, then the closing parenthesis is added outside the indentation.
  std::string body = indent(this_sql + metrics + dimensions + facts + where, 0, std::nullopt, true);
  return "SEMANTIC_VIEW(" + body + seg(")", "");
}

// Shared ending for statements with no rendering here: reports the message through unsupported(),
// then gives empty text.
std::string Generator::unsupported_statement(const std::string& message) {
  unsupported(message);
  return "";
}

// The node is unnamed because nothing in it is read; the handlers below work the same way.
std::string Generator::show_sql(Expr*) {
  return unsupported_statement("Unsupported SHOW statement");
}
std::string Generator::install_sql(Expr*) {
  return unsupported_statement("Unsupported INSTALL statement");
}
std::string Generator::storedprocedure_sql(Expr*) {
  return unsupported_statement("Unsupported Stored Procedure syntax");
}
std::string Generator::ifblock_sql(Expr*) {
  return unsupported_statement("Unsupported If block syntax");
}
std::string Generator::whileblock_sql(Expr*) {
  return unsupported_statement("Unsupported While block syntax");
}
std::string Generator::execute_sql(Expr*) {
  return unsupported_statement("Unsupported Execute syntax");
}
std::string Generator::executesql_sql(Expr*) {
  return unsupported_statement("Unsupported Execute syntax");
}
std::string Generator::modelattribute_sql(Expr*) {
  return unsupported_statement("The model!attribute syntax is not supported");
}

}  // namespace sqlkit
