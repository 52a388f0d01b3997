/*
 * Builds the table of facts that the API schema gives for its operations: who may call each, its
 * body, query parameters, reply and the statuses it answers itself. Small helpers make the access
 * texts and the parameters; an Entry wraps one OperationDoc and fills it through chained calls.
 * operation_docs writes the table as Entry values, then drops the wrapper and returns the plain
 * docs in the same order. The code only describes: nothing here reads a request or checks a right,
 * so a change to a route has to be matched in its entry.
 */
#include "ostrel/server/api/main/operation_docs.hpp"

#include <string>
#include <utility>

namespace ostrel::server::api::main {
namespace {

using routing::BodyKind;
using routing::OperationDoc;
using routing::QueryParameter;
using routing::ReplyKind;

// Who may call an operation; every one but the open ones needs a bearer token.
const std::string SIGNED_IN = "a signed-in user";
const std::string ADMIN = "a signed-in user with the role admin";
// with_permission("user:read") gives "a signed-in user with the permission user:read". The name is
// put in as written; nothing here checks that such a permission exists.
std::string with_permission(const std::string& permission) {
  return "a signed-in user with the permission " + permission;
}
// Built from SIGNED_IN, so it has to stand below it: these strings are initialised from top to
// bottom, and one moved above SIGNED_IN would read a string not yet constructed. For the same
// reason operation_docs must not be called from another file's static initialiser, which may run
// before them.
const std::string ASSET_READER = SIGNED_IN + "; asset:read on the asset";
// Leaves the right unnamed, because the entries add it behind: the PUT on an asset appends
// "(asset:update)", the DELETE "(asset:delete)".
const std::string ASSET_OWNER =
    SIGNED_IN + "; the asset's owner, an admin, or a grant of the right on the asset";
// For what an admin of the team may do as well as its owner. Deleting the team and changing a
// member's role are left to the owner, so those two entries spell out their own text.
const std::string TEAM_OWNER = SIGNED_IN + "; the team's owner or an admin of it";

QueryParameter text(std::string name) { return {.name = std::move(name)}; }
// The second argument picks this overload: text("direction") names no default, while
// text("direction", "upstream") documents upstream as the value used when the parameter is left
// out.
QueryParameter text(std::string name, std::string fallback) {
  return {.name = std::move(name), .default_value = std::move(fallback)};
}
// Sets no default, since a parameter the caller has to send has nothing to fall back on. The
// schema test fills in just the query parameters marked required.
QueryParameter required(std::string name) { return {.name = std::move(name), .required = true}; }
// The fallback is passed on as an int, not as text, to agree with the type named beside it.
// Designated initialisers must follow the order in which QueryParameter declares its members, so a
// further one has to go in at its declared place.
QueryParameter integer(std::string name, int fallback) {
  return {.name = std::move(name), .type = "integer", .default_value = fallback};
}
QueryParameter boolean(std::string name, bool fallback) {
  return {.name = std::move(name), .type = "boolean", .default_value = fallback};
}
// The manifest route reads these by its asset type; without one it answers "... is required".
const std::string MANIFEST_SCHEMA = "Required when asset_type is schema.";
// For asset_type column this text and MANIFEST_COLUMN both apply, so table and column are needed;
// for view it is table, for schema the schema. Because the need depends on another parameter,
// these three are made with text() and not with required(), which would demand them on each call.
const std::string MANIFEST_TABLE =
    "Required when asset_type is table, view, materialized_view or column.";
const std::string MANIFEST_COLUMN = "Required when asset_type is column.";

// Takes the parameter by value, so it can wrap another helper's result and leave the name, type
// and default set there as they are.
QueryParameter described(QueryParameter parameter, std::string description) {
  parameter.description = std::move(description);
  return parameter;
}

// One operation, said step by step: Entry("GET", path, access).query({...}).data("Record").
struct Entry {
  // Public because operation_docs moves it out when the chain is done. Fields that no call sets
  // keep the defaults of OperationDoc, as the body does in an entry without body(), form() or
  // upload().
  OperationDoc doc;
  // All three texts are mandatory, so an entry cannot pass over who may call it; an open operation
  // gives an empty access. Five entries do so: the analysis, the dialects, both logins and the
  // health check, the same five that the schema test expects to have an empty security list.
  Entry(std::string method, std::string path, std::string access)
      : doc{.method = std::move(method), .path = std::move(path), .access = std::move(access)} {}
  // Like the other setters it returns this same Entry, not a copy, so calls can be chained on the
  // temporary that the constructor made. The table copies the Entry before that temporary ends
  // with its full expression; a reference kept in a local variable would dangle.
  Entry& name(std::string value) {
    doc.name = std::move(value);
    return *this;
  }
  // A JSON body; an empty schema name: any object.
  Entry& body(std::string schema) {
    // body(), form() and upload() write the same field, so an entry takes one of them. Were two
    // called, the last would win, but a schema name set here would stay behind.
    doc.body = BodyKind::JSON;
    doc.body_schema = std::move(schema);
    return *this;
  }
  Entry& form() {
    doc.body = BodyKind::FORM;
    return *this;
  }
  Entry& upload() {
    doc.body = BodyKind::MULTIPART;
    return *this;
  }
  // Replaces the list and does not add to it: a second query() on an entry would drop the
  // parameters of the first. Filters and paging are therefore joined with plus() beforehand.
  Entry& query(std::vector<QueryParameter> parameters) {
    doc.query = std::move(parameters);
    return *this;
  }
  // The reply is the envelope; `schema` names its data's record, empty when of open shape.
  Entry& data(std::string schema) {
    doc.reply = ReplyKind::ENVELOPE;
    doc.reply_schema = std::move(schema);
    return *this;
  }
  // The reply is the envelope with a list of `schema` records ("str": of texts) as its data.
  Entry& list(std::string schema) {
    // Goes through data() for the envelope and the record name, then raises the flag that makes it
    // a list. Neither data() nor plain() lowers that flag, so a call to one of them after list()
    // would still leave the reply marked as a list.
    data(std::move(schema));
    doc.reply_list = true;
    return *this;
  }
  // HTTP statuses the handler answers with a detail of its own.
  Entry& answers(std::vector<int> statuses) {
    // Replaces the list, as query() does, so the statuses of an operation go into one call, as in
    // answers({400, 404}).
    doc.errors = std::move(statuses);
    return *this;
  }
  // The reply is the record itself.
  Entry& plain(std::string schema) {
    // Used by the operations outside /api/v1: the analysis, the dialects, the projects and the
    // health check. Those under /api/v1 use data() or list() instead, so a new route there should
    // keep to the envelope.
    doc.reply = ReplyKind::PLAIN;
    doc.reply_schema = std::move(schema);
    return *this;
  }
};

// The paging pair of the list routes, which differ in the default size: page(100) gives skip=0 and
// limit=100, page(50) the same with limit=50. Activity and tasks write out their own pair, as they
// name limit before skip.
std::vector<QueryParameter> page(int limit) {
  return {integer("skip", 0), integer("limit", limit)};
}

// Extends its own copy of the first list, so the order given is kept: plus({text("search")},
// page(100)) yields search, skip, limit.
std::vector<QueryParameter> plus(std::vector<QueryParameter> first,
                                 const std::vector<QueryParameter>& rest) {
  first.insert(first.end(), rest.begin(), rest.end());
  return first;
}

}  // namespace

// Builds the table anew on each call, so the caller owns the result and may change it. Paths are
// templates: a part such as {user_id} stays in the text as it is. Method and path together name an
// operation, which is why GET and POST on one path have an entry each.
std::vector<OperationDoc> operation_docs() {
  const std::string auth = "/api/v1/auth";
  const std::string sources = "/api/v1/datasources";
  const std::string metadata = "/api/v1/metadata";
  const std::string glossary = "/api/v1/glossary";
  const std::string teams = "/api/v1/teams";
  const std::string snapshots = "/api/v1/metadata-snapshots";
  const std::string lineage = "/api/v1/lineage";
  const std::string tasks = "/api/v1/tasks";
  // Lies under the auth prefix, although the policies have a router of their own and their entries
  // stand further down, beside tasks and data quality.
  const std::string policies = "/api/v1/auth/policies";
  // Also the right for pipelines: creating, changing, deleting and running one asks for
  // asset:update, as do changing, deleting, testing and syncing a stored data source. asset:create
  // below is for a new source, an upload and the test of a connection given in the body.
  const std::string change = with_permission("asset:update");
  const std::string create = with_permission("asset:create");
  // Two things are easy to miss when adding to the table. DELETE on a team's assets carries a JSON
  // body, as the POST on the same path does. An entry without name(), such as those of the
  // glossary and the tasks, leaves the doc's name at its default.
  std::vector<Entry> entries = {
      // The analysis and the saved projects.
      Entry("POST", "/api/analyze", "")
          .body("AnalyzeRequest")
          .plain("AnalyzeResponse")
          .answers({503}),
      Entry("GET", "/api/analyze/analysis/{analysis_id}", SIGNED_IN)
          .query({text("db_path")})
          .plain("AnalyzeResponse")
          .answers({400, 404}),
      Entry("GET", "/api/dialects", "").plain("DialectsResponse"),
      Entry("GET", "/api/projects", SIGNED_IN)
          .query({required("db_path")})
          .plain("ProjectListResponse")
          .answers({400}),
      Entry("GET", "/api/projects/{project}/analyses", SIGNED_IN)
          .query({required("db_path")})
          .plain("ProjectAnalysesResponse")
          .answers({400}),
      Entry("GET", "/api/projects/{project}/lineage", SIGNED_IN)
          .query({required("fqn"), text("direction", "upstream"), integer("depth", -1),
                  required("db_path")})
          .plain("LineageQueryResponse")
          .answers({400}),
      // Accounts, roles, assets and their rights.
      Entry("POST", auth + "/login", "").name("login").form().data("Token").answers({429, 503}),
      Entry("POST", auth + "/login/json", "")
          .name("login_json")
          .body("LoginRequest")
          .data("Token")
          .answers({429, 503}),
      Entry("GET", auth + "/me", SIGNED_IN).name("get_current_user_info").data("UserResponse"),
      Entry("GET", auth + "/me/favorites", SIGNED_IN).name("get_favorites").list("str"),
      Entry("POST", auth + "/me/favorites/{fqn}", SIGNED_IN).name("add_favorite").data(""),
      Entry("DELETE", auth + "/me/favorites/{fqn}", SIGNED_IN).name("remove_favorite").data(""),
      Entry("GET", auth + "/users", with_permission("user:read"))
          .name("list_all_users")
          .query(plus({text("role"), text("status"), text("search")}, page(100)))
          .list("UserResponse"),
      Entry("GET", auth + "/users/{user_id}", with_permission("user:read"))
          .name("get_user_by_id")
          .data("UserResponse"),
      Entry("POST", auth + "/users", with_permission("user:create"))
          .name("create_new_user")
          .body("UserCreate")
          .data("UserResponse"),
      Entry("PUT", auth + "/users/{user_id}", with_permission("user:update"))
          .name("update_existing_user")
          .body("UserUpdate")
          .data("UserResponse"),
      Entry("DELETE", auth + "/users/{user_id}", with_permission("user:delete"))
          .name("delete_existing_user")
          .data(""),
      Entry("POST", auth + "/users/{user_id}/reset-password", with_permission("user:update"))
          .name("reset_user_password")
          .body("PasswordResetRequest")
          .data(""),
      Entry("POST", auth + "/users/{user_id}/enable", with_permission("user:update"))
          .name("enable_user")
          .data(""),
      Entry("POST", auth + "/users/{user_id}/disable", with_permission("user:update"))
          .name("disable_user")
          .data(""),
      Entry("GET", auth + "/audit-log", ADMIN)
          .name("list_audit_logs")
          .query(plus({text("user_id"), text("action"), text("resource_type")}, page(100)))
          .list("AuditLogResponse"),
      Entry("GET", auth + "/roles", SIGNED_IN).name("list_roles").list("str"),
      Entry("GET", auth + "/permissions", SIGNED_IN).name("list_permissions").list("str"),
      Entry("GET", auth + "/roles/{role}/permissions", SIGNED_IN)
          .name("get_role_permissions")
          .list("str"),
      Entry("GET", auth + "/assets", SIGNED_IN + "; lists the assets it may read")
          .name("list_assets")
          .query(plus({text("asset_type"), text("owner_id"), text("search")}, page(100)))
          .list("AssetOut"),
      Entry("GET", auth + "/assets/{asset_fqn}", ASSET_READER).name("get_asset").data("AssetOut"),
      Entry("POST", auth + "/assets", SIGNED_IN + "; an admin to make another user the owner")
          .name("create_asset")
          .body("DataAsset")
          .data("AssetOut"),
      Entry("PUT", auth + "/assets/{asset_fqn}", ASSET_OWNER + " (asset:update)")
          .name("update_asset")
          .body("DataAsset")
          .data("AssetOut"),
      Entry("DELETE", auth + "/assets/{asset_fqn}", ASSET_OWNER + " (asset:delete)")
          .name("delete_asset")
          .data(""),
      Entry("POST", auth + "/assets/{asset_fqn}/owner",
            SIGNED_IN + "; the asset's owner or an admin")
          .name("set_asset_owner")
          .body("SetAssetOwnerRequest")
          .data("AssetOut"),
      Entry("POST", auth + "/assets/{asset_fqn}/transfer-ownership",
            SIGNED_IN + "; the asset's current owner")
          .name("transfer_asset_ownership")
          .body("TransferOwnershipRequest")
          .data("AssetOut"),
      Entry("POST", auth + "/assets/{asset_fqn}/permissions",
            SIGNED_IN + "; the asset's owner or an admin")
          .name("set_asset_permissions")
          .query({required("user_id")})
          .body("SetAssetPermissionRequest")
          .data(""),
      // Data sources and their harvest.
      Entry("GET", sources, SIGNED_IN)
          .name("list_datasources")
          .query(plus({text("search")}, page(100)))
          .list("DataSourceOut"),
      Entry("GET", sources + "/{id}", SIGNED_IN).name("get_datasource").data("DataSourceOut"),
      Entry("POST", sources, create)
          .name("create_datasource")
          .body("DataSourceCreate")
          .data("DataSourceOut"),
      Entry("PUT", sources + "/{id}", change)
          .name("update_datasource")
          .body("DataSourceUpdate")
          .data("DataSourceOut"),
      Entry("DELETE", sources + "/{id}", change).name("delete_datasource").data(""),
      Entry("POST", sources + "/test", create)
          .name("test_connection")
          .body("TestConnectionRequest")
          .data("TestConnectionResponse"),
      Entry("POST", sources + "/{id}/test", change)
          .name("test_datasource_connection")
          .data("TestConnectionResponse"),
      Entry("POST", sources + "/{id}/sync", change)
          .name("sync_datasource")
          .query({boolean("background", false)})
          .data(""),
      Entry("POST", sources + "/upload", create)
          .name("upload_database_file")
          .upload()
          .data("FileUploadResponse"),
      Entry("POST", metadata + "/extract/upload", SIGNED_IN)
          .name("upload_metadata_file")
          .upload()
          .data("")
          .answers({400}),
      Entry("POST", metadata + "/extract/preview", SIGNED_IN)
          .name("preview_metadata_extraction")
          .body("ImportOptions")
          .data("")
          .answers({400, 404, 503}),
      Entry("POST", metadata + "/extract",
            SIGNED_IN + "; overwriting a stored asset needs asset:update on it")
          .name("extract_and_import_metadata")
          .body("ImportOptions")
          .data("")
          .answers({400, 404, 503}),
      Entry("GET", "/api/v1/pipeline-templates", SIGNED_IN)
          .name("list_templates")
          .list("PipelineTemplateOut"),
      Entry("GET", "/api/v1/pipelines", SIGNED_IN)
          .name("list_pipelines")
          .query(plus({text("status"), text("search")}, page(100)))
          .list("PipelineOut"),
      Entry("GET", "/api/v1/pipelines/{id}", SIGNED_IN).name("get_pipeline").data("PipelineOut"),
      Entry("POST", "/api/v1/pipelines", change)
          .name("create_pipeline")
          .body("PipelineCreate")
          .data("PipelineOut"),
      Entry("PUT", "/api/v1/pipelines/{id}", change)
          .name("update_pipeline")
          .body("PipelineUpdate")
          .data("PipelineOut"),
      Entry("DELETE", "/api/v1/pipelines/{id}", change).name("delete_pipeline").data(""),
      Entry("GET", "/api/v1/pipelines/{id}/runs", SIGNED_IN)
          .name("list_pipeline_runs")
          .query(page(50))
          .list("PipelineRunOut"),
      Entry("POST", "/api/v1/pipelines/{id}/run", change)
          .name("run_pipeline")
          .data("PipelineRunOut"),
      // The glossary.
      Entry("GET", glossary, SIGNED_IN).list("GlossaryTermOut"),
      Entry("GET", glossary + "/{term_id}", SIGNED_IN).data("GlossaryTermOut"),
      Entry("POST", glossary, SIGNED_IN).body("GlossaryTermCreate").data("GlossaryTermOut"),
      Entry("PUT", glossary + "/{term_id}", SIGNED_IN)
          .body("GlossaryTermUpdate")
          .data("GlossaryTermOut"),
      Entry("DELETE", glossary + "/{term_id}", SIGNED_IN).data(""),
      Entry("GET", glossary + "/{term_id}/assets", SIGNED_IN).list("str"),
      Entry("PUT", glossary + "/{term_id}/assets", SIGNED_IN)
          .body("GlossaryAssetRelateRequest")
          .list("str"),
      Entry("GET", glossary + "/favorites/my", SIGNED_IN).list("str"),
      Entry("POST", glossary + "/favorites", SIGNED_IN).body("GlossaryFavoriteRequest").list("str"),
      Entry("DELETE", glossary + "/favorites/{term_id}", SIGNED_IN).list("str"),
      Entry("GET", glossary + "/stats/summary", SIGNED_IN).data("GlossaryStatsOut"),
      Entry("GET", "/api/v1/dashboard/stats", SIGNED_IN).data(""),
      // Teams.
      Entry("GET", teams, SIGNED_IN)
          .name("list_teams")
          .query(plus({text("search")}, page(100)))
          .list("TeamOut"),
      Entry("GET", teams + "/my", SIGNED_IN).name("list_my_teams").list("TeamOut"),
      Entry("GET", teams + "/{team_id}", SIGNED_IN).name("get_team").data("TeamOut"),
      Entry("POST", teams, SIGNED_IN).name("create_team").body("TeamCreate").data("TeamOut"),
      Entry("PUT", teams + "/{team_id}", TEAM_OWNER)
          .name("update_team")
          .body("TeamUpdate")
          .data("TeamOut"),
      Entry("DELETE", teams + "/{team_id}", SIGNED_IN + "; the team's owner")
          .name("delete_team")
          .data(""),
      Entry("GET", teams + "/{team_id}/members", SIGNED_IN)
          .name("list_members")
          .list("TeamMemberOut"),
      Entry("POST", teams + "/{team_id}/members", TEAM_OWNER)
          .name("add_member")
          .body("TeamMemberAdd")
          .data("TeamMemberOut"),
      Entry("PUT", teams + "/{team_id}/members/{user_id}", SIGNED_IN + "; the team's owner")
          .name("update_member_role")
          .body("TeamMemberUpdate")
          .data("TeamMemberOut"),
      Entry("DELETE", teams + "/{team_id}/members/{user_id}", TEAM_OWNER)
          .name("remove_member")
          .data(""),
      Entry("GET", teams + "/{team_id}/assets", SIGNED_IN).name("list_team_assets").list("str"),
      Entry("POST", teams + "/{team_id}/assets", TEAM_OWNER)
          .name("assign_team_assets")
          .body("TeamAssetAssignRequest")
          .data("TeamOut"),
      Entry("DELETE", teams + "/{team_id}/assets", TEAM_OWNER)
          .name("unassign_team_assets")
          .body("TeamAssetAssignRequest")
          .data("TeamOut"),
      // Metadata snapshots and the catalog's lineage.
      Entry("GET", snapshots, SIGNED_IN)
          .name("list_snapshots")
          .query(plus({text("datasource_id"), text("pipeline_id")}, page(50)))
          .data(""),
      Entry("GET", snapshots + "/{snapshot_id}", SIGNED_IN).name("get_snapshot").data(""),
      Entry("GET", snapshots + "/{snapshot_id}/diff/{other_id}", SIGNED_IN)
          .name("get_snapshot_diff")
          .data(""),
      Entry("POST", snapshots, SIGNED_IN)
          .name("create_snapshot")
          .query({text("pipeline_id"), text("pipeline_run_id"), text("datasource_id"),
                  text("summary", "")})
          .data("")
          .answers({429}),
      Entry("GET", lineage + "/snapshots", SIGNED_IN)
          .query(plus({text("datasource_id"), text("pipeline_id")}, page(50)))
          .data(""),
      Entry("GET", lineage + "/snapshots/{snapshot_id}", SIGNED_IN).data(""),
      Entry("GET", lineage + "/manifest", SIGNED_IN)
          .query({required("datasource_id"), required("asset_type"),
                  described(text("schema"), MANIFEST_SCHEMA),
                  described(text("table"), MANIFEST_TABLE),
                  described(text("column"), MANIFEST_COLUMN), text("direction", "both"),
                  integer("depth", -1), text("project")})
          .data("")
          .answers({400}),
      Entry("GET", lineage + "/{fqn}", SIGNED_IN)
          .query({text("asset_type", ""), text("direction", "both"), integer("depth", -1),
                  text("project")})
          .data("")
          .answers({400}),
      // Activity, tasks, insights, feeds, policies and quality.
      Entry("GET", "/api/v1/activity", SIGNED_IN)
          .query({integer("limit", 50), integer("skip", 0), text("asset_type"), text("asset_fqn")})
          .data(""),
      Entry("GET", tasks, SIGNED_IN)
          .query({text("status"), integer("limit", 100), integer("skip", 0)})
          .data(""),
      Entry("POST", tasks, SIGNED_IN).body("").data(""),
      Entry("GET", tasks + "/{task_id}", SIGNED_IN).data("").answers({404}),
      Entry("PUT", tasks + "/{task_id}", SIGNED_IN).body("").data("").answers({404}),
      Entry("DELETE", tasks + "/{task_id}", SIGNED_IN).data("").answers({404}),
      Entry("GET", "/api/v1/insights/overview", SIGNED_IN).data(""),
      Entry("GET", "/api/v1/insights/popular", SIGNED_IN).query({integer("limit", 10)}).data(""),
      Entry("GET", "/api/v1/insights/users", SIGNED_IN).query({integer("limit", 10)}).data(""),
      Entry("GET", "/api/v1/feeds", SIGNED_IN).query({integer("limit", 50)}).data(""),
      Entry("GET", "/api/v1/subscriptions", SIGNED_IN).data(""),
      Entry("POST", "/api/v1/subscriptions", SIGNED_IN).body("").data(""),
      Entry("DELETE", "/api/v1/subscriptions/{asset_fqn}", SIGNED_IN).data(""),
      Entry("GET", policies, SIGNED_IN)
          .query(plus({text("policy_type", ""), text("status", "")}, page(100)))
          .data(""),
      Entry("GET", policies + "/{policy_id}", SIGNED_IN).data(""),
      Entry("POST", policies, SIGNED_IN).body("").data(""),
      Entry("PUT", policies + "/{policy_id}", SIGNED_IN).body("").data(""),
      Entry("DELETE", policies + "/{policy_id}", SIGNED_IN).data(""),
      Entry("GET", policies + "/{policy_id}/assets", SIGNED_IN).data(""),
      Entry("POST", policies + "/{policy_id}/check/{asset_fqn}", SIGNED_IN).data(""),
      Entry("GET", "/api/v1/data-quality/overview", SIGNED_IN).data(""),
      Entry("GET", "/api/health", "").plain(""),
  };
  std::vector<OperationDoc> out;
  out.reserve(entries.size());
  // Taken by non-const reference, because with a const one the move would turn into a copy of each
  // doc's strings and lists. The emptied entries go away with the vector when the function
  // returns.
  for (Entry& entry : entries) out.push_back(std::move(entry.doc));
  return out;
}

}  // namespace ostrel::server::api::main
