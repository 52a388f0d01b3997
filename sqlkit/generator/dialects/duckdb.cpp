// DuckDB's generator tables: flags, type names, reserved words and the TRANSFORMS entries.
#include "sqlkit/generator/dialects/duckdb.hpp"

#include <algorithm>
#include <array>

#include "sqlkit/dialect_settings/kept_tables.hpp"
#include "sqlkit/generator/dialects/duckdb_renderers.hpp"
#include "sqlkit/generator/render_util.hpp"

namespace sqlkit {
namespace {

// Fills the tables that steer how DuckDB SQL is written, starting from those of the generic
// Generator. build_tables applies flags, type names and reserved words, then the places for CREATE
// properties, and last the renderers. Later writes replace earlier ones, so the order of those
// steps matters. The renderers come from duckdb_render and from methods of DuckDBGenerator, and
// class_tables gives callers read access to the result.
void add_reserved_keywords(GeneratorTables& t) {
  // Replaces the inherited set instead of adding to it, so this list has to be complete by itself.
  t.reserved_keywords = {
      "array",
      "analyse",
      "union",
      "all",
      "when",
      "in_p",
      "default",
      "create_p",
      "window",
      "asymmetric",
      "to",
      "else",
      "localtime",
      "from",
      "end_p",
      "select",
      "current_date",
      "foreign",
      "with",
      "grant",
      "session_user",
      "or",
      "except",
      "references",
      "fetch",
      "limit",
      "group_p",
      "leading",
      "into",
      "collate",
      "offset",
      "do",
      "then",
      "localtimestamp",
      "check_p",
      "lateral_p",
      "current_role",
      "where",
      "asc_p",
      "placing",
      "desc_p",
      "user",
      "unique",
      "initially",
      "column",
      "both",
      "some",
      "as",
      "any",
      "only",
      "deferrable",
      "null_p",
      "current_time",
      "true_p",
      "table",
      "case",
      "trailing",
      "variadic",
      "for",
      "on",
      "distinct",
      "false_p",
      "not",
      "constraint",
      "current_timestamp",
      "returning",
      "primary",
      "intersect",
      "having",
      "analyze",
      "current_user",
      "and",
      "cast",
      "symmetric",
      "using",
      "order",
      "current_catalog",
  };
}

// Sets source type names one by one over the inherited mapping; names not listed keep what
// Generator gave them. Several can share a target: CHAR, NCHAR and VARCHAR all come out as TEXT.
// An entry that maps to itself, such as TIMESTAMP_S, fixes that spelling whatever was inherited.
void add_type_mapping(GeneratorTables& t) {
  for (const auto& [from, to] : std::initializer_list<std::pair<const char*, const char*>>{
           {"BINARY", "BLOB"},
           {"BPCHAR", "TEXT"},
           {"CHAR", "TEXT"},
           {"DATETIME", "TIMESTAMP"},
           {"DECFLOAT", "DECIMAL"},
           {"FLOAT", "REAL"},
           {"JSONB", "JSON"},
           {"NCHAR", "TEXT"},
           {"NVARCHAR", "TEXT"},
           {"UINT", "UINTEGER"},
           {"VARBINARY", "BLOB"},
           {"ROWVERSION", "BLOB"},
           {"VARCHAR", "TEXT"},
           {"TIMESTAMPLTZ", "TIMESTAMPTZ"},
           {"TIMESTAMPNTZ", "TIMESTAMP"},
           {"TIMESTAMP_S", "TIMESTAMP_S"},
           {"TIMESTAMP_MS", "TIMESTAMP_MS"},
           {"TIMESTAMP_NS", "TIMESTAMP_NS"},
           {"BIGDECIMAL", "DECIMAL"},
       }) {
    t.type_mapping.set(from, to);
  }
  // Keyed by the source type, not by the DECIMAL it turns into, so a plain DECIMAL gets no
  // settings here.
  t.type_param_settings["BIGDECIMAL"] = {{38, 5}, {38, 38}};
  t.type_param_settings["DECFLOAT"] = {{38, 5}, {38, 38}};
}

void add_flags(GeneratorTables& t) {
  t.parameter_token = "$";
  t.named_placeholder_token = "$";
  t.join_hints = false;
  t.table_hints = false;
  t.query_hints = false;
  t.limit_fetch = LimitFetch::LIMIT;
  // Struct fields go in round brackets, as in STRUCT(a INT), not in angle brackets.
  t.struct_delimiter = {"(", ")"};
  t.rename_table_with_db = false;
  t.nvl2_supported = false;
  t.semi_anti_join_with_side = false;
  t.tablesample_keywords = "USING SAMPLE";
  t.tablesample_seed_keyword = "REPEATABLE";
  t.last_day_supports_date_part = false;
  // Makes a key and its value separate arguments: JSON_OBJECT('a', 1), not 'a': 1.
  t.json_key_value_pair_sep = ",";
  t.ignore_nulls_in_func = true;
  t.ignore_nulls_before_order = false;
  t.json_path_bracketed_key_supported = false;
  t.supports_create_table_like = false;
  t.multi_arg_distinct = false;
  t.can_implement_array_any = true;
  t.supports_to_number = false;
  t.select_kinds = {};
  t.supports_decode_case = false;
  t.supports_drop_alter_iceberg_property = false;
  t.supports_window_exclude = true;
  t.copy_has_into_keyword = false;
  // SELECT * EXCLUDE (a) is DuckDB's spelling of what other dialects write with EXCEPT.
  t.star_except = "EXCLUDE";
  t.pad_fill_pattern_is_required = true;
  t.array_size_dim_required = false;
  t.normalize_extract_date_parts = true;
  t.supports_like_quantifiers = false;
  t.set_assignment_requires_variable_keyword = true;
  // An assignment, so only these four kinds of path part count as supported.
  t.supported_json_path_parts = {exp::JSONPathKey, exp::JSONPathRoot, exp::JSONPathSubscript,
                                 exp::JSONPathWildcard};
  // DuckDB needs brackets around a computed interval value, as in INTERVAL (x + 1) DAY. A literal
  // needs none, and a value already in brackets mustn't get a second pair.
  t.unwrapped_interval_values = {exp::Literal, exp::Paren};
}

}  // namespace

void DuckDBGenerator::build_tables(GeneratorTables& t) {
  Generator::build_tables(t);
  add_flags(t);
  add_type_mapping(t);
  add_reserved_keywords(t);

  // CREATE TABLE takes almost no properties.
  for (auto& [cls, location] : t.properties_location) location = PropertyLocation::UNSUPPORTED;
  // These exceptions must follow the loop, which has just marked every inherited property as
  // unsupported and would wipe them out if it ran later. A property newly added to the base tables
  // is therefore unsupported here until it gets a line of its own.
  t.properties_location[exp::LikeProperty] = PropertyLocation::POST_SCHEMA;
  t.properties_location[exp::TemporaryProperty] = PropertyLocation::POST_CREATE;
  t.properties_location[exp::ReturnsProperty] = PropertyLocation::POST_ALIAS;
  t.properties_location[exp::SequenceProperties] = PropertyLocation::POST_EXPRESSION;
  t.properties_location[exp::IcebergProperty] = PropertyLocation::POST_CREATE;

  // Comes before the entries below, so where both set the same node type the class method wins.
  duckdb_render::add_transforms(t);

  using D = DuckDBGenerator;
  t.transforms[exp::SortArray] = method<D, &D::sortarray_sql>();
  t.transforms[exp::StrPosition] = method<D, &D::strposition_sql>();
  t.transforms[exp::Substring] = method<D, &D::substring_sql>();
  t.transforms[exp::TimeFromParts] = method<D, &D::timefromparts_sql>();
  t.transforms[exp::TimestampFromParts] = method<D, &D::timestampfromparts_sql>();
  t.transforms[exp::Length] = method<D, &D::length_sql>();
  t.transforms[exp::RegexpExtract] = method<D, &D::regexpextract_sql>();
  // Shares one method with RegexpExtract, so a change to regexpextract_sql has to work for both
  // node types.
  t.transforms[exp::RegexpExtractAll] = method<D, &D::regexpextract_sql>();
  t.transforms[exp::RegexpReplace] = method<D, &D::regexpreplace_sql>();
  t.transforms[exp::RegexpLike] = method<D, &D::regexplike_sql>();
  t.transforms[exp::ArrayDistinct] = method<D, &D::arraydistinct_sql>();
  t.transforms[exp::ArrayToString] = method<D, &D::arraytostring_sql>();
  t.transforms[exp::Split] = method<D, &D::split_sql>();
  t.transforms[exp::DateTrunc] = method<D, &D::datetrunc_sql>();
  t.transforms[exp::TimestampTrunc] = method<D, &D::timestamptrunc_sql>();
  t.transforms[exp::Round] = method<D, &D::round_sql>();
  t.transforms[exp::JSONExtractScalar] = method<D, &D::jsonextractscalar_sql>();
  t.transforms[exp::BitwiseXor] = method<D, &D::bitwisexor_sql>();
  t.transforms[exp::JarowinklerSimilarity] = method<D, &D::jarowinklersimilarity_sql>();
}

// Passes this class's build_tables as the builder; a derived dialect needs its own version to get
// its own tables.
const GeneratorTables& DuckDBGenerator::class_tables() {
  return kept_tables<GeneratorTables, &DuckDBGenerator::build_tables>();
}

}  // namespace sqlkit
