// Redshift's generator tables and renderers over PostgreSQL's.
#include "sqlkit/generator/dialects/redshift.hpp"

#include <set>
#include <string>

#include "sqlkit/dialect_settings/kept_tables.hpp"
#include "sqlkit/generator/dialects/common.hpp"
#include "sqlkit/generator/render_util.hpp"
#include "sqlkit/tree/builders.hpp"

namespace sqlkit {
namespace {

using G = Generator;
using Exprs = std::vector<Expr*>;
using dialect_common::find_all_in_scope;
using dialect_common::renamed;

// Columns drop an UNNEST alias that qualifies them.
Expr* unqualify_unnest(Expr* expression) {
  // unnest_sql writes an UNNEST's column alias but not its table alias, so a column qualified by
  // that table alias would refer to nothing. With UNNEST(t.arr) AS u(x), u.x becomes x.
  if (!expression->is(exp::Select)) return expression;
  std::set<std::string> aliases;
  // The aliases come from this query's own FROM and JOINs, not from nested queries, which have
  // their own.
  for (Expr* unnest : find_all_in_scope(expression, exp::Unnest)) {
    Expr* parent = unnest->parent();
    if (parent != nullptr && (parent->is(exp::From) || parent->is(exp::Join))) {
      aliases.insert(std::string(unnest->alias()));
    }
  }
  if (aliases.empty()) return expression;
  std::vector<Expr*> columns;
  // Unlike the alias search, this one descends into nested queries, so correlated references to an
  // outer UNNEST lose the qualifier too. The columns are gathered first because pop() changes the
  // tree.
  for (Expr* column : expression->find_all(exp::Column)) columns.push_back(column);
  for (Expr* column : columns) {
    // Tests just the outermost qualifier present, then stops. With alias u, u.x becomes x and
    // u.f.x becomes f.x, while s.u.x stays whole because its first part is s.
    for (ArgKey k : {key::catalog, key::db, key::table}) {
      Expr* part = column->arg(k).node();
      if (part == nullptr) continue;
      if (aliases.count(std::string(part->name())) != 0) part->pop();
      break;
    }
  }
  return expression;
}

// Runs the shared rewrites before the ordinary SELECT renderer. The steps edit the tree in place
// and one may return a new root, as DISTINCT ON does when it wraps the query, so each step must
// work on the result of the previous one.
std::string select_sql(G& g, Expr* e) {
  using namespace dialect_common;
  Expr* query = eliminate_window_clause(e);
  query = eliminate_distinct_on(query);
  query = eliminate_semi_and_anti_joins(query);
  query = unqualify_unnest(query);
  // Has to follow unqualify_unnest: this step replaces date-array UNNESTs with subqueries, after
  // which their aliases could no longer be collected and columns qualified by them would keep a
  // name that is gone.
  query = unnest_generate_date_array_using_recursive_cte(query);
  return rewritten_query_sql(g, query);
}

// Writes unit, then `expression`, then `this`. Adding one day to x gives DATEADD(DAY, 1, x); a
// difference puts its second operand first, so end minus start in days gives DATEDIFF(DAY, start,
// end).
template <dialect_common::Name FuncName>
std::string date_delta_sql(G& g, Expr* e) {
  return g.func(FuncName.view(), {dialect_common::unit_to_var(g, e), e->expression(), e->this_()});
}

// Folds from the left: a, b, c become (a || b) || c as a tree. One item is returned as it is, and
// an empty list gives null.
Expr* dpipe_chain(G& g, std::span<Expr* const> items) {
  Expr* out = items.empty() ? nullptr : items[0];
  for (size_t i = 1; i < items.size(); ++i) {
    out = g.make(exp::DPipe, {{key::this_, out}, {key::expression, items[i]}});
  }
  return out;
}

// CONCAT_WS(',', a, b, c) is spelled with || as a, then ',' || b, then ',' || c, so the delimiter
// appears between values and not at either end. The first argument is the delimiter, and no
// arguments give an empty string.
std::string concat_ws_sql(G& g, Expr* e) {
  auto items = e->expressions();
  if (items.empty()) return "";
  Expr* delim = items[0];
  Expr* out = items.size() > 1 ? items[1] : nullptr;
  for (size_t i = 2; i < items.size(); ++i) {
    // Each gap gets its own copy of the delimiter, since one node cannot sit in several places of
    // the tree.
    Expr* piece =
        g.make(exp::DPipe, {{key::this_, delim->copy(g.arena())}, {key::expression, items[i]}});
    out = g.make(exp::DPipe, {{key::this_, out}, {key::expression, piece}});
  }
  return g.sql(out);
}

// The key may be a list of columns or a single node; both are gathered into one argument list.
// Columns a and b with the compound flag give COMPOUND SORTKEY(a, b).
std::string sort_key_sql(G& g, Expr* e) {
  SqlArgs keys;
  Arg this_arg = e->arg(key::this_);
  if (this_arg.is_list()) {
    for (Expr* x : this_arg.list()) keys.emplace_back(x);
  } else if (this_arg.is_node()) {
    keys.emplace_back(this_arg.node());
  }
  return std::string(has(e, key::compound) ? "COMPOUND " : "") + "SORTKEY(" + g.format_args(keys) +
         ")";
}

// `t` arrives holding PostgreSQL's entries, so an assignment here overrides the inherited renderer
// for that node type, and types not mentioned keep theirs.
void add_transforms(GeneratorTables& t) {
  dialect_common::restore_base_transforms(
      t, {exp::Pivot, exp::ParseJSON, exp::AnyValue, exp::LastDay, exp::SHA2, exp::Getbit,
          exp::Round, exp::TryCast});
  auto& tr = t.transforms;
  tr[exp::ArrayConcat] = [](G& g, Expr* e) {
    return postgres_family::array_concat_sql(g, e, "ARRAY_CONCAT");
  };
  // Written as a chain of || instead of a CONCAT call, which lets it take any number of arguments;
  // Redshift's CONCAT accepts two.
  tr[exp::Concat] = [](G& g, Expr* e) { return g.sql(dpipe_chain(g, e->expressions())); };
  tr[exp::ConcatWs] = concat_ws_sql;
  tr[exp::ApproxDistinct] = [](G& g, Expr* e) {
    return "APPROXIMATE COUNT(DISTINCT " + g.sql(e, key::this_) + ")";
  };
  // Both spellings parse to the same node, and the sysdate flag tells which one to write. SYSDATE
  // takes no parentheses, GETDATE() does.
  tr[exp::CurrentTimestamp] = [](G&, Expr* e) {
    return std::string(has(e, key::sysdate) ? "SYSDATE" : "GETDATE()");
  };
  tr[exp::CurrentUserId] = [](G&, Expr*) { return std::string("CURRENT_USER_ID"); };
  tr[exp::DateAdd] = date_delta_sql<"DATEADD">;
  tr[exp::DateDiff] = date_delta_sql<"DATEDIFF">;
  tr[exp::DistKeyProperty] = [](G& g, Expr* e) { return g.func("DISTKEY", {e->this_()}); };
  tr[exp::DistStyleProperty] = [](G& g, Expr* e) { return g.naked_property(e); };
  // Table entries receive the base Generator, so reaching a Redshift method takes a downcast. It
  // holds as long as these tables are used by RedshiftGenerator or a class derived from it.
  tr[exp::Explode] = [](G& g, Expr* e) {
    return static_cast<RedshiftGenerator&>(g).explode_sql(e);
  };
  tr[exp::FarmFingerprint] = renamed<"FARMFINGERPRINT64">;
  tr[exp::FromBase] = renamed<"STRTOL">;
  // Redshift's IDENTITY takes both a seed and a step, so a missing one is written as 1: a start of
  // 5 without an increment gives IDENTITY(5, 1).
  tr[exp::GeneratedAsIdentityColumnConstraint] = [](G& g, Expr* e) {
    std::string start = g.sql(e, key::start);
    std::string increment = g.sql(e, key::increment);
    return "IDENTITY(" + (start.empty() ? "1" : start) + ", " +
           (increment.empty() ? "1" : increment) + ")";
  };
  tr[exp::JSONExtract] = [](G& g, Expr* e) {
    return postgres_family::json_extract_segments(g, e, "JSON_EXTRACT_PATH_TEXT");
  };
  // Copies the entry assigned just above, so it must stay after it. Both forms use the same
  // function, whose result is text either way.
  tr[exp::JSONExtractScalar] = tr[exp::JSONExtract];
  tr[exp::GroupConcat] = renamed<"LISTAGG">;
  // TO_HEX yields lowercase digits; the UPPER around it gives the uppercase form that the Hex node
  // stands for.
  tr[exp::Hex] = [](G& g, Expr* e) {
    return g.func("UPPER", {g.func("TO_HEX", {g.sql(e, key::this_)})});
  };
  tr[exp::RegexpExtract] = renamed<"REGEXP_SUBSTR">;
  tr[exp::Select] = select_sql;
  tr[exp::SortKeyProperty] = sort_key_sql;
  // The prefix may be any expression, so the wildcard is joined on in SQL: x and y give x LIKE y
  // || '%'.
  tr[exp::StartsWith] = [](G& g, Expr* e) {
    return g.sql(e->this_()) + " LIKE " + g.sql(e->expression()) + " || '%'";
  };
  tr[exp::StringToArray] = renamed<"SPLIT_TO_ARRAY">;
  // The sampling clause is reported as unsupported and dropped, while the sampled table is still
  // written, so the query keeps its source.
  tr[exp::TableSample] = [](G& g, Expr* e) {
    g.unsupported("TABLESAMPLE unsupported");
    return g.sql(e->this_());
  };
  tr[exp::TsOrDsAdd] = date_delta_sql<"DATEADD">;
  tr[exp::TsOrDsDiff] = date_delta_sql<"DATEDIFF">;
  tr[exp::UnixToTime] = [](G& g, Expr* e) {
    return static_cast<RedshiftGenerator&>(g).unix_to_time_sql(e);
  };
  // A missing length is written out as 256, because SHA2 requires the number of bits as its second
  // argument.
  tr[exp::SHA2Digest] = [](G& g, Expr* e) {
    Expr* length = e->arg(key::length).node();
    return g.func("SHA2",
                  {e->this_(), length != nullptr ? length : Literal::number(g.arena(), 256LL)});
  };
}

}  // namespace

// Starts from PostgreSQL's complete tables and then overrides. The parent call has to come first,
// or it would overwrite the Redshift settings below.
void RedshiftGenerator::build_tables(GeneratorTables& t) {
  PostgresGenerator::build_tables(t);
  t.locking_reads_supported = false;
  t.query_hints = false;
  t.values_as_table = false;
  t.tz_to_with_time_zone = true;
  t.nvl2_supported = true;
  t.last_day_supports_date_part = false;
  t.can_implement_array_any = false;
  t.multi_arg_distinct = true;
  t.copy_params_are_wrapped = false;
  t.hex_func = "TO_HEX";
  t.parse_json_name = "JSON_PARSE";
  t.array_concat_is_var_len = false;
  t.supports_convert_timezone = true;
  t.except_intersect_support_all_clause = false;
  t.supports_median = true;
  t.alter_set_type = "TYPE";
  t.supports_decode_case = true;
  t.supports_between_flags = false;
  t.limit_fetch = LimitFetch::LIMIT;
  t.star_except = "EXCLUDE";
  t.star_exclude_requires_derived_table = false;
  // Redshift's properties follow the schema without a WITH.
  t.with_properties_prefix = " ";
  // Backslash comes first among Redshift's string escapes.
  t.string_escape = "\\";

  for (const auto& [from, to] : std::initializer_list<std::pair<const char*, const char*>>{
           {"BINARY", "VARBYTE"},
           {"BLOB", "VARBYTE"},
           {"INT", "INTEGER"},
           {"TIMETZ", "TIME"},
           {"TIMESTAMPTZ", "TIMESTAMP"},
           {"VARBINARY", "VARBYTE"},
           {"ROWVERSION", "VARBYTE"},
       }) {
    // Changes one name at a time in the mapping inherited from PostgreSQL, so types not listed
    // here keep their PostgreSQL spelling.
    t.type_mapping.set(from, to);
  }

  add_transforms(t);
  using R = RedshiftGenerator;
  // These three are member functions, wrapped to fit the table's function signature. They override
  // whatever the inherited tables held for the same nodes.
  t.transforms[exp::StPoint] = method<R, &R::stpoint_sql>();
  t.transforms[exp::ObjectTransform] = method<R, &R::objecttransform_sql>();
  t.transforms[exp::ApproxQuantile] = method<R, &R::approxquantile_sql>();

  // Words that must be quoted ("encrypt     " with its blanks, as the reference spells it).
  t.reserved_keywords = {
      "aes128",
      "aes256",
      "all",
      "allowoverwrite",
      "analyse",
      "analyze",
      "and",
      "any",
      "array",
      "as",
      "asc",
      "authorization",
      "az64",
      "backup",
      "between",
      "binary",
      "blanksasnull",
      "both",
      "bytedict",
      "bzip2",
      "case",
      "cast",
      "check",
      "collate",
      "column",
      "constraint",
      "create",
      "credentials",
      "cross",
      "current_date",
      "current_time",
      "current_timestamp",
      "current_user",
      "current_user_id",
      "default",
      "deferrable",
      "deflate",
      "defrag",
      "delta",
      "delta32k",
      "desc",
      "disable",
      "distinct",
      "do",
      "else",
      "emptyasnull",
      "enable",
      "encode",
      "encrypt     ",
      "encryption",
      "end",
      "except",
      "explicit",
      "false",
      "for",
      "foreign",
      "freeze",
      "from",
      "full",
      "globaldict256",
      "globaldict64k",
      "grant",
      "group",
      "gzip",
      "having",
      "identity",
      "ignore",
      "ilike",
      "in",
      "initially",
      "inner",
      "intersect",
      "interval",
      "into",
      "is",
      "isnull",
      "join",
      "leading",
      "left",
      "like",
      "limit",
      "localtime",
      "localtimestamp",
      "lun",
      "luns",
      "lzo",
      "lzop",
      "minus",
      "mostly16",
      "mostly32",
      "mostly8",
      "natural",
      "new",
      "not",
      "notnull",
      "null",
      "nulls",
      "off",
      "offline",
      "offset",
      "oid",
      "old",
      "on",
      "only",
      "open",
      "or",
      "order",
      "outer",
      "overlaps",
      "parallel",
      "partition",
      "percent",
      "permissions",
      "pivot",
      "placing",
      "primary",
      "raw",
      "readratio",
      "recover",
      "references",
      "rejectlog",
      "resort",
      "respect",
      "restore",
      "right",
      "select",
      "session_user",
      "similar",
      "snapshot",
      "some",
      "sysdate",
      "system",
      "table",
      "tag",
      "tdes",
      "text255",
      "text32k",
      "then",
      "timestamp",
      "to",
      "top",
      "trailing",
      "true",
      "truncatecolumns",
      "type",
      "union",
      "unique",
      "unnest",
      "unpivot",
      "user",
      "using",
      "verbose",
      "wallet",
      "when",
      "where",
      "with",
      "without",
  };
}

const GeneratorTables& RedshiftGenerator::class_tables() {
  return kept_tables<GeneratorTables, &RedshiftGenerator::build_tables>();
}

std::string RedshiftGenerator::stpoint_sql(Expr* e) {
  // ST_POINT takes two arguments; ST_MAKEPOINT up to four.
  if (has(e, key::z) || has(e, key::m)) {
    return func("ST_MAKEPOINT",
                {e->this_(), e->expression(), e->arg(key::z).node(), e->arg(key::m).node()});
  }
  return func("ST_POINT", {e->this_(), e->expression()});
}

std::string RedshiftGenerator::arraycontains_sql(Expr* e) {
  return func("ARRAY_CONTAINS", {e->this_(), e->expression(), e->arg(key::check_null).node()});
}

// KEEP and SET are lists under separate keys of the node, rendered with the same flat layout. Each
// clause is left out when its list is empty, so with neither one the result is
// OBJECT_TRANSFORM(x).
std::string RedshiftGenerator::objecttransform_sql(Expr* e) {
  ExpressionsOptions keep;
  keep.key = key::keep;
  keep.flat = true;
  ExpressionsOptions set = keep;
  set.key = key::set_;
  return "OBJECT_TRANSFORM(" + sql(e, key::this_) + wrap_if(" KEEP ", expressions(e, keep)) +
         wrap_if(" SET ", expressions(e, set)) + ")";
}

// Redshift spells this as an ordered-set aggregate. The 0.5 quantile of x becomes APPROXIMATE
// PERCENTILE_DISC(0.5) WITHIN GROUP (ORDER BY x). Nodes are built rather than text, so the
// quantile, the ordering and the group go through their usual renderers.
std::string RedshiftGenerator::approxquantile_sql(Expr* e) {
  Expr* percentile = make(exp::PercentileDisc, {{key::this_, e->arg(key::quantile).node()}});
  Expr* order =
      make(exp::Order, {{key::expressions, {make(exp::Ordered, {{key::this_, e->this_()}})}}});
  return "APPROXIMATE " +
         sql(make(exp::WithinGroup, {{key::this_, percentile}, {key::expression, order}}));
}

// Redshift iterates over an array by naming it directly in FROM, so the UNNEST call itself
// disappears: UNNEST(t.arr) AS u(x) is written t.arr AS x. Unsupported forms are reported and give
// an empty string.
std::string RedshiftGenerator::unnest_sql(Expr* e) {
  auto args = e->expressions();
  if (args.size() != 1) {
    unsupported("Unsupported number of arguments in UNNEST: " + std::to_string(args.size()));
    return "";
  }
  // Finds the nearest enclosing clause. Meeting a SELECT before any FROM or JOIN means the UNNEST
  // is used as a value, for instance in the projections, where the direct array form does not
  // work.
  Expr* ancestor = e->find_ancestor({exp::From, exp::Join, exp::Select});
  if (ancestor != nullptr && ancestor->is(exp::Select)) {
    unsupported("Unsupported UNNEST when not used in FROM/JOIN clauses");
    return "";
  }
  std::string arg = sql(args[0]);
  // The alias's columns are what gets written after AS; its table name is left out, which is why
  // unqualify_unnest removes that name from column references. Without alias columns the array
  // stands alone.
  ExpressionsOptions columns;
  columns.key = key::columns;
  columns.flat = true;
  Expr* alias = e->arg(key::alias).node();
  std::string alias_sql = alias != nullptr ? expressions(alias, columns) : "";
  return alias_sql.empty() ? arg : arg + " AS " + alias_sql;
}

std::string RedshiftGenerator::cast_sql(Expr* e, std::string_view safe_prefix) {
  // No JSON type: a cast to it is dropped.
  if (known_type_is(e, {"JSON"})) return sql(e, key::this_);
  return PostgresGenerator::cast_sql(e, safe_prefix);
}

std::string RedshiftGenerator::datatype_sql(Expr* e) {
  // TEXT is VARCHAR(256) in Redshift, while it usually means unbounded: VARCHAR(MAX).
  if (e->arg(key::this_).text() == "TEXT") {
    // The node itself is changed, not a copy. TEXT becomes VARCHAR(MAX), while TEXT(10) keeps its
    // length and becomes VARCHAR(10). Rendering the same node again finds VARCHAR and skips this
    // branch, so MAX is not added twice.
    e->set(key::this_, Value::member("VARCHAR"));
    if (e->arg(key::expressions).list().empty()) {
      e->append(key::expressions, make(exp::Var, {{key::this_, "MAX"}}));
    }
  }
  return PostgresGenerator::datatype_sql(e);
}

// Builds up to three clauses in a fixed order: table properties, location, file format. An absent
// one contributes nothing, and each carries its own leading space, so a location alone gives SET
// LOCATION followed by its value.
std::string RedshiftGenerator::alterset_sql(Expr* e) {
  ExpressionsOptions flat;
  flat.flat = true;
  std::string exprs = wrap_if(" TABLE PROPERTIES (", expressions(e, flat), ")");
  std::string location = wrap_if(" LOCATION ", sql(e, key::location));
  ExpressionsOptions format = flat;
  format.key = key::file_format;
  // File format options are separated by blanks, not by the commas used for the table properties.
  format.sep = " ";
  std::string file_format = wrap_if(" FILE FORMAT ", expressions(e, format));
  return "SET" + exprs + location + file_format;
}

// An array written with brackets keeps PostgreSQL's rendering; otherwise it becomes a function
// call, such as ARRAY(1, 2).
std::string RedshiftGenerator::array_sql(Expr* e) {
  if (has(e, key::bracket_notation)) return PostgresGenerator::array_sql(e);
  return dialect_common::rename_func(*this, "ARRAY", e);
}

// Names the base Generator explicitly, which bypasses PostgresGenerator's handling of this
// modifier. The RESPECT NULLS method below does the same.
std::string RedshiftGenerator::ignorenulls_sql(Expr* e) { return Generator::ignorenulls_sql(e); }

std::string RedshiftGenerator::respectnulls_sql(Expr* e) { return Generator::respectnulls_sql(e); }

// Reported as unsupported and written as an empty string, so the text around the call is still
// produced.
std::string RedshiftGenerator::explode_sql(Expr*) {
  unsupported("Unsupported EXPLODE() function");
  return "";
}

// Adds a number of seconds to the epoch. `scale` is the power of ten by which the input is finer
// than a second: with scale 3 the value 5000 is divided by POWER(10, 3), giving 5 seconds after
// the epoch.
std::string RedshiftGenerator::unix_to_time_sql(Expr* e) {
  Expr* scale = e->arg(key::scale).node();
  std::string this_sql = sql(e->this_());
  // A scale of 0 already means seconds, so it skips the division, just as a missing scale does.
  bool seconds = scale != nullptr && scale->is(exp::Literal) && scale->name() == "0";
  if (scale != nullptr && !seconds && scale->is_int()) {
    this_sql = "(" + this_sql + " / POWER(10, " + std::string(scale->name()) + "))";
  }
  return "(TIMESTAMP 'epoch' + " + this_sql + " * INTERVAL '1 SECOND')";
}

}  // namespace sqlkit
