// StarRocks's generator tables and renderers.
#include "sqlkit/generator/dialects/starrocks.hpp"

#include "sqlkit/dialect_settings/kept_tables.hpp"
#include "sqlkit/generator/render_util.hpp"

namespace sqlkit {
namespace {

using G = Generator;
using dialect_common::renamed;
using dialect_common::unit_to_str;

// Serves both JSON extraction nodes: JSONExtract is written a -> b, and the scalar form a ->> b,
// which gives text instead of JSON.
std::string arrow_json_extract_sql(G& g, Expr* e) {
  return g.binary(e, e->is(exp::JSONExtract) ? "->" : "->>");
}

// BETWEEN is not allowed in a DELETE's condition: it becomes two comparisons.
std::string delete_sql(G& g, Expr* e) {
  // A DELETE without a WHERE has nothing to rewrite and goes straight to the rendering below.
  Expr* where = e->arg(key::where).node();
  if (where != nullptr) {
    // The matches are gathered into a vector before the loop starts, since each pass replaces a
    // node in the very tree being searched.
    for (Expr* between : where->find_all(exp::Between).to_vector()) {
      // a BETWEEN 1 AND 5 turns into a >= 1 AND a <= 5. The tested operand appears twice in the
      // result, so each comparison gets its own copy, while the two bounds are used once and are
      // taken over as they are.
      Expr* low = g.make(exp::GTE, {{key::this_, copy_operand(between->this_())},
                                    {key::expression, between->arg(key::low).node()}});
      Expr* high = g.make(exp::LTE, {{key::this_, copy_operand(between->this_())},
                                     {key::expression, between->arg(key::high).node()}});
      // Both bounds are inclusive, as in BETWEEN. The replacement edits the statement in place, so
      // the caller's tree keeps the two comparisons after rendering.
      between->replace(g.make(exp::And, {{key::this_, low}, {key::expression, high}}));
    }
  }
  // Calls the generator's method by name, because this function is itself the entry registered for
  // Delete.
  return g.delete_sql(e);
}

// The target function takes four coordinates instead of two points, so p and q become
// ST_Distance_Sphere(ST_X(p), ST_Y(p), ST_X(q), ST_Y(q)).
std::string st_distance_sphere(G& g, Expr* e) {
  Expr* point1 = e->this_();
  Expr* point2 = e->expression();
  return g.func("ST_Distance_Sphere", {g.func("ST_X", {point1}), g.func("ST_Y", {point1}),
                                       g.func("ST_X", {point2}), g.func("ST_Y", {point2})});
}

// Must run on tables that MySQL has already filled: assignments here replace inherited entries,
// and the erase has to find the entry it removes.
void add_transforms(GeneratorTables& t) {
  auto& tr = t.transforms;
  // Removes the inherited renderer without putting another in its place. TimestampTrunc is a
  // separate node and gets its own entry further down.
  tr.erase(exp::DateTrunc);
  tr[exp::Array] = [](G& g, Expr* e) {
    ExpressionsOptions o;
    o.dynamic = true;
    o.new_line = true;
    o.skip_first = true;
    o.skip_last = true;
    // The brackets are added here; the options above shape only the list between them.
    std::string out = "[";
    out += g.expressions(e, o);
    out += "]";
    return out;
  };
  tr[exp::ArrayAgg] = renamed<"ARRAY_AGG">;
  tr[exp::ArrayFilter] = renamed<"ARRAY_FILTER">;
  tr[exp::ArrayToString] = renamed<"ARRAY_JOIN">;
  // Passes the counted operand alone, so no other argument the node may hold reaches the output.
  tr[exp::ApproxDistinct] = [](G& g, Expr* e) {
    return g.func("APPROX_COUNT_DISTINCT", {e->this_()});
  };
  tr[exp::CurrentVersion] = [](G&, Expr*) { return std::string("CURRENT_VERSION()"); };
  // The unit comes first, as a string: a difference in days between a and b is DATE_DIFF('DAY', a,
  // b).
  tr[exp::DateDiff] = [](G& g, Expr* e) {
    return g.func("DATE_DIFF", {unit_to_str(g, e), e->this_(), e->expression()});
  };
  tr[exp::Delete] = delete_sql;
  tr[exp::Flatten] = renamed<"ARRAY_FLATTEN">;
  tr[exp::JSONExtractScalar] = arrow_json_extract_sql;
  tr[exp::JSONExtract] = arrow_json_extract_sql;
  // Written as name=value, with no spaces around the equals sign.
  tr[exp::Property] = [](G& g, Expr* e) {
    return g.property_name(e, true) + "=" + g.sql(e, key::value);
  };
  tr[exp::RegexpLike] = renamed<"REGEXP">;
  // QUALIFY, FULL OUTER JOIN and SEMI/ANTI joins are StarRocks's own.
  tr[exp::Select] = [](G& g, Expr* e) {
    using namespace dialect_common;
    // The inner call runs first, so the date-array rewrite sees the query after DISTINCT ON has
    // been removed. The result is rendered in place of e, as a rewrite may hand back a different
    // query.
    Expr* query = unnest_generate_date_array_using_recursive_cte(eliminate_distinct_on(e));
    return rewritten_query_sql(g, query);
  };
  tr[exp::SchemaCommentProperty] = [](G& g, Expr* e) { return g.naked_property(e); };
  // Gives SECURITY INVOKER, without the leading SQL that MySQL's clause has.
  tr[exp::SqlSecurityProperty] = [](G& g, Expr* e) { return "SECURITY " + g.sql(e, key::this_); };
  tr[exp::StDistance] = st_distance_sphere;
  tr[exp::StrToUnix] = [](G& g, Expr* e) {
    return g.func("UNIX_TIMESTAMP", {e->this_(), SqlArg::maybe(g.format_time(e))});
  };
  // The unit again leads, as a string: DATE_TRUNC('DAY', ts).
  tr[exp::TimestampTrunc] = [](G& g, Expr* e) {
    return g.func("DATE_TRUNC", {unit_to_str(g, e), e->this_()});
  };
  tr[exp::TimeStrToDate] = renamed<"TO_DATE">;
  tr[exp::UnixToStr] = [](G& g, Expr* e) {
    return g.func("FROM_UNIXTIME", {e->this_(), SqlArg::maybe(g.format_time(e))});
  };
  tr[exp::UnixToTime] = renamed<"FROM_UNIXTIME">;
}

}  // namespace

// Starts from MySQL's complete tables and then changes them. The base call has to stay first, or
// MySQL's values would overwrite the ones set here.
void StarRocksGenerator::build_tables(GeneratorTables& t) {
  MySQLGenerator::build_tables(t);
  t.except_intersect_support_all_clause = false;
  t.json_type_required_for_extraction = false;
  t.parse_json_name = "PARSE_JSON";
  t.with_properties_prefix = "PROPERTIES";
  t.update_statement_supports_from = true;
  t.insert_overwrite = " OVERWRITE";
  t.is_bool_allowed = false;
  t.rename_table_with_db = false;

  t.type_mapping.set("INT128", "LARGEINT");
  t.type_mapping.set("TEXT", "STRING");
  // Both timestamp types end up as DATETIME, so the written type no longer tells whether a time
  // zone was asked for.
  t.type_mapping.set("TIMESTAMP", "DATETIME");
  t.type_mapping.set("TIMESTAMPTZ", "DATETIME");

  // A primary key is listed among the properties because create_sql moves it out of the column
  // list and into them; this entry places it after the schema.
  t.properties_location[exp::PrimaryKey] = PropertyLocation::POST_SCHEMA;
  t.properties_location[exp::UniqueKeyProperty] = PropertyLocation::POST_SCHEMA;
  t.properties_location[exp::RollupProperty] = PropertyLocation::POST_SCHEMA;
  t.properties_location[exp::PartitionedByProperty] = PropertyLocation::POST_SCHEMA;

  add_transforms(t);
  using S = StarRocksGenerator;
  // Routes the node to a method of this class, which needs the generator's own helpers and looks
  // at the enclosing CREATE.
  t.transforms[exp::PartitionedByProperty] = method<S, &S::partitionedbyproperty_sql>();

  // This assignment replaces the inherited list as a whole instead of adding to it, so a word
  // reserved in MySQL as well must still appear here. Entries are in lower case; keep new ones so.
  t.reserved_keywords = {"add",
                         "all",
                         "alter",
                         "analyze",
                         "and",
                         "array",
                         "as",
                         "asc",
                         "between",
                         "bigint",
                         "bitmap",
                         "both",
                         "by",
                         "case",
                         "char",
                         "character",
                         "check",
                         "collate",
                         "column",
                         "compaction",
                         "convert",
                         "create",
                         "cross",
                         "cube",
                         "current_date",
                         "current_role",
                         "current_time",
                         "current_timestamp",
                         "current_user",
                         "database",
                         "databases",
                         "decimal",
                         "decimal128",
                         "decimal32",
                         "decimal64",
                         "decimalv2",
                         "default",
                         "deferred",
                         "delete",
                         "dense_rank",
                         "desc",
                         "describe",
                         "distinct",
                         "double",
                         "drop",
                         "dual",
                         "else",
                         "except",
                         "exists",
                         "explain",
                         "false",
                         "first_value",
                         "float",
                         "for",
                         "force",
                         "from",
                         "full",
                         "function",
                         "grant",
                         "group",
                         "grouping",
                         "grouping_id",
                         "groups",
                         "having",
                         "hll",
                         "host",
                         "if",
                         "ignore",
                         "immediate",
                         "in",
                         "index",
                         "infile",
                         "inner",
                         "insert",
                         "int",
                         "integer",
                         "intersect",
                         "into",
                         "is",
                         "join",
                         "json",
                         "key",
                         "keys",
                         "kill",
                         "lag",
                         "largeint",
                         "last_value",
                         "lateral",
                         "lead",
                         "left",
                         "like",
                         "limit",
                         "load",
                         "localtime",
                         "localtimestamp",
                         "maxvalue",
                         "minus",
                         "mod",
                         "not",
                         "ntile",
                         "null",
                         "on",
                         "or",
                         "order",
                         "outer",
                         "outfile",
                         "over",
                         "partition",
                         "percentile",
                         "primary",
                         "procedure",
                         "qualify",
                         "range",
                         "rank",
                         "read",
                         "regexp",
                         "release",
                         "rename",
                         "replace",
                         "revoke",
                         "right",
                         "rlike",
                         "row",
                         "row_number",
                         "rows",
                         "schema",
                         "schemas",
                         "select",
                         "set",
                         "set_var",
                         "show",
                         "smallint",
                         "system",
                         "table",
                         "terminated",
                         "text",
                         "then",
                         "tinyint",
                         "to",
                         "true",
                         "union",
                         "unique",
                         "unsigned",
                         "update",
                         "use",
                         "using",
                         "values",
                         "varchar",
                         "when",
                         "where",
                         "with"};
}

// Naming build_tables of this class as the template argument gives StarRocks its own tables, apart
// from MySQL's. The virtual tables() returns this same reference.
const GeneratorTables& StarRocksGenerator::class_tables() {
  return kept_tables<GeneratorTables, &StarRocksGenerator::build_tables>();
}

// The primary key is written after the schema, among the properties (after ENGINE if first).
std::string StarRocksGenerator::create_sql(Expr* e) {
  // Only a CREATE with a column list has a Schema here; other statements skip the move and are
  // rendered by MySQL's method unchanged.
  Expr* schema = e->this_();
  if (schema != nullptr && schema->is(exp::Schema)) {
    Expr* primary_key = schema->find(exp::PrimaryKey);
    if (primary_key != nullptr) {
      Expr* props = e->arg(key::properties).node();
      // A statement without properties gets an empty list first, so that the key has somewhere to
      // go.
      if (props == nullptr) {
        props = make(exp::Properties, {{key::expressions, std::vector<Expr*>{}}});
        e->set(key::properties, props);
      }
      Expr* engine = props->find(exp::EngineProperty);
      // The key's position is this index plus one. Without an engine, -1 leads to position 0, the
      // front of the list; with ENGINE at index 0 the position is 1, just behind it. Popping the
      // key detaches it from the schema, so it is not also written among the columns.
      int engine_index = engine != nullptr ? engine->index().value_or(0) : -1;
      // As the reference, an insertion past the end of the list drops the key.
      props->set(key::expressions, Value(primary_key->pop()), engine_index + 1, false);
    }
  }
  return MySQLGenerator::create_sql(e);
}

// Chooses between PARTITION BY with and without parentheses. Columns a and b give PARTITION BY (a,
// b), while a list holding an expression such as date_trunc('day', d) is left bare unless a view
// is being created.
std::string StarRocksGenerator::partitionedbyproperty_sql(Expr* e) {
  Expr* this_ = e->this_();
  if (this_ != nullptr && this_->is(exp::Schema)) {
    // Can be null when the property is rendered outside a CREATE, so it is tested before its kind
    // is read.
    Expr* create = e->find_ancestor(exp::Create);
    ExpressionsOptions o;
    o.flat = true;
    std::string s = expressions(this_, o);
    // One item that is neither a column nor an identifier is enough to clear this. An empty list
    // leaves it true.
    bool all_columns = true;
    for (Expr* col : this_->expressions()) {
      if (!col->is({exp::Column, exp::Identifier})) all_columns = false;
    }
    // Materialized views need the parentheses.
    if ((create != nullptr && ascii_upper(create->text(key::kind)) == "VIEW") || all_columns) {
      s = "(" + s + ")";
    }
    return "PARTITION BY " + s;
  }
  // Anything but a Schema is written as it stands, with no parentheses added.
  return "PARTITION BY " + sql(this_);
}

// Clustering keys a and b become ORDER BY (a, b). With no keys the result is empty, which avoids a
// meaningless ORDER BY ().
std::string StarRocksGenerator::cluster_sql(Expr* e) {
  ExpressionsOptions o;
  o.flat = true;
  std::string s = expressions(e, o);
  return s.empty() ? "" : "ORDER BY (" + s + ")";
}

// Each optional part brings its own leading space and is empty when absent, so the pieces can
// simply be joined. Kind ASYNC with every 1 and unit DAY gives REFRESH ASYNC EVERY (INTERVAL 1
// DAY).
std::string StarRocksGenerator::refreshtriggerproperty_sql(Expr* e) {
  std::string method = wrap_if(" ", sql(e, key::method));
  std::string kind = wrap_if(" ", sql(e, key::kind));
  std::string starts = wrap_if(" START (", sql(e, key::starts), ")");
  std::string every = sql(e, key::every);
  std::string unit = sql(e, key::unit);
  // An interval needs both its number and its unit; if either is missing the whole EVERY part is
  // left out.
  std::string every_sql =
      !every.empty() && !unit.empty() ? " EVERY (INTERVAL " + every + " " + unit + ")" : "";
  return "REFRESH" + method + kind + starts + every_sql;
}

}  // namespace sqlkit
