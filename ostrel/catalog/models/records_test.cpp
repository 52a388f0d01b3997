/*
 * Checks catalog records from the outside: JSON goes in through from_json, and either the dump or
 * the list of failed fields comes out. Most of it is one parameterized test fed by a table of
 * cases, where a record's name selects its reader and the expected failures decide which branch
 * runs. Separate tests cover what a partial comparison of dumps can't show, such as key order,
 * exact round trips, defaults made per record and asset classes. The shared JSON fragments have no
 * braces, so cases can append fields to them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "ostrel/catalog.hpp"
#include "ostrel/catalog/models/models.hpp"
#include "ostrel/util/errors.hpp"

namespace ostrel::catalog {
namespace {

using Reader = std::function<Json(const Json&)>;

// Hides the record type behind a plain Json-to-Json function, which lets one map serve every case.
// A ValidationError from from_json passes straight through to the test, and the dump is reached
// only when reading succeeds.
template <class R>
Json dump_of(const Json& input) {
  return R::from_json(input).to_json();
}

// Looks up a reader by the text in Case::record. A record used in a new case needs an entry here
// first, since the test's at() throws std::out_of_range for an unknown name.
const std::map<std::string, Reader>& readers() {
  static const std::map<std::string, Reader> table{
      {"DataSource", dump_of<DataSource>},
      {"DataAsset", dump_of<DataAsset>},
      {"Schema", dump_of<Schema>},
      {"TableAsset", dump_of<TableAsset>},
      {"ViewAsset", dump_of<ViewAsset>},
      {"StoredProcedureAsset", dump_of<StoredProcedureAsset>},
      {"FunctionAsset", dump_of<FunctionAsset>},
      {"PackageAsset", dump_of<PackageAsset>},
      {"TriggerAsset", dump_of<TriggerAsset>},
      {"SequenceAsset", dump_of<SequenceAsset>},
      {"IndexAsset", dump_of<IndexAsset>},
      {"ConstraintAsset", dump_of<ConstraintAsset>},
      {"PartitionAsset", dump_of<PartitionAsset>},
      {"UserDefinedTypeAsset", dump_of<UserDefinedTypeAsset>},
      {"User", dump_of<User>},
      {"AssetPermission", dump_of<AssetPermission>},
      {"AuditLog", dump_of<AuditLog>},
      {"Team", dump_of<Team>},
      {"TeamMember", dump_of<TeamMember>},
  };
  return table;
}

// One row of the table. A row with failed_fields expects reading to fail, and its expected_dump is
// then ignored; a row without them expects success and needs an expected_dump that parses as JSON.
struct Case {
  std::string record;
  std::string input;
  // Either the fields the dump must hold with these values, or the fields named by the failure.
  std::string expected_dump = "";
  // Compared as a whole list, so it has to name every failure in the order reported. Paths are
  // dotted, with list positions counted from 0, as in columns.1.fqn. A failure of the input as a
  // whole has an empty path, as in the case that passes a list where a mapping belongs.
  std::vector<std::string> failed_fields = {};

  // GoogleTest finds this through argument-dependent lookup and uses it to show the parameter, so
  // a failing case prints its record and input instead of raw bytes.
  friend void PrintTo(const Case& c, std::ostream* out) { *out << c.record << " " << c.input; }
};

// The fields that asset inputs share. It leaves out type on purpose of the cases: some records
// demand one and others fill it in, so each case states it where it matters.
constexpr const char* ASSET = R"("id": "a1", "name": "n", "fqn": "db.s.n")";
// The rest has to begin with a comma or be empty. For example, passing , "type": "table" gives
// {"id": "a1", "name": "n", "fqn": "db.s.n", "type": "table"}.
std::string asset(const std::string& rest) { return std::string("{") + ASSET + rest + "}"; }

class RecordCaseTest : public ::testing::TestWithParam<Case> {};

// Runs one row of the table, taking the failure branch or the dump branch according to
// failed_fields.
TEST_P(RecordCaseTest, DumpsOrNamesTheFailedFields) {
  const Case& c = GetParam();
  const Json input = Json::parse(c.input);
  // Binding a reference is fine here, because the map is a function-local static that outlives the
  // test.
  const Reader& read = readers().at(c.record);
  if (!c.failed_fields.empty()) {
    try {
      // Only the exception matters, so the returned dump is dropped. An exception of another type
      // is not caught below and makes GoogleTest fail the case.
      read(input);
      // Reached only when the input was wrongly accepted. FAIL() records a fatal failure and
      // returns from the test body.
      FAIL() << c.record << " accepted " << c.input;
    } catch (const ValidationError& error) {
      // Gathers just the paths, in the order the error holds them; the messages are not compared,
      // so their wording can change freely.
      std::vector<std::string> named;
      for (const FieldError& e : error.errors()) named.push_back(e.field);
      EXPECT_EQ(named, c.failed_fields) << c.input;
    }
    // Failure rows have no dump to compare, so parsing expected_dump has to be skipped.
    return;
  }
  const Json dump = read(input);
  const Json expected = Json::parse(c.expected_dump);
  // Walks the expected keys only, so further keys in the dump go unnoticed at the top level.
  // Nested values are compared whole: a case that expects columns has to spell out every field of
  // each column, defaults included.
  for (const auto& [key, value] : expected.items()) {
    // A missing key ends the case before it is indexed below, whereas a wrong value only records a
    // failure and lets the remaining keys be checked.
    ASSERT_TRUE(dump.contains(key)) << key;
    EXPECT_EQ(dump[key], value) << c.record << "." << key;
  }
}

// A valid data source except for its type. One case appends a second "port" holding the text
// "5432"; it expects port to fail although the number 5432 comes first, so it counts on the later
// duplicate being the one kept.
const std::string SOURCE = R"("id": "s", "name": "n", "host": "h", "port": 5432, "database": "d")";

// Reading doesn't stop at the first bad field, which is why several rows list more than one path.
// They follow field-table order, not input order: with a bad created_at written before a bad tag,
// the row still expects tags.1 and then created_at. Enumerations match by exact value text, so
// "PRIMARY KEY" passes where "PRIMARY_KEY" fails. A key that is absent and one that is null are
// also distinct: AuditLog accepts a null user_id but reports a missing one.
INSTANTIATE_TEST_SUITE_P(
    Families, RecordCaseTest,
    ::testing::Values(
        // Data sources: enumerations by value text only.
        Case{"DataSource", "{" + SOURCE + R"(, "type": "postgres"})",
             R"({"type": "postgres", "status": "unknown", "version": 1, "username": null,
                 "connection_params": {}, "last_connected_at": null})"},
        Case{"DataSource", "{" + SOURCE + R"(, "type": "postgresql"})", "", {"type"}},
        Case{"DataSource", "{" + SOURCE + R"(, "type": "POSTGRESQL"})", "", {"type"}},
        Case{"DataSource",
             R"({"id": "s", "name": "n", "type": "mysql", "host": "h",
                               "database": "d"})",
             "",
             {"port"}},
        Case{"DataSource", "{" + SOURCE + R"(, "type": "mysql", "port": "5432"})", "", {"port"}},
        // Core assets: the alias and the name both fill schema_name; type stays required.
        Case{"TableAsset", asset(R"(, "type": "table", "database": "d", "schema": "s")"),
             R"({"schema_name": "s", "table_type": "BASE TABLE", "columns": [],
                 "row_count": null})"},
        Case{"TableAsset", asset(R"(, "type": "table", "database": "d", "schema_name": "s")"),
             R"({"schema_name": "s"})"},
        Case{"Schema", asset(R"(, "type": "schema", "database": "d")"), R"({"schema_name": ""})"},
        Case{"TableAsset", asset(R"(, "database": "d")"), "", {"type"}},
        Case{"TableAsset", asset(R"(, "type": "table")"), "", {"database"}},
        Case{"TableAsset",
             asset(R"(, "type": "table", "database": "d",
                      "columns": [{"id": "c", "type": "column", "name": "c", "fqn": "f",
                                   "table_fqn": "t"}, {"id": "c2", "type": "column"}])"),
             "",
             {"columns.0.data_type", "columns.1.name", "columns.1.fqn", "columns.1.table_fqn",
              "columns.1.data_type"}},
        Case{"TableAsset", asset(R"(, "type": "table", "database": "d",
                      "columns": [{"id": "c", "type": "column", "name": "c", "fqn": "f",
                                   "table_fqn": "t", "data_type": "INT",
                                   "created_at": "2024-01-01T00:00:00+00:00",
                                   "updated_at": "2024-01-01T00:00:00"}])"),
             R"({"columns": [{"id": "c", "type": "column", "name": "c", "fqn": "f",
                 "description": null, "owner_id": null, "tags": [], "custom_properties": {},
                 "created_at": "2024-01-01T00:00:00+00:00",
                 "updated_at": "2024-01-01T00:00:00+00:00", "version": 1, "table_fqn": "t",
                 "data_type": "INT", "is_nullable": true, "default_value": null,
                 "is_primary_key": false, "is_foreign_key": false, "foreign_key_to": null}]})"},
        Case{"DataAsset", asset(R"(, "type": "dashboard", "created_at": "2024-01-02 03:04:05",
                                   "updated_at": "2024-01-02T03:04:05.000007Z")"),
             R"({"created_at": "2024-01-02T03:04:05+00:00",
                 "updated_at": "2024-01-02T03:04:05.000007+00:00"})"},
        Case{"DataAsset",
             asset(R"(, "type": "dashboard", "created_at": "yesterday",
                                   "tags": ["a", 1])"),
             "",
             {"tags.1", "created_at"}},
        Case{"DataAsset", asset(R"(, "type": "DASHBOARD")"), "", {"type"}},
        // Views and routines: a redeclared type has a default but accepts any member.
        Case{"ViewAsset", asset(R"(, "database": "d")"), "", {"type"}},
        Case{"StoredProcedureAsset", asset(R"(, "database": "d")"),
             R"({"type": "procedure", "routine_type": "PROCEDURE", "language": "SQL"})"},
        Case{"FunctionAsset", asset(R"(, "database": "d", "type": "table",
                                       "parameters": [{"name": "p", "data_type": "INT",
                                                       "mode": "INOUT"}])"),
             R"({"type": "table", "routine_type": "FUNCTION",
                 "parameters": [{"name": "p", "data_type": "INT", "mode": "INOUT",
                                 "default_value": null, "ordinal": 0}]})"},
        Case{"FunctionAsset",
             asset(R"(, "database": "d", "parameters": [{"name": "p", "mode": "in"}])"),
             "",
             {"parameters.0.data_type", "parameters.0.mode"}},
        Case{"PackageAsset",
             asset(R"(, "database": "d", "procedures": [{"id": "p", "name": "p", "fqn": "f",
                                                          "database": "d"}])"),
             R"({"type": "package", "is_valid": true})"},
        // Triggers and sequences.
        Case{"TriggerAsset", asset(R"(, "database": "d", "timing": "INSTEAD OF",
                                      "events": ["INSERT", "DROP"])"),
             R"({"type": "trigger", "timing": "INSTEAD OF", "events": ["INSERT", "DROP"],
                 "update_columns": []})"},
        Case{"TriggerAsset",
             asset(R"(, "database": "d", "timing": "INSTEAD_OF",
                                      "events": ["insert"])"),
             "",
             {"timing", "events.0"}},
        Case{"TriggerAsset", asset(R"(, "database": "d", "timing": "AFTER", "events": [])"),
             R"({"events": []})"},
        Case{"TriggerAsset", asset(R"(, "database": "d")"), "", {"timing", "events"}},
        Case{"SequenceAsset", asset(R"(, "database": "d",
                                       "max_value": "9999999999999999999999999999",
                                       "min_value": -9223372036854775808)"),
             R"({"max_value": "9999999999999999999999999999", "min_value": -9223372036854775808,
                 "start_value": 1, "increment_by": 1, "cache_size": null})"},
        Case{"SequenceAsset",
             asset(R"(, "database": "d",
                                       "max_value": "99999999999999999999999999999")"),
             "",
             {"max_value"}},
        Case{
            "SequenceAsset", asset(R"(, "database": "d", "last_value": 1e30)"), "", {"last_value"}},
        // Indexes and constraints: enumeration values with blanks.
        Case{"ConstraintAsset", asset(R"(, "database": "d", "constraint_type": "PRIMARY KEY",
                                         "foreign_key_ref": {"ref_table": "t"})"),
             R"({"constraint_type": "PRIMARY KEY", "type": "constraint",
                 "foreign_key_ref": {"ref_database": "", "ref_schema": "", "ref_table": "t",
                   "ref_columns": [], "ref_table_fqn": "", "on_update": "NO ACTION",
                   "on_delete": "NO ACTION", "deferrable": false, "deferred": false,
                   "is_self_referential": false, "relationship_cardinality": "ONE_TO_MANY"}})"},
        Case{"ConstraintAsset",
             asset(R"(, "database": "d", "constraint_type": "PRIMARY_KEY",
                                         "foreign_key_ref": {"ref_columns": "c"})"),
             "",
             {"constraint_type", "foreign_key_ref.ref_columns"}},
        Case{"ConstraintAsset", asset(R"(, "database": "d", "constraint_type": "CHECK",
                                         "foreign_key_ref": null)"),
             R"({"foreign_key_ref": null})"},
        Case{"IndexAsset", asset(R"(, "database": "d", "type": "table",
                                    "columns": [{"name": "c", "is_descending": true}])"),
             R"({"type": "table", "index_type": "BTREE", "statistics": {},
                 "columns": [{"name": "c", "ordinal": 0, "is_descending": true,
                              "expression": ""}]})"},
        // Partitions and user-defined types.
        Case{"PartitionAsset", asset(R"(, "database": "d", "partition_type": "INTERVAL",
                                        "list_values": ["1", "2"])"),
             R"({"type": "partition", "partition_position": 0, "list_values": ["1", "2"]})"},
        Case{"PartitionAsset", asset(R"(, "database": "d")"), "", {"partition_type"}},
        Case{"UserDefinedTypeAsset",
             asset(R"(, "database": "d", "udt_type": "ENUM",
                      "enum_values": [{"name": "a"}], "attributes": [{"name": "x"}])"),
             "",
             {"attributes.0.data_type"}},
        // Users, audit entries, teams.
        Case{"User", R"({"id": "u", "username": "x", "email": "not an address"})",
             R"({"role": "viewer", "status": "active", "version": 1, "custom_permissions": [],
                 "hashed_password": null, "last_login_at": null})"},
        Case{"User",
             R"({"id": "u", "username": "x", "email": "e", "role": "owner",
                        "custom_permissions": ["asset:read", "asset:fly"]})",
             "",
             {"role", "custom_permissions.1"}},
        Case{"AuditLog", R"({"id": "l", "action": "login"})", "", {"user_id"}},
        Case{"AuditLog", R"({"id": "l", "action": "login", "user_id": null})",
             R"({"user_id": null, "details": {}})"},
        Case{"AssetPermission",
             R"({"id": "p", "user_id": "u", "asset_fqn": "f",
                                   "asset_type": "view"})",
             "",
             {"permissions"}},
        Case{"AssetPermission", R"({"id": "p", "user_id": "u", "asset_fqn": "f",
                                   "asset_type": "view", "permissions": []})",
             R"({"is_deny": false, "permissions": []})"},
        Case{"Team", R"({"id": "t", "name": "n", "owner_id": "o"})",
             R"({"description": "", "icon": "\ud83d\udc65", "color": "#3b82f6"})"},
        Case{"Team", R"({"id": "t", "name": "n"})", "", {"owner_id"}},
        Case{"TeamMember", R"({"team_id": "t", "user_id": "u"})", R"({"role": "member"})"},
        Case{"TeamMember", R"({"team_id": "t", "user_id": "u", "role": "viewer"})", "", {"role"}},
        Case{"User", R"(["not", "a", "mapping"])", "", {""}}));

// Returns the keys in iteration order. The order tests below depend on Json objects keeping
// insertion order, since dump_record inserts keys in field-table order; a key-sorted object would
// make them fail.
std::vector<std::string> keys_of(const Json& dump) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : dump.items()) keys.push_back(key);
  return keys;
}

// Guards the rule that redeclaring type relaxes the inherited entry in place and does not append a
// second one. The input leaves type out, so the constructor's default has to fill it.
TEST(RecordOrder, RedeclaredFieldsKeepTheirInheritedPlace) {
  const Json dump =
      StoredProcedureAsset::from_json(Json::parse(asset(R"(, "database": "d")"))).to_json();
  // The expected order starts with the base's names, taken from the code so that a new DataAsset
  // field needs no edit here. The routine's and procedure's own names follow by hand.
  std::vector<std::string> expected = data_asset_field_names();
  for (const char* own : {"database", "schema_name", "routine_type", "definition", "source_code",
                          "parameters", "return_type", "is_deterministic", "sql_data_access",
                          "security_type", "language", "is_valid"}) {
    expected.push_back(own);
  }
  // Covers the complete list, so adding, removing or moving a field of StoredProcedureAsset or of
  // its routine base means changing the names above.
  EXPECT_EQ(keys_of(dump), expected);
  // States the point directly: type stays second, right after id, and has not moved to the end.
  EXPECT_EQ(keys_of(dump)[1], "type");
}

// Checks that each level of inheritance adds its fields behind those of its base.
TEST(RecordOrder, ViewAppendsItsFieldsAfterTheTable) {
  const Json dump =
      ViewAsset::from_json(Json::parse(asset(R"(, "type": "view", "database": "d")"))).to_json();
  const std::vector<std::string> keys = keys_of(dump);
  // The last four keys are the view's own. The iterator arithmetic needs at least that many keys
  // in the dump.
  const std::vector<std::string> tail(keys.end() - 4, keys.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"view_definition", "is_updatable", "check_option",
                                            "is_with_read_only"}));
  // The key just before those four has to be the table's last field. With 20 keys, for instance,
  // the tail would cover positions 16 to 19 and this would look at 15.
  EXPECT_EQ(keys[keys.size() - 5], "ddl");
}

// Sequence limits can exceed 64 bits, so they have to survive reading and dumping without being
// rounded.
TEST(SequenceValues, TwentyEightDigitsRoundTripExactly) {
  // Two values have 28 digits, one of each sign. The third is 9223372036854775808, one more than
  // the largest signed 64-bit integer, where a detour through std::int64_t would show.
  for (const char* text :
       {"9999999999999999999999999999", "-9999999999999999999999999999", "9223372036854775808"}) {
    // The digits are put in quotes so that they arrive as text; a JSON number of this size could
    // lose digits while being parsed.
    const Json input =
        Json::parse(asset(R"(, "database": "d", "max_value": ")" + std::string(text) + "\""));
    const SequenceAsset first = SequenceAsset::from_json(input);
    // Reads the first record's own dump, which proves that to_json writes a form that from_json
    // takes back.
    const SequenceAsset second = SequenceAsset::from_json(first.to_json());
    // Has to hold before the optional is dereferenced below, so a lost value ends the test here.
    ASSERT_TRUE(second.max_value.has_value());
    // Comparing the text catches a changed digit that both records might share, which the
    // comparison of the two values alone would miss.
    EXPECT_EQ(second.max_value->to_string(), text);
    EXPECT_EQ(second.max_value, first.max_value);
  }
}

// Two records read from the same input must not share their default containers. The field table is
// shared between reads but holds only accessors, while the values live in a record constructed
// anew for each read.
TEST(RecordDefaults, ListsAndMappingsAreFreshPerRecord) {
  const Json input = Json::parse(asset(R"(, "type": "table", "database": "d")"));
  TableAsset one = TableAsset::from_json(input);
  const TableAsset two = TableAsset::from_json(input);
  // Changes only the first record, after both exist, so anything shared would become visible in
  // the second.
  one.tags.push_back("x");
  one.custom_properties["k"] = 1;
  EXPECT_TRUE(two.tags.empty());
  EXPECT_TRUE(two.custom_properties.empty());
}

// The input gives no times, so created_at and updated_at keep the defaults set while the record is
// constructed. Defaults computed once and reused could lie earlier than the first clock reading
// and break the chain.
TEST(RecordDefaults, NowIsReadAtConstruction) {
  const auto before = timeutil::utc_now();
  const User user = User::from_json(Json::parse(R"({"id": "u", "username": "x", "email": "e"})"));
  const auto after = timeutil::utc_now();
  // The three comparisons allow equality, because neighbouring clock readings may return the same
  // instant.
  EXPECT_LE(before, user.created_at);
  EXPECT_LE(user.created_at, user.updated_at);
  EXPECT_LE(user.updated_at, after);
}

// Asks for an asset's class through the base pointer, independent of the type value it carries.
TEST(AssetClasses, AskForATableOrDescendant) {
  std::vector<std::unique_ptr<DataAsset>> assets;
  assets.push_back(std::make_unique<ViewAsset>());
  assets.push_back(std::make_unique<MaterializedViewAsset>());
  assets.push_back(std::make_unique<StoredProcedureAsset>());
  assets.push_back(std::make_unique<DataAsset>());
  std::vector<bool> tables;
  // The answers keep the order of assets. Both view classes count as tables by descent; the
  // procedure belongs to another branch, and a plain DataAsset is an ancestor of the table class,
  // which doesn't count.
  for (const auto& a : assets) tables.push_back(derives_from(a->asset_class(), AssetClass::TABLE));
  EXPECT_EQ(tables, (std::vector<bool>{true, true, false, false}));
  EXPECT_TRUE(derives_from(AssetClass::FUNCTION, AssetClass::ROUTINE));
  // The relation reaches up to the root class, so any asset class tested against DATA_ASSET by
  // this path is expected to match, as here for a user-defined type.
  EXPECT_TRUE(derives_from(AssetClass::USER_DEFINED_TYPE, AssetClass::DATA_ASSET));
  // Dumping through the base pointer gives the typed record's fields.
  EXPECT_TRUE(assets[0]->to_json().contains("view_definition"));
}

// Pins the published version and the ends of the public name list, so a version bump or a new
// first or last name has to be repeated here. DataSource is expected to stay out of the list even
// though it is a readable record.
TEST(CatalogPackage, VersionAndPublicNames) {
  EXPECT_EQ(VERSION, "0.10.0");
  EXPECT_EQ(PUBLIC_NAMES.front(), "AssetType");
  EXPECT_EQ(PUBLIC_NAMES.back(), "user_has_all_permissions");
  EXPECT_EQ(std::count(PUBLIC_NAMES.begin(), PUBLIC_NAMES.end(), "DataSource"), 0);
}

}  // namespace
}  // namespace ostrel::catalog
