// Every field of every JSON body in the API description, given a value of the wrong type, is
// answered below 500; a list route's page is at most MAX_PAGE_SIZE records.
#include <gtest/gtest.h>

#include "ostrel/server/api/routers/governance/governance_test_server.hpp"

namespace ostrel::server::api::routers::governance {
namespace {

using testing::GovernanceServer;

constexpr const char* ADMIN_ID = "user-admin-types";

// A plausible value of the property's declared type.
Json plausible(const Json& property) {
  const Json& typed = property.contains("anyOf") ? property["anyOf"][0] : property;
  const std::string type = typed.value("type", std::string("string"));
  if (type == "integer") return 1;
  if (type == "number") return 1.5;
  if (type == "boolean") return true;
  if (type == "array") return Json::array();
  if (type == "object" || typed.contains("$ref")) return Json::object();
  return "x";
}

// The request path with each "{name}" filled in.
std::string filled(std::string path) {
  for (auto open = path.find('{'); open != std::string::npos; open = path.find('{')) {
    path.replace(open, path.find('}', open) - open + 1, "none");
  }
  return path;
}

class WrongTypes : public GovernanceServer {};

TEST_F(WrongTypes, EveryBodyFieldOfAnotherTypeIsAClientError) {
  storage::UserStore& users = storage::get_user_store();
  if (!users.get_user(ADMIN_ID)) {
    users.create_user(ADMIN_ID, "types-admin", "types@example.com", "x", catalog::Role::ADMIN);
  }
  const std::string admin = "Bearer " + auth::core::create_access_token({{"sub", ADMIN_ID}});
  const Json wrong_values[] = {
      Json::array(), Json::object(), Json::parse("9223372036854775808"), -1.5, "",
      true,          nullptr,        Json::array({Json::object()})};

  const Json description = Json::parse(client().Get("/openapi.json")->body);
  const Json& schemas = description["components"]["schemas"];
  int sent = 0;
  for (const auto& [path, operations] : description["paths"].items()) {
    for (const auto& [method, operation] : operations.items()) {
      const Json ref = operation.value(
          Json::json_pointer("/requestBody/content/application~1json/schema/$ref"), Json(nullptr));
      if (!ref.is_string()) continue;
      const std::string name = ref.get<std::string>().substr(ref.get<std::string>().rfind('/') + 1);
      const Json properties = schemas[name].value("properties", Json::object());
      Json base = Json::object();
      for (const auto& [field, property] : properties.items()) base[field] = plausible(property);
      for (const auto& [field, property] : properties.items()) {
        for (const Json& wrong : wrong_values) {
          Json body = base;
          body[field] = wrong;
          httplib::Request req;
          req.method = method == "put" ? "PUT" : method == "delete" ? "DELETE" : "POST";
          req.path = filled(path);
          req.headers = {{"Authorization", admin}};
          req.body = body.dump();
          req.set_header("Content-Type", "application/json");
          const auto res = client().send(req);
          ASSERT_TRUE(res) << req.method << " " << req.path;
          EXPECT_LT(res->status, 500)
              << req.method << " " << path << " " << body.dump() << " -> " << res->body;
          ++sent;
        }
      }
    }
  }
  EXPECT_GT(sent, 100);
}

TEST_F(WrongTypes, AListPageHasAMaximumSize) {
  storage::UserStore& users = storage::get_user_store();
  if (!users.get_user(ADMIN_ID)) {
    users.create_user(ADMIN_ID, "types-admin", "types@example.com", "x", catalog::Role::ADMIN);
  }
  const httplib::Headers admin = {
      {"Authorization", "Bearer " + auth::core::create_access_token({{"sub", ADMIN_ID}})}};
  const char* lists[] = {"/api/v1/teams",
                         "/api/v1/auth/audit-log",
                         "/api/v1/auth/users",
                         "/api/v1/auth/assets",
                         "/api/v1/metadata-snapshots",
                         "/api/v1/pipelines",
                         "/api/v1/pipelines/none/runs",
                         "/api/v1/auth/policies",
                         "/api/v1/datasources",
                         "/api/v1/lineage/snapshots"};
  for (const char* list : lists) {
    for (const char* limit : {"-1", "100000", "1001"}) {
      const auto res = client().Get(std::string(list) + "?limit=" + limit, admin);
      ASSERT_TRUE(res);
      EXPECT_EQ(res->status, 422) << list << " limit " << limit;
    }
    const auto res = client().Get(std::string(list) + "?limit=1000", admin);
    EXPECT_LT(res->status, 300) << list << " " << res->body;
  }
}

}  // namespace
}  // namespace ostrel::server::api::routers::governance
