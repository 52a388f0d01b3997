// Doris's generator tables and renderers.
#include "sqlkit/generator/dialects/doris.hpp"

#include "sqlkit/dialect_settings/kept_tables.hpp"
#include "sqlkit/generator/render_util.hpp"

namespace sqlkit {
namespace {

using G = Generator;
using dialect_common::renamed;
using dialect_common::unit_to_str;

// Renders SQL for Doris on top of the MySQL generator. build_tables starts from MySQL's tables and
// overwrites flags, type names, property places, reserved words and per-node renderers, so what it
// doesn't touch stays as MySQL has it. Nodes are then rendered either through a table entry or
// through one of the overriding methods. CREATE is the one statement that leaves state behind
// while it renders: create_sql stacks its node in creates_, and uniquekeyproperty_sql reads the
// top of that stack when the property node has no CREATE above it. Partition clauses and table
// aliases depend only on the node and its ancestors.
std::string lag_lead_sql(G& g, Expr* e) {
  // Both operands are optional on the node. They are looked up first and filled in below, so the
  // call is written with its offset and default spelled out: LAG(x) becomes LAG(x, 1, NULL), and
  // LEAD(x, 2) becomes LEAD(x, 2, NULL).
  Expr* offset = e->arg(key::offset).node();
  Expr* default_ = e->arg(key::default_).node();
  // One function serves both node types, so the name has to be chosen from the node itself;
  // whatever isn't a Lag is written as LEAD. The arguments are positional: a missing offset can't
  // simply be skipped, or a given default would slide into its place.
  return g.func(
      e->is(exp::Lag) ? "LAG" : "LEAD",
      {e->this_(),
       offset != nullptr ? offset
                         : g.make(exp::Literal, {{key::this_, "1"}, {key::is_string, false}}),
       default_ != nullptr ? default_ : g.make(exp::Null)});
}

// Runs after MySQL's tables are in place, so an entry assigned here replaces the inherited
// renderer for that node type. Use renamed where only the function name differs, and a lambda
// where arguments must be chosen, reordered or given a fallback.
void add_transforms(GeneratorTables& t) {
  auto& tr = t.transforms;
  tr[exp::AddMonths] = renamed<"MONTHS_ADD">;
  // Passes the counted operand alone. A plain rename isn't used here, so other operands the node
  // may carry don't reach the call.
  tr[exp::ApproxDistinct] = [](G& g, Expr* e) {
    return g.func("APPROX_COUNT_DISTINCT", {e->this_()});
  };
  tr[exp::ArgMax] = renamed<"MAX_BY">;
  tr[exp::ArgMin] = renamed<"MIN_BY">;
  tr[exp::ArrayAgg] = renamed<"COLLECT_LIST">;
  tr[exp::ArrayToString] = renamed<"ARRAY_JOIN">;
  tr[exp::ArrayUniqueAgg] = renamed<"COLLECT_SET">;
  // These two are written as calls with empty brackets, CURRENT_DATE() and NOW(), and nothing is
  // read from the node.
  tr[exp::CurrentDate] = [](G& g, Expr*) { return g.func("CURRENT_DATE", {}); };
  tr[exp::CurrentTimestamp] = [](G& g, Expr*) { return g.func("NOW", {}); };
  // The value comes first and the unit second, as in DATE_TRUNC(x, 'MONTH'). Some other dialects
  // take the unit first, so keep this order when copying a renderer from one of them.
  // TimestampTrunc below is written the same way, and the two should be changed together.
  tr[exp::DateTrunc] = [](G& g, Expr* e) {
    return g.func("DATE_TRUNC", {e->this_(), unit_to_str(g, e)});
  };
  tr[exp::EuclideanDistance] = renamed<"L2_DISTANCE">;
  // Here the separator is an ordinary second argument, not MySQL's SEPARATOR keyword. When the
  // node has none, a comma is written out, so GROUP_CONCAT(x) becomes GROUP_CONCAT(x, ','). That
  // keeps MySQL's default of a bare comma without relying on what the target server would use.
  tr[exp::GroupConcat] = [](G& g, Expr* e) {
    Expr* separator = e->arg(key::separator).node();
    return g.func("GROUP_CONCAT",
                  {e->this_(), separator != nullptr ? separator : g.string_literal(",")});
  };
  // Only the document and the path are handed over, so other settings on the node don't turn into
  // extra arguments.
  tr[exp::JSONExtractScalar] = [](G& g, Expr* e) {
    return g.func("JSON_EXTRACT", {e->this_(), e->expression()});
  };
  // Lag and Lead share lag_lead_sql, which tells them apart by node type. Registering it for a
  // third node type would print that node as LEAD.
  tr[exp::Lag] = lag_lead_sql;
  tr[exp::Lead] = lag_lead_sql;
  tr[exp::Map] = renamed<"ARRAY_MAP">;
  // Writes name=value with no spaces around the sign. The name comes from property_name and the
  // value is rendered as SQL, so a value that is a string literal keeps its quotes:
  // \"replication_num\"='1' is the shape to expect where the name is quoted.
  tr[exp::Property] = [](G& g, Expr* e) {
    return g.property_name(e, true) + "=" + g.sql(e, key::value);
  };
  tr[exp::RegexpLike] = renamed<"REGEXP">;
  tr[exp::RegexpSplit] = renamed<"SPLIT_BY_STRING">;
  tr[exp::SchemaCommentProperty] = [](G& g, Expr* e) { return g.naked_property(e); };
  tr[exp::Split] = renamed<"SPLIT_BY_STRING">;
  tr[exp::StringToArray] = renamed<"SPLIT_BY_STRING">;
  // The format is an optional second argument. When format_time gives nothing, the call is left
  // with the value alone, UNIX_TIMESTAMP(x), with no empty argument after it.
  tr[exp::StrToUnix] = [](G& g, Expr* e) {
    return g.func("UNIX_TIMESTAMP", {e->this_(), SqlArg::maybe(g.format_time(e))});
  };
  tr[exp::TimeStrToDate] = renamed<"TO_DATE">;
  tr[exp::TsOrDsAdd] = [](G& g, Expr* e) {
    return g.func("DATE_ADD", {e->this_(), e->expression()});
  };
  tr[exp::TsOrDsToDate] = [](G& g, Expr* e) { return g.func("TO_DATE", {e->this_()}); };
  tr[exp::TimeToUnix] = renamed<"UNIX_TIMESTAMP">;
  tr[exp::TimestampTrunc] = [](G& g, Expr* e) {
    return g.func("DATE_TRUNC", {e->this_(), unit_to_str(g, e)});
  };
  // The format is left out when it is Doris's default.
  tr[exp::UnixToStr] = [](G& g, Expr* e) {
    // An optional is kept rather than a string, because there are two ways to end up without a
    // format: the node has none, or the check below clears it. Both give the one-argument call.
    std::optional<std::string> format = g.format_time(e);
    // The single quotes are part of the comparison, since format_time returns the format as a
    // rendered SQL literal. 'yyyy-MM-dd HH:mm:ss' gives FROM_UNIXTIME(x), while 'yyyy-MM-dd' stays
    // and gives FROM_UNIXTIME(x, 'yyyy-MM-dd'). An empty optional never equals the text, so the
    // test needs no separate check for a missing format.
    if (format == "'yyyy-MM-dd HH:mm:ss'") format.reset();
    return g.func("FROM_UNIXTIME", {e->this_(), SqlArg::maybe(format)});
  };
  tr[exp::UnixToTime] = renamed<"FROM_UNIXTIME">;
}

}  // namespace

// Fills t step by step, each step writing over what the earlier ones left. A setting that differs
// from MySQL belongs here; one that doesn't can be left out, as it is inherited.
void DorisGenerator::build_tables(GeneratorTables& t) {
  // Must stay first. Run later, it could put MySQL's values back over the Doris settings below.
  MySQLGenerator::build_tables(t);
  t.last_day_supports_date_part = false;
  // The word that introduces a property list in place of WITH, giving PROPERTIES (...).
  t.with_properties_prefix = "PROPERTIES";
  t.rename_table_with_db = false;
  t.update_statement_supports_from = true;

  // Each call sets one source type name and leaves the rest of MySQL's mapping alone.
  t.type_mapping.set("TEXT", "STRING");
  // Both timestamp types end up as DATETIME, so the difference between them is gone from the
  // output: a TIMESTAMPTZ column and a TIMESTAMP column are declared alike.
  t.type_mapping.set("TIMESTAMP", "DATETIME");
  t.type_mapping.set("TIMESTAMPTZ", "DATETIME");

  // These three clauses follow the column list: CREATE TABLE t (id INT) UNIQUE KEY (id) PARTITION
  // BY ... is the order Doris reads. Moving one to another location changes where the clause lands
  // in the statement, not how it is written.
  t.properties_location[exp::UniqueKeyProperty] = PropertyLocation::POST_SCHEMA;
  t.properties_location[exp::PartitionedByProperty] = PropertyLocation::POST_SCHEMA;
  t.properties_location[exp::BuildProperty] = PropertyLocation::POST_SCHEMA;

  // Comes after the inherited tables so that shared node types get the Doris renderer. The entry
  // below is set separately, because it points to a member function rather than to a free function
  // or lambda.
  add_transforms(t);
  using D = DorisGenerator;
  // partitionedbyproperty_sql is introduced by this class and overrides nothing, so this entry is
  // what ties the node type to it. The method is virtual, so a derived generator can override it.
  t.transforms[exp::PartitionedByProperty] = method<D, &D::partitionedbyproperty_sql>();

  // An assignment, not an addition: MySQL's reserved words are dropped and this list stands alone,
  // so a word that must stay reserved has to appear here even if MySQL has it too. Entries are
  // written in lower case and in alphabetical order; keep new ones the same way, which also makes
  // duplicates easy to spot.
  t.reserved_keywords = {"account_lock",
                         "account_unlock",
                         "add",
                         "adddate",
                         "admin",
                         "after",
                         "agg_state",
                         "aggregate",
                         "alias",
                         "all",
                         "alter",
                         "analyze",
                         "analyzed",
                         "and",
                         "anti",
                         "append",
                         "array",
                         "array_range",
                         "as",
                         "asc",
                         "at",
                         "authors",
                         "auto",
                         "auto_increment",
                         "backend",
                         "backends",
                         "backup",
                         "begin",
                         "belong",
                         "between",
                         "bigint",
                         "bin",
                         "binary",
                         "binlog",
                         "bitand",
                         "bitmap",
                         "bitmap_union",
                         "bitor",
                         "bitxor",
                         "blob",
                         "boolean",
                         "brief",
                         "broker",
                         "buckets",
                         "build",
                         "builtin",
                         "bulk",
                         "by",
                         "cached",
                         "call",
                         "cancel",
                         "case",
                         "cast",
                         "catalog",
                         "catalogs",
                         "chain",
                         "char",
                         "character",
                         "charset",
                         "check",
                         "clean",
                         "cluster",
                         "clusters",
                         "collate",
                         "collation",
                         "collect",
                         "column",
                         "columns",
                         "comment",
                         "commit",
                         "committed",
                         "compact",
                         "complete",
                         "config",
                         "connection",
                         "connection_id",
                         "consistent",
                         "constraint",
                         "constraints",
                         "convert",
                         "copy",
                         "count",
                         "create",
                         "creation",
                         "cron",
                         "cross",
                         "cube",
                         "current",
                         "current_catalog",
                         "current_date",
                         "current_time",
                         "current_timestamp",
                         "current_user",
                         "data",
                         "database",
                         "databases",
                         "date",
                         "date_add",
                         "date_ceil",
                         "date_diff",
                         "date_floor",
                         "date_sub",
                         "dateadd",
                         "datediff",
                         "datetime",
                         "datetimev1",
                         "datetimev2",
                         "datev1",
                         "datev2",
                         "day",
                         "days_add",
                         "days_sub",
                         "decimal",
                         "decimalv2",
                         "decimalv3",
                         "decommission",
                         "default",
                         "deferred",
                         "delete",
                         "demand",
                         "desc",
                         "describe",
                         "diagnose",
                         "disk",
                         "distinct",
                         "distinctpc",
                         "distinctpcsa",
                         "distributed",
                         "distribution",
                         "div",
                         "do",
                         "doris_internal_table_id",
                         "double",
                         "drop",
                         "dropp",
                         "dual",
                         "duplicate",
                         "dynamic",
                         "else",
                         "enable",
                         "encryptkey",
                         "encryptkeys",
                         "end",
                         "ends",
                         "engine",
                         "engines",
                         "enter",
                         "errors",
                         "events",
                         "every",
                         "except",
                         "exclude",
                         "execute",
                         "exists",
                         "expired",
                         "explain",
                         "export",
                         "extended",
                         "external",
                         "extract",
                         "failed_login_attempts",
                         "false",
                         "fast",
                         "feature",
                         "fields",
                         "file",
                         "filter",
                         "first",
                         "float",
                         "follower",
                         "following",
                         "for",
                         "force",
                         "foreign",
                         "format",
                         "free",
                         "from",
                         "frontend",
                         "frontends",
                         "full",
                         "function",
                         "functions",
                         "generic",
                         "global",
                         "grant",
                         "grants",
                         "graph",
                         "group",
                         "grouping",
                         "groups",
                         "hash",
                         "having",
                         "hdfs",
                         "help",
                         "histogram",
                         "hll",
                         "hll_union",
                         "hostname",
                         "hour",
                         "hub",
                         "identified",
                         "if",
                         "ignore",
                         "immediate",
                         "in",
                         "incremental",
                         "index",
                         "indexes",
                         "infile",
                         "inner",
                         "insert",
                         "install",
                         "int",
                         "integer",
                         "intermediate",
                         "intersect",
                         "interval",
                         "into",
                         "inverted",
                         "ipv4",
                         "ipv6",
                         "is",
                         "is_not_null_pred",
                         "is_null_pred",
                         "isnull",
                         "isolation",
                         "job",
                         "jobs",
                         "join",
                         "json",
                         "jsonb",
                         "key",
                         "keys",
                         "kill",
                         "label",
                         "largeint",
                         "last",
                         "lateral",
                         "ldap",
                         "ldap_admin_password",
                         "left",
                         "less",
                         "level",
                         "like",
                         "limit",
                         "lines",
                         "link",
                         "list",
                         "load",
                         "local",
                         "localtime",
                         "localtimestamp",
                         "location",
                         "lock",
                         "logical",
                         "low_priority",
                         "manual",
                         "map",
                         "match",
                         "match_all",
                         "match_any",
                         "match_phrase",
                         "match_phrase_edge",
                         "match_phrase_prefix",
                         "match_regexp",
                         "materialized",
                         "max",
                         "maxvalue",
                         "memo",
                         "merge",
                         "migrate",
                         "migrations",
                         "min",
                         "minus",
                         "minute",
                         "modify",
                         "month",
                         "mtmv",
                         "name",
                         "names",
                         "natural",
                         "negative",
                         "never",
                         "next",
                         "ngram_bf",
                         "no",
                         "non_nullable",
                         "not",
                         "null",
                         "nulls",
                         "observer",
                         "of",
                         "offset",
                         "on",
                         "only",
                         "open",
                         "optimized",
                         "or",
                         "order",
                         "outer",
                         "outfile",
                         "over",
                         "overwrite",
                         "parameter",
                         "parsed",
                         "partition",
                         "partitions",
                         "password",
                         "password_expire",
                         "password_history",
                         "password_lock_time",
                         "password_reuse",
                         "path",
                         "pause",
                         "percent",
                         "period",
                         "permissive",
                         "physical",
                         "plan",
                         "plugin",
                         "plugins",
                         "policy",
                         "preceding",
                         "prepare",
                         "primary",
                         "proc",
                         "procedure",
                         "process",
                         "processlist",
                         "profile",
                         "properties",
                         "property",
                         "quantile_state",
                         "quantile_union",
                         "query",
                         "quota",
                         "random",
                         "range",
                         "read",
                         "real",
                         "rebalance",
                         "recover",
                         "recycle",
                         "references",
                         "refresh",
                         "regexp",
                         "release",
                         "rename",
                         "repair",
                         "repeatable",
                         "replace",
                         "replace_if_not_null",
                         "replica",
                         "repositories",
                         "repository",
                         "resource",
                         "resources",
                         "restore",
                         "restrictive",
                         "resume",
                         "returns",
                         "revoke",
                         "rewritten",
                         "right",
                         "rlike",
                         "role",
                         "roles",
                         "rollback",
                         "rollup",
                         "routine",
                         "row",
                         "rows",
                         "s3",
                         "sample",
                         "schedule",
                         "scheduler",
                         "schema",
                         "schemas",
                         "second",
                         "select",
                         "semi",
                         "sequence",
                         "serializable",
                         "session",
                         "set",
                         "sets",
                         "shape",
                         "show",
                         "signed",
                         "skew",
                         "smallint",
                         "snapshot",
                         "soname",
                         "split",
                         "sql_block_rule",
                         "start",
                         "starts",
                         "stats",
                         "status",
                         "stop",
                         "storage",
                         "stream",
                         "streaming",
                         "string",
                         "struct",
                         "subdate",
                         "sum",
                         "superuser",
                         "switch",
                         "sync",
                         "system",
                         "table",
                         "tables",
                         "tablesample",
                         "tablet",
                         "tablets",
                         "task",
                         "tasks",
                         "temporary",
                         "terminated",
                         "text",
                         "than",
                         "then",
                         "time",
                         "timestamp",
                         "timestampadd",
                         "timestampdiff",
                         "tinyint",
                         "to",
                         "transaction",
                         "trash",
                         "tree",
                         "triggers",
                         "trim",
                         "true",
                         "truncate",
                         "type",
                         "type_cast",
                         "types",
                         "unbounded",
                         "uncommitted",
                         "uninstall",
                         "union",
                         "unique",
                         "unlock",
                         "unsigned",
                         "update",
                         "use",
                         "user",
                         "using",
                         "value",
                         "values",
                         "varchar",
                         "variables",
                         "variant",
                         "vault",
                         "verbose",
                         "version",
                         "view",
                         "warnings",
                         "week",
                         "when",
                         "where",
                         "whitelist",
                         "with",
                         "work",
                         "workload",
                         "write",
                         "xor",
                         "year"};
}

// Names this class's own build_tables as the builder, which is what separates these tables from
// MySQL's. The caller gets a const reference, so changes belong in build_tables. A derived dialect
// needs its own class_tables and tables pair, or it will render with the Doris tables.
const GeneratorTables& DorisGenerator::class_tables() {
  return kept_tables<GeneratorTables, &DorisGenerator::build_tables>();
}

// Wraps MySQL's rendering so that the statement is on creates_ for as long as its parts are being
// rendered. The text itself comes from the base method unchanged.
std::string DorisGenerator::create_sql(Expr* e) {
  // Pushed before the base call, because the properties are rendered inside it. A CREATE nested in
  // another one goes on top, so back() is the innermost statement still in progress.
  creates_.push_back(e);
  // Takes the node off again when the function is left, whether by return or by an exception.
  // Without it, a failed rendering would leave a stale pointer on the stack, and a later key
  // property could be judged by the wrong statement. It holds a reference, so it pops the member
  // itself and not a copy.
  struct Pop {
    std::vector<Expr*>& creates;
    ~Pop() { creates.pop_back(); }
  } pop{creates_};
  // The result is built before pop is destroyed, so the node is still on the stack during the
  // whole base call.
  return MySQLGenerator::create_sql(e);
}

// A materialized view's key is a plain KEY.
std::string DorisGenerator::uniquekeyproperty_sql(Expr* e) {
  // The tree is asked first, since a real ancestor is the surest answer. It finds nothing when the
  // property sits in a detached group.
  Expr* create = e->find_ancestor(exp::Create);
  // Falls back to the statement that create_sql put on the stack. If the property is rendered by
  // itself, with no CREATE above it or in progress, the stack is empty and create stays null; the
  // empty check matters because back() on an empty vector is undefined.
  if (create == nullptr && !creates_.empty()) create = creates_.back();
  // Null for a missing statement as well as for one without properties, so the test below covers
  // both cases with one check.
  Expr* properties = create != nullptr ? create->arg(key::properties).node() : nullptr;
  // Searches the statement's properties, not the key property itself, for the materialized marker.
  // A view that has it gets KEY (id); a table doesn't and takes the last return, where the base
  // method uses its own default keyword.
  if (properties != nullptr && properties->find(exp::MaterializedProperty) != nullptr) {
    return MySQLGenerator::uniquekeyproperty_sql(e, "KEY");
  }
  return MySQLGenerator::uniquekeyproperty_sql(e);
}

// One bound: VALUES LESS THAN (x); several: VALUES [(a), (b)).
std::string DorisGenerator::partitionrange_sql(Expr* e) {
  // Rendered once up front, as both forms start with PARTITION and the name.
  std::string name = sql(e, key::this_);
  Arg values = e->arg(key::expressions);
  std::vector<std::string> parts;
  // The argument comes in two shapes. A list of lists holds bounds with several columns, so the
  // values 1, 2 and 3, 4 become the parts (1, 2) and (3, 4). A flat list holds one value for each
  // bound.
  if (values.kind() == ArgKind::Lists) {
    for (const auto& inner : values.lists()) {
      std::string joined;
      for (Expr* v : inner) joined += (joined.empty() ? "" : ", ") + sql(v);
      parts.push_back("(" + joined + ")");
    }
  } else {
    // Only the flat shape has the LESS THAN form. A single value 10 for partition p1 gives
    // PARTITION p1 VALUES LESS THAN (10), an upper limit with no lower one. A list of lists with
    // just one inner list still takes the bracketed form below.
    if (values.list().size() == 1) {
      return "PARTITION " + name + " VALUES LESS THAN (" + sql(values.list()[0]) + ")";
    }
    // Every bound gets its own brackets even with one column, so 1 and 10 become (1) and (10) and
    // match the parts built from nested lists.
    for (Expr* v : values.list()) parts.push_back("(" + sql(v) + ")");
  }
  std::string joined;
  for (const std::string& part : parts) joined += (joined.empty() ? "" : ", ") + part;
  // The unequal brackets are intended: Doris ranges include the lower bound and exclude the upper
  // one. With the bounds 1 and 10 the text is PARTITION p1 VALUES [(1), (10)), which holds 1 to 9
  // for whole numbers. Closing with a square bracket would break the syntax.
  return "PARTITION " + name + " VALUES [" + joined + ")";
}

// FROM ("start") TO ("end") INTERVAL n unit
std::string DorisGenerator::partitionbyrangepropertydynamic_sql(Expr* e) {
  // The two bounds are rendered bare here and get their brackets in the return line.
  std::string start = sql(e, key::start);
  std::string end = sql(e, key::end);
  Expr* every = e->arg(key::every).node();
  std::string interval;
  // The step is optional. When present, its amount and unit are read as separate parts, so 1 and
  // DAY give INTERVAL 1 DAY; when absent, interval stays empty and the clause has just its two
  // bounds.
  if (every != nullptr) {
    interval = "INTERVAL " + sql(every, key::this_) + " " + sql(every, key::unit);
  }
  return "FROM (" + start + ") TO (" + end + ") " + interval;
}

// Writes PARTITION BY with brackets for both shapes the property can take, a column list or a
// single expression.
std::string DorisGenerator::partitionedbyproperty_sql(Expr* e) {
  Expr* this_ = e->this_();
  // For a schema, its entries are listed directly instead of rendering the schema node, so the
  // brackets come from this method alone. Columns a and b give PARTITION BY (a, b).
  if (this_ != nullptr && this_->is(exp::Schema)) {
    ExpressionsOptions o;
    o.flat = true;
    return "PARTITION BY (" + expressions(this_, o) + ")";
  }
  // Anything else, such as one function call, is rendered whole: PARTITION BY (DATE_TRUNC(d,
  // 'MONTH')).
  return "PARTITION BY (" + sql(this_) + ")";
}

// UPDATE and DELETE name their tables without AS before the alias.
std::string DorisGenerator::table_sql(Expr* e) {
  // The nearest of these three statements decides, not the outermost. A table in a subquery inside
  // an UPDATE has the SELECT closest and keeps AS, while the table being updated has the UPDATE
  // closest and loses it.
  Expr* ancestor = e->find_ancestor({exp::Update, exp::Delete, exp::Select});
  // The null check comes first, so a table rendered outside these statements is treated as not in
  // a SELECT and gets a plain space.
  bool in_select = ancestor != nullptr && ancestor->is(exp::Select);
  // The separator carries its own spaces: t with alias a becomes t AS a under a SELECT and t a
  // under an UPDATE or DELETE.
  return MySQLGenerator::table_sql(e, in_select ? " AS " : " ");
}

}  // namespace sqlkit
