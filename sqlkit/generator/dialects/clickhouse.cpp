// ClickHouse's generator tables: flags, type names and TRANSFORMS.
#include "sqlkit/generator/dialects/clickhouse.hpp"

#include <string>
#include <utility>

#include "sqlkit/dialect_settings/kept_tables.hpp"
#include "sqlkit/generator/dialects/clickhouse_renderers.hpp"
#include "sqlkit/generator/dialects/common.hpp"
#include "sqlkit/generator/dialects/postgres.hpp"
#include "sqlkit/generator/render_util.hpp"

namespace sqlkit {
namespace {

using dialect_common::renamed;
using G = ClickHouseGenerator;

// The function name is a template parameter, so each instantiation is a plain function of the
// generator and the node, which a transforms entry can hold without any captured state. The
// rendering itself is done by the helper that the Postgres family uses.
template <dialect_common::Name N>
std::string json_segments(Generator& g, Expr* e) {
  return postgres_family::json_extract_segments(g, e, N.view(), false);
}

// Several keys fold into one type, so the source spelling can't be read back from the output: INT
// and MEDIUMINT both give Int32, and DATETIME, SMALLDATETIME and TIMESTAMPTZ give DateTime. The
// keys that map to String are the same names that is_string_type lists in clickhouse_members.cpp.
// A new string type belongs in both places, because datatype_sql answers String from that list
// without asking the base renderer.
void add_type_mapping(GeneratorTables& t) {
  for (const auto& [from, to] : std::initializer_list<std::pair<const char*, const char*>>{
           {"BLOB", "String"},
           {"CHAR", "String"},
           {"LONGBLOB", "String"},
           {"LONGTEXT", "String"},
           {"MEDIUMBLOB", "String"},
           {"MEDIUMTEXT", "String"},
           {"TINYBLOB", "String"},
           {"TINYTEXT", "String"},
           {"TEXT", "String"},
           {"VARBINARY", "String"},
           {"VARCHAR", "String"},
           {"ARRAY", "Array"},
           {"BOOLEAN", "Bool"},
           {"BIGINT", "Int64"},
           {"DATE32", "Date32"},
           {"DATETIME", "DateTime"},
           {"DATETIME2", "DateTime"},
           {"SMALLDATETIME", "DateTime"},
           {"DATETIME64", "DateTime64"},
           {"DECIMAL", "Decimal"},
           {"DECIMAL32", "Decimal32"},
           {"DECIMAL64", "Decimal64"},
           {"DECIMAL128", "Decimal128"},
           {"DECIMAL256", "Decimal256"},
           {"TIMESTAMP", "DateTime"},
           {"TIMESTAMPNTZ", "DateTime"},
           {"TIMESTAMPTZ", "DateTime"},
           {"DOUBLE", "Float64"},
           {"ENUM", "Enum"},
           {"ENUM8", "Enum8"},
           {"ENUM16", "Enum16"},
           {"FIXEDSTRING", "FixedString"},
           {"FLOAT", "Float32"},
           {"INT", "Int32"},
           {"MEDIUMINT", "Int32"},
           {"INT128", "Int128"},
           {"INT256", "Int256"},
           {"LOWCARDINALITY", "LowCardinality"},
           {"MAP", "Map"},
           {"NESTED", "Nested"},
           {"NOTHING", "Nothing"},
           {"SMALLINT", "Int16"},
           {"STRUCT", "Tuple"},
           {"TINYINT", "Int8"},
           {"UBIGINT", "UInt64"},
           {"UINT", "UInt32"},
           {"UINT128", "UInt128"},
           {"UINT256", "UInt256"},
           {"USMALLINT", "UInt16"},
           {"UTINYINT", "UInt8"},
           {"IPV4", "IPv4"},
           {"IPV6", "IPv6"},
           {"POINT", "Point"},
           {"RING", "Ring"},
           {"LINESTRING", "LineString"},
           {"MULTILINESTRING", "MultiLineString"},
           {"POLYGON", "Polygon"},
           {"MULTIPOLYGON", "MultiPolygon"},
           {"AGGREGATEFUNCTION", "AggregateFunction"},
           {"SIMPLEAGGREGATEFUNCTION", "SimpleAggregateFunction"},
           {"DYNAMIC", "Dynamic"},
       }) {
    t.type_mapping.set(from, to);
  }
}

// ClickHouse treats most function names as case-sensitive, so the exact spelling and capitals here
// matter. Nodes that need more than another name get a member function in build_tables instead.
void add_renames(GeneratorTables& t) {
  auto& tr = t.transforms;
  tr[exp::AnyValue] = renamed<"any">;
  // uniq returns an estimate, which suits a node that asks for an approximate distinct count;
  // uniqExact would be the exact and costlier one.
  tr[exp::ApproxDistinct] = renamed<"uniq">;
  tr[exp::ArrayDistinct] = renamed<"arrayDistinct">;
  tr[exp::ArrayConcat] = renamed<"arrayConcat">;
  tr[exp::ArrayContains] = renamed<"has">;
  tr[exp::ArrayReverse] = renamed<"arrayReverse">;
  tr[exp::ArraySlice] = renamed<"arraySlice">;
  tr[exp::ArraySum] = renamed<"arraySum">;
  tr[exp::ArrayMax] = renamed<"arrayMax">;
  tr[exp::ArrayMin] = renamed<"arrayMin">;
  tr[exp::CityHash64] = renamed<"cityHash64">;
  tr[exp::CastToStrType] = renamed<"CAST">;
  tr[exp::CurrentDatabase] = renamed<"CURRENT_DATABASE">;
  tr[exp::CurrentSchemas] = renamed<"CURRENT_SCHEMAS">;
  tr[exp::CountIf] = renamed<"countIf">;
  tr[exp::CosineDistance] = renamed<"cosineDistance">;
  tr[exp::CurrentVersion] = renamed<"VERSION">;
  tr[exp::DateStrToDate] = renamed<"toDate">;
  // arrayJoin is called like a scalar function but emits one row per array element, which is why
  // it can stand for an exploding function.
  tr[exp::Explode] = renamed<"arrayJoin">;
  tr[exp::FarmFingerprint] = renamed<"farmFingerprint64">;
  tr[exp::IsNan] = renamed<"isNaN">;
  tr[exp::Median] = renamed<"median">;
  tr[exp::Nullif] = renamed<"nullIf">;
  // randCanonical gives a float from 0 up to 1, while ClickHouse's own rand gives a 32-bit
  // integer, so the similar name would change the result.
  tr[exp::Rand] = renamed<"randCanonical">;
  tr[exp::StartsWith] = renamed<"startsWith">;
  tr[exp::Struct] = renamed<"tuple">;
  tr[exp::Trunc] = renamed<"trunc">;
  tr[exp::EndsWith] = renamed<"endsWith">;
  tr[exp::EuclideanDistance] = renamed<"L2Distance">;
  tr[exp::Typeof] = renamed<"toTypeName">;
  // ClickHouse's MD5 returns the 16 raw bytes and not hex text, which matches a digest node.
  tr[exp::MD5Digest] = renamed<"MD5">;
  tr[exp::SHA] = renamed<"SHA1">;
  tr[exp::SHA1Digest] = renamed<"SHA1">;
  // The sample forms divide by n - 1: for the values 2 and 4, varSamp gives 2, where varPop would
  // give 1.
  tr[exp::Variance] = renamed<"varSamp">;
  tr[exp::Stddev] = renamed<"stddevSamp">;
  tr[exp::Chr] = renamed<"CHAR">;
  tr[exp::ParseDatetime] = renamed<"parseDateTime">;
  // Both extraction nodes share one renderer, so they come out alike, as text from
  // JSONExtractString.
  tr[exp::JSONExtract] = json_segments<"JSONExtractString">;
  tr[exp::JSONExtractScalar] = json_segments<"JSONExtractString">;
}

}  // namespace

// The base fills the tables first, and the ClickHouse values are then written over them. Calling
// the base later would put its defaults back over these settings.
void ClickHouseGenerator::build_tables(GeneratorTables& t) {
  Generator::build_tables(t);
  t.select_kinds = {};
  t.try_supported = false;
  t.supports_uescape = false;
  t.supports_decode_case = false;
  t.query_hints = false;
  // STRUCT is mapped to Tuple, whose element types ClickHouse writes in parentheses, as in
  // Tuple(Int32, String).
  t.struct_delimiter = {"(", ")"};
  t.nvl2_supported = false;
  t.tablesample_requires_parens = false;
  t.tablesample_size_is_rows = false;
  t.tablesample_keywords = "SAMPLE";
  t.last_day_supports_date_part = false;
  t.can_implement_array_any = true;
  t.supports_to_number = false;
  t.join_hints = false;
  t.table_hints = false;
  t.groupings_sep = "";
  t.set_op_modifiers = false;
  t.array_size_name = "LENGTH";
  t.wrap_derived_values = false;
  // Subscripts among these parts are rendered by jsonpathsubscript_sql, which shifts integer
  // indexes to ClickHouse's counting from 1.
  t.supported_json_path_parts = {exp::JSONPathKey, exp::JSONPathRoot, exp::JSONPathSubscript};

  // Order matters for a node type that is set more than once: an assignment to the same transforms
  // key replaces the earlier one, so the member functions registered at the end of this function
  // win over the renames and the shared renderers.
  add_type_mapping(t);
  add_renames(t);
  clickhouse_renderers::add_transforms(t);

  t.properties_location[exp::DefinerProperty] = PropertyLocation::POST_SCHEMA;
  // createable_sql picks up the POST_NAME properties and prints them between the object's name and
  // its column list, as in CREATE TABLE t ON CLUSTER c (...). Moving one to another location takes
  // it out of that path.
  t.properties_location[exp::OnCluster] = PropertyLocation::POST_NAME;
  t.properties_location[exp::PartitionedByProperty] = PropertyLocation::POST_SCHEMA;
  t.properties_location[exp::ToTableProperty] = PropertyLocation::POST_NAME;
  t.properties_location[exp::UuidProperty] = PropertyLocation::POST_NAME;
  t.properties_location[exp::VolatileProperty] = PropertyLocation::UNSUPPORTED;

  // These members are not overrides of base methods, so a transforms entry is what connects each
  // to its node type. A new one needs its own line here as well as a declaration in the class.
  t.transforms[exp::GroupConcat] = method<G, &G::groupconcat_sql>();
  t.transforms[exp::StrToDate] = method<G, &G::strtodate_sql>();
  t.transforms[exp::RegexpILike] = method<G, &G::regexpilike_sql>();
  t.transforms[exp::PartitionId] = method<G, &G::partitionid_sql>();
  t.transforms[exp::ReplacePartition] = method<G, &G::replacepartition_sql>();
  t.transforms[exp::ProjectionDef] = method<G, &G::projectiondef_sql>();
  t.transforms[exp::NestedJSONSelect] = method<G, &G::nestedjsonselect_sql>();
  t.transforms[exp::TimestampTrunc] = method<G, &G::timestamptrunc_sql>();
  // Both truncation nodes use one member, so a change to timestamptrunc_sql affects date
  // truncation too.
  t.transforms[exp::DateTrunc] = method<G, &G::timestamptrunc_sql>();
}

// The result is a reference that tables() passes on, so the tables must outlive this call. The
// builder is a template argument of kept_tables, which ties the stored tables to this class's
// build_tables.
const GeneratorTables& ClickHouseGenerator::class_tables() {
  return kept_tables<GeneratorTables, &ClickHouseGenerator::build_tables>();
}

}  // namespace sqlkit
