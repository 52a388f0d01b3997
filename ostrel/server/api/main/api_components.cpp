/*
 * Builds one JSON object of component schemas, keyed by record name, in steps that add to each
 * other. First each record gets a schema, read off the record itself or off a sample of its
 * fields; then `items`, `describe` and `nullable` fill in what an empty or null value cannot show.
 * The later steps find their target by record and field name, and indexing creates a key that is
 * not there, so a misspelled name gives a stray property and no error. `build_app` passes the
 * result to the documentation routes.
 */
#include "ostrel/server/api/main/api_components.hpp"

#include <string>

#include "ostrel/catalog/models/asset_type.hpp"
#include "ostrel/catalog/models/core_assets.hpp"
#include "ostrel/catalog/models/data_source_type.hpp"
#include "ostrel/catalog/models/permission.hpp"
#include "ostrel/catalog/models/role.hpp"
#include "ostrel/catalog/models/user_status.hpp"
#include "ostrel/lineage/analysis/analysis.hpp"
#include "ostrel/server/api/routers/metadata/metadata.hpp"
#include "ostrel/server/api/routing/record_schema.hpp"
#include "ostrel/server/api/schemas/analysis.hpp"
#include "ostrel/server/api/schemas/assets.hpp"
#include "ostrel/server/api/schemas/data_sources.hpp"
#include "ostrel/server/api/schemas/glossary.hpp"
#include "ostrel/server/api/schemas/pipelines.hpp"
#include "ostrel/server/api/schemas/teams.hpp"
#include "ostrel/server/auth/models/models.hpp"

namespace ostrel::server::api::main {
namespace {

namespace auth_models = auth::models;
using routing::missing_fields;
using routing::object_schema;
using routing::record_schema;

// `name` is the key in `out` as well as the name given to the schema, and `ref` must use the same
// spelling to point at it.
template <class Record>
void add(Json& out, const char* name) {
  out[name] = record_schema<Record>(name);
}

// A record with no JSON value of its own (a request never written out, the analysis result
// written as text only): its fields as a sample of values.
template <class Record>
void add_sample(Json& out, const char* name, const Json& sample) {
  // The callback runs the record's own parser and drops the result, so which fields count as
  // missing comes from `from_json` and not from a second list kept here.
  out[name] = object_schema(name, sample,
                            missing_fields([](const Json& input) { Record::from_json(input); }));
}

// The fields of an analysis result, read off the text written for an empty graph.
Json analysis_result_sample() {
  std::string text;
  // The writer hands over its output in pieces, so they are gathered into one text before parsing.
  // With an empty graph the lists come out empty; their item types are set later through `items`.
  lineage::analysis::write_result(lineage::LineageGraph{},
                                  {.sink = [&text](std::string_view piece) { text += piece; }});
  return Json::parse(text);
}

// For "NodeOut" this gives {"$ref": "#/components/schemas/NodeOut"}. Nothing here checks that the
// component exists, so its name must also be added in `api_components`.
Json ref(const char* component) {
  return {{"$ref", std::string("#/components/schemas/") + component}};
}

// A list field of a record whose default is empty, so its items cannot be read off the sample.
void items(Json& out, const char* record, const char* field, Json item) {
  // Sets only the `items` key; what the schema already says of the field stays.
  out[record]["properties"][field]["items"] = std::move(item);
}

// What a record's default cannot show of a field: its choices, its shape when it defaults to
// null, its bounds. The documentation page makes its examples from these.
template <class Enum>
Json one_of() {
  // The choices are read from the enum, so a new member shows up in the schema without a change
  // here.
  Json out = Json::array();
  for (const Enum member : lineage::values<Enum>())
    out.push_back(std::string(lineage::to_string(member)));
  return {{"type", "string"}, {"enum", out}};
}

Json text() { return {{"type", "string"}}; }
Json text_of_at_least(std::size_t length) { return {{"type", "string"}, {"minLength", length}}; }
Json email() { return {{"type", "string"}, {"format", "email"}}; }
// Nests with the helpers above: `list_of(text())` gives {"type": "array", "items": {"type":
// "string"}}.
Json list_of(Json item) { return {{"type", "array"}, {"items", std::move(item)}}; }

void describe(Json& out, const char* record, const char* field, const Json& schema) {
  Json& property = out[record]["properties"][field];
  // Merges key by key: a key in `schema` replaces the one of that name, and the property's other
  // keys stay.
  property.update(schema);
}

// A field that defaults to null.
void nullable(Json& out, const char* record, const char* field, const Json& schema) {
  // For `port` this gives anyOf [{"type": "integer"}, {"type": "null"}], set beside the keys the
  // property already has.
  Json& property = out[record]["properties"][field];
  property["anyOf"] = Json::array({schema, {{"type", "null"}}});
}

// Which helper fits depends on the field's sample: `describe` refines a field whose value already
// shows a type, `nullable` supplies the type that a null leaves open. Both edit schemas in place,
// so this has to run after every `add`, which assigns a record's schema whole and would wipe these
// details out.
void describe_fields(Json& out) {
  using auth_models::PASSWORD_MIN_LENGTH;
  using auth_models::USERNAME_MIN_LENGTH;
  // Shared by create and update, so both show the same bounds, and these come from the constants
  // of the auth models.
  const Json username = {{"type", "string"},
                         {"minLength", USERNAME_MIN_LENGTH},
                         {"maxLength", auth_models::USERNAME_MAX_LENGTH}};
  describe(out, "UserCreate", "username", username);
  describe(out, "UserCreate", "email", email());
  describe(out, "UserCreate", "password", text_of_at_least(PASSWORD_MIN_LENGTH));
  describe(out, "UserCreate", "role", one_of<catalog::Role>());
  nullable(out, "UserUpdate", "username", username);
  nullable(out, "UserUpdate", "email", email());
  nullable(out, "UserUpdate", "password", text_of_at_least(PASSWORD_MIN_LENGTH));
  nullable(out, "UserUpdate", "role", one_of<catalog::Role>());
  nullable(out, "UserUpdate", "status", one_of<catalog::UserStatus>());
  nullable(out, "UserUpdate", "avatar_url", text());
  nullable(out, "UserUpdate", "custom_permissions", list_of(one_of<catalog::Permission>()));
  // The same minimum as for creating and updating a user, so the three password fields agree in
  // the documentation.
  describe(out, "PasswordResetRequest", "new_password", text_of_at_least(PASSWORD_MIN_LENGTH));
  describe(out, "DataAsset", "type", one_of<catalog::AssetType>());
  describe(out, "SetAssetPermissionRequest", "permissions", list_of(one_of<catalog::Permission>()));
  describe(out, "DataSourceCreate", "type", one_of<catalog::DataSourceType>());
  describe(out, "TestConnectionRequest", "type", one_of<catalog::DataSourceType>());
  // The fields that are plain text or null share a loop; `port` and `connection_params` have types
  // of their own and follow it.
  for (const char* field : {"name", "host", "database", "username", "password"}) {
    nullable(out, "DataSourceUpdate", field, text());
  }
  nullable(out, "DataSourceUpdate", "port", {{"type", "integer"}});
  nullable(out, "DataSourceUpdate", "connection_params", {{"type", "object"}});
  for (const char* field : {"name", "description", "schedule"}) {
    nullable(out, "PipelineUpdate", field, text());
  }
  nullable(out, "PipelineUpdate", "config", {{"type", "object"}});
  // These must equal the property keys exactly, `parentId` with its capital included, or a second
  // property would appear beside the real one.
  for (const char* field : {"name", "description", "fqn", "icon", "tag", "parentId"}) {
    nullable(out, "GlossaryTermUpdate", field, text());
  }
  nullable(out, "GlossaryTermUpdate", "synonyms", list_of(text()));
  nullable(out, "GlossaryTermUpdate", "examples", list_of(text()));
  // `overwrite_conflicts` needs no entry, since its sample value false already shows a boolean.
  for (const char* field : {"dialect", "default_database", "default_schema"}) {
    nullable(out, "ImportOptions", field, text());
  }
  nullable(out, "ImportOptions", "selected_assets", list_of(text()));
}

}  // namespace

Json api_components() {
  Json out = Json::object();
  add<schemas::AnalyzeRequest>(out, "AnalyzeRequest");
  add<schemas::TableSchemaInput>(out, "TableSchemaInput");
  add<schemas::ColumnMetaInput>(out, "ColumnMetaInput");
  // The sample comes from the analysis writer itself, so a field added to its output for an empty
  // graph reaches the schema without an edit here.
  add_sample<schemas::AnalyzeResponse>(out, "AnalyzeResponse", analysis_result_sample());
  add<schemas::NodeOut>(out, "NodeOut");
  add<schemas::EdgeOut>(out, "EdgeOut");
  add<schemas::RelationOut>(out, "RelationOut");
  add<schemas::WarningOut>(out, "WarningOut");
  add<schemas::TreeNodeOut>(out, "TreeNodeOut");
  add<schemas::DialectsResponse>(out, "DialectsResponse");
  add<schemas::DialectInfo>(out, "DialectInfo");
  add<schemas::ProjectListResponse>(out, "ProjectListResponse");
  add<schemas::ProjectAnalysesResponse>(out, "ProjectAnalysesResponse");
  add<schemas::AnalysisSummaryOut>(out, "AnalysisSummaryOut");
  add<schemas::LineageQueryResponse>(out, "LineageQueryResponse");
  add<schemas::AssetOut>(out, "AssetOut");
  add<catalog::DataAsset>(out, "DataAsset");
  add<schemas::SetAssetOwnerRequest>(out, "SetAssetOwnerRequest");
  add<schemas::TransferOwnershipRequest>(out, "TransferOwnershipRequest");
  add<schemas::SetAssetPermissionRequest>(out, "SetAssetPermissionRequest");
  add<schemas::DataSourceOut>(out, "DataSourceOut");
  add<schemas::DataSourceCreate>(out, "DataSourceCreate");
  add<schemas::DataSourceUpdate>(out, "DataSourceUpdate");
  add<schemas::TestConnectionRequest>(out, "TestConnectionRequest");
  add<schemas::TestConnectionResponse>(out, "TestConnectionResponse");
  add<schemas::FileUploadResponse>(out, "FileUploadResponse");
  add<schemas::GlossaryTermOut>(out, "GlossaryTermOut");
  add<schemas::GlossaryTermCreate>(out, "GlossaryTermCreate");
  add<schemas::GlossaryTermUpdate>(out, "GlossaryTermUpdate");
  add<schemas::GlossaryAssetRelateRequest>(out, "GlossaryAssetRelateRequest");
  add<schemas::GlossaryFavoriteRequest>(out, "GlossaryFavoriteRequest");
  add<schemas::GlossaryStatsOut>(out, "GlossaryStatsOut");
  add<schemas::PipelineTemplateOut>(out, "PipelineTemplateOut");
  add<schemas::PipelineOut>(out, "PipelineOut");
  add<schemas::PipelineCreate>(out, "PipelineCreate");
  add<schemas::PipelineUpdate>(out, "PipelineUpdate");
  add<schemas::PipelineRunOut>(out, "PipelineRunOut");
  add<schemas::TeamOut>(out, "TeamOut");
  add<schemas::TeamMemberOut>(out, "TeamMemberOut");
  add<schemas::TeamCreate>(out, "TeamCreate");
  add<schemas::TeamUpdate>(out, "TeamUpdate");
  add<schemas::TeamMemberAdd>(out, "TeamMemberAdd");
  add<schemas::TeamMemberUpdate>(out, "TeamMemberUpdate");
  add<schemas::TeamAssetAssignRequest>(out, "TeamAssetAssignRequest");
  add<auth_models::UserResponse>(out, "UserResponse");
  add<auth_models::Token>(out, "Token");
  add<auth_models::AuditLogResponse>(out, "AuditLogResponse");
  // The keys of a sample become the properties, so a field added to one of these records has to be
  // added to its sample as well.
  add_sample<auth_models::LoginRequest>(out, "LoginRequest", {{"username", ""}, {"password", ""}});
  add_sample<auth_models::PasswordResetRequest>(out, "PasswordResetRequest",
                                                {{"new_password", ""}});
  // The sample shows `role` as a plain string; `describe_fields` adds the list of roles to it.
  add_sample<auth_models::UserCreate>(
      out, "UserCreate", {{"username", ""}, {"email", ""}, {"password", ""}, {"role", "viewer"}});
  // Null tells nothing about a type, so each of these seven fields has its own `nullable` call in
  // `describe_fields`. A new field here needs one too.
  add_sample<auth_models::UserUpdate>(out, "UserUpdate",
                                      {{"username", nullptr},
                                       {"email", nullptr},
                                       {"password", nullptr},
                                       {"role", nullptr},
                                       {"status", nullptr},
                                       {"avatar_url", nullptr},
                                       {"custom_permissions", nullptr}});
  // The four null fields get their types in `describe_fields`.
  add_sample<routers::metadata::ImportOptions>(out, "ImportOptions",
                                               {{"dialect", nullptr},
                                                {"default_database", nullptr},
                                                {"default_schema", nullptr},
                                                {"selected_assets", nullptr},
                                                {"overwrite_conflicts", false}});

  // What "Try it out" sends: a small script with lineage, in a dialect of its own.
  out["AnalyzeRequest"]["example"] = {{"sql", "INSERT INTO t2 (a, b) SELECT x, y + 1 FROM t1"},
                                      {"dialect", "mysql"}};
  // Table name or qualified name to its schema, or null.
  Json& table_schemas = out["AnalyzeRequest"]["properties"]["table_schemas"];
  // The keys are table names that cannot be listed beforehand, so `additionalProperties` describes
  // the values instead of `properties` naming each key.
  table_schemas["anyOf"] =
      Json::array({{{"type", "object"}, {"additionalProperties", ref("TableSchemaInput")}},
                   {{"type", "null"}}});
  // From here on, each list whose sample is empty gets its item type. The records named first must
  // already be in `out`, since `add` would replace an entry made earlier.
  items(out, "TableSchemaInput", "columns", ref("ColumnMetaInput"));
  items(out, "AnalyzeResponse", "nodes", ref("NodeOut"));
  items(out, "AnalyzeResponse", "edges", ref("EdgeOut"));
  items(out, "AnalyzeResponse", "relations", ref("RelationOut"));
  items(out, "AnalyzeResponse", "warnings", ref("WarningOut"));
  items(out, "AnalyzeResponse", "metadata_tree", ref("TreeNodeOut"));
  // A tree node refers to itself by name, which describes a tree of any depth without writing the
  // schema out again at each level.
  items(out, "TreeNodeOut", "children", ref("TreeNodeOut"));
  items(out, "DialectsResponse", "dialects", ref("DialectInfo"));
  items(out, "DialectInfo", "aliases", {{"type", "string"}});
  items(out, "ProjectListResponse", "projects", {{"type", "string"}});
  items(out, "ProjectAnalysesResponse", "analyses", ref("AnalysisSummaryOut"));
  items(out, "LineageQueryResponse", "nodes", ref("NodeOut"));
  // Comes last, when every record it refines is in place.
  describe_fields(out);
  return out;
}

}  // namespace ostrel::server::api::main
