#include "ostrel/server/api/main/api_components.hpp"

#include <string>

#include "ostrel/catalog/models/core_assets.hpp"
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

template <class Record>
void add(Json& out, const char* name) {
  out[name] = record_schema<Record>(name);
}

// A request record that is never written out: its fields as a sample of values.
template <class Record>
void add_request(Json& out, const char* name, const Json& sample) {
  out[name] = object_schema(name, sample,
                            missing_fields([](const Json& input) { Record::from_json(input); }));
}

}  // namespace

Json api_components() {
  Json out = Json::object();
  add<schemas::AnalyzeRequest>(out, "AnalyzeRequest");
  add<schemas::TableSchemaInput>(out, "TableSchemaInput");
  add<schemas::ColumnMetaInput>(out, "ColumnMetaInput");
  add<schemas::AnalyzeResponse>(out, "AnalyzeResponse");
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
  add_request<auth_models::LoginRequest>(out, "LoginRequest", {{"username", ""}, {"password", ""}});
  add_request<auth_models::PasswordResetRequest>(out, "PasswordResetRequest",
                                                 {{"new_password", ""}});
  add_request<auth_models::UserCreate>(
      out, "UserCreate", {{"username", ""}, {"email", ""}, {"password", ""}, {"role", "viewer"}});
  add_request<auth_models::UserUpdate>(out, "UserUpdate",
                                       {{"username", nullptr},
                                        {"email", nullptr},
                                        {"password", nullptr},
                                        {"role", nullptr},
                                        {"status", nullptr},
                                        {"avatar_url", nullptr},
                                        {"custom_permissions", nullptr}});
  add_request<routers::metadata::ImportOptions>(out, "ImportOptions",
                                                {{"dialect", nullptr},
                                                 {"default_database", nullptr},
                                                 {"default_schema", nullptr},
                                                 {"selected_assets", nullptr},
                                                 {"overwrite_conflicts", false}});
  return out;
}

}  // namespace ostrel::server::api::main
