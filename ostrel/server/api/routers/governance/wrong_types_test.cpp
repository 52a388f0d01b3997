// Every field of every JSON body in the API description, given a value of the wrong type, is
// answered below 500; every list route's page is 0 to MAX_PAGE_SIZE records; stored choices
// take only their values.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "ostrel/server/api/routers/governance/governance_test_server.hpp"
#include "ostrel/server/api/routers/route_support.hpp"

namespace ostrel::server::api::routers::governance {
namespace {

using testing::GovernanceServer;

// Tests that act as an administrator look this id up first and create the user only when it is
// absent, so they can run in any order, alone or after one another against the same user store.
constexpr const char* ADMIN_ID = "user-admin-types";

// A plausible value of the property's declared type.
Json plausible(const Json& property) {
  // For an "anyOf" the first alternative decides: [{"type": "integer"}, {"type": "null"}] gives 1.
  // A property that names no type counts as a string.
  const Json& typed = property.contains("anyOf") ? property["anyOf"][0] : property;
  const std::string type = typed.value("type", std::string("string"));
  if (type == "integer") return 1;
  if (type == "number") return 1.5;
  if (type == "boolean") return true;
  if (type == "array") return Json::array();
  // A "$ref" carries no "type", so it arrives here as "string" and has to be caught before the
  // fallback below.
  if (type == "object" || typed.contains("$ref")) return Json::object();
  return "x";
}

// The request path with each "{name}" filled in.
std::string filled(std::string path) {
  // Each pass replaces the first slot left. In "/pipelines/{id}/runs" the braces are at 11 and 14,
  // so 14 - 11 + 1 = 4 characters become "none"; as that holds no brace, the loop ends.
  for (auto open = path.find('{'); open != std::string::npos; open = path.find('{')) {
    path.replace(open, path.find('}', open) - open + 1, "none");
  }
  return path;
}

class WrongTypes : public GovernanceServer {};

// The served description drives the test, so a route or field added to it is covered without a
// change here. One field at a time gets a wrong value while the others stay plausible, so an
// earlier complaint about another field is less likely to hide the handling of this one.
TEST_F(WrongTypes, EveryBodyFieldOfAnotherTypeIsAClientError) {
  storage::UserStore& users = storage::get_user_store();
  if (!users.get_user(ADMIN_ID)) {
    users.create_user(ADMIN_ID, "types-admin", "types@example.com", "x", catalog::Role::ADMIN);
  }
  const std::string admin = "Bearer " + auth::core::create_access_token({{"sub", ADMIN_ID}});
  // The parsed number is one more than a signed 64-bit integer holds. Some entries do suit some
  // fields, such as true for a boolean or "" for a string, which is why the check below asks for a
  // status under 500 and not for a refusal.
  const Json wrong_values[] = {
      Json::array(), Json::object(), Json::parse("9223372036854775808"), -1.5, "",
      true,          nullptr,        Json::array({Json::object()})};

  const Json description = Json::parse(client().Get("/openapi.json")->body);
  const Json& schemas = description["components"]["schemas"];
  int sent = 0;
  for (const auto& [path, operations] : description["paths"].items()) {
    for (const auto& [method, operation] : operations.items()) {
      // "~1" is how a JSON pointer writes the slash in "application/json". An operation without a
      // JSON body, or with a schema written inline, yields null and is skipped.
      const Json ref = operation.value(
          Json::json_pointer("/requestBody/content/application~1json/schema/$ref"), Json(nullptr));
      if (!ref.is_string()) continue;
      // Keeps what follows the last slash: "#/components/schemas/Team" becomes "Team", the key to
      // look up in the schemas.
      const std::string name = ref.get<std::string>().substr(ref.get<std::string>().rfind('/') + 1);
      const Json properties = schemas[name].value("properties", Json::object());
      Json base = Json::object();
      for (const auto& [field, property] : properties.items()) base[field] = plausible(property);
      for (const auto& [field, property] : properties.items()) {
        for (const Json& wrong : wrong_values) {
          Json body = base;
          body[field] = wrong;
          httplib::Request req;
          // The description writes its methods in lower case, while a request carries them in
          // upper case.
          req.method = method == "put" ? "PUT" : method == "delete" ? "DELETE" : "POST";
          req.path = filled(path);
          req.headers = {{"Authorization", admin}};
          req.body = body.dump();
          req.set_header("Content-Type", "application/json");
          const auto res = client().send(req);
          ASSERT_TRUE(res) << req.method << " " << req.path;
          // A 404 for the "none" in a path passes too; what may not happen is that a wrong type
          // surfaces as a server error.
          EXPECT_LT(res->status, 500)
              << req.method << " " << path << " " << body.dump() << " -> " << res->body;
          ++sent;
        }
      }
    }
  }
  // Without a floor, a description that listed no bodies would pass with nothing sent. Each field
  // costs eight requests, so 13 fields (104 requests) are the fewest that clear it.
  EXPECT_GT(sent, 100);
}

// A text over the bound is refused on every route whose body is stored, in any field, nested
// or not; only the analysis, whose SQL has a budget of its own, takes long texts.
TEST_F(WrongTypes, EveryStoredTextIsBoundedAlike) {
  storage::UserStore& users = storage::get_user_store();
  if (!users.get_user(ADMIN_ID)) {
    users.create_user(ADMIN_ID, "types-admin", "types@example.com", "x", catalog::Role::ADMIN);
  }
  const std::string admin = "Bearer " + auth::core::create_access_token({{"sub", ADMIN_ID}});
  // One byte over the bound, the shortest text that has to be refused.
  const std::string long_text(routers::max_text_field_bytes() + 1, 'x');
  const Json description = Json::parse(client().Get("/openapi.json")->body);
  const Json& schemas = description["components"]["schemas"];
  const auto send = [&](const std::string& method, const std::string& path, const Json& body) {
    httplib::Request req;
    req.method = method;
    req.path = path;
    req.headers = {{"Authorization", admin}};
    req.body = body.dump();
    req.set_header("Content-Type", "application/json");
    return client().send(req);
  };
  int sent = 0;
  for (const auto& [path, operations] : description["paths"].items()) {
    for (const auto& [method, operation] : operations.items()) {
      const Json ref = operation.value(
          Json::json_pointer("/requestBody/content/application~1json/schema/$ref"), Json(nullptr));
      if (!ref.is_string() || path == "/api/analyze") continue;
      const std::string name = ref.get<std::string>().substr(ref.get<std::string>().rfind('/') + 1);
      const Json properties = schemas[name].value("properties", Json::object());
      for (const auto& [field, property] : properties.items()) {
        // The body is rebuilt for each field, so exactly one text in it is too long.
        Json body = Json::object();
        for (const auto& [other, declared] : properties.items()) body[other] = plausible(declared);
        // An array field carries the text as its element, which checks that the bound reaches
        // inside arrays. Number and boolean fields get the text as well.
        body[field] = plausible(property).is_array() ? Json::array({long_text}) : Json(long_text);
        const std::string verb = method == "put" ? "PUT" : method == "delete" ? "DELETE" : "POST";
        // Some routes read a query value before the body: give every one that.
        const auto res = send(verb, filled(path) + "?user_id=none", body);
        ASSERT_TRUE(res) << verb << " " << path;
        // 413 is expected even where the field is declared a number or the path names "none", so
        // the length has to be refused before a type error or a missing record is reported. The
        // reply is cut to 300 characters to keep a failure message readable.
        EXPECT_EQ(res->status, 413)
            << verb << " " << path << " " << field << " -> " << res->body.substr(0, 300);
        ++sent;
      }
    }
  }
  // One request per field here, so this asks for at least 21 fields in all.
  EXPECT_GT(sent, 20);
  // Bodies of open shape too, a text nested in an object among them.
  const std::vector<std::pair<std::string, Json>> open_bodies = {
      {"/api/v1/auth/policies", {{"name", "p"}, {"rules", {{"note", long_text}}}}},
      {"/api/v1/tasks", {{"title", "t"}, {"description", long_text}}},
      {"/api/v1/subscriptions", {{"asset_fqn", long_text}}}};
  for (const auto& [path, body] : open_bodies) {
    EXPECT_EQ(send("POST", path, body)->status, 413) << path;
  }
  // The analysis reads long SQL.
  const auto analysed =
      send("POST", "/api/analyze",
           {{"sql", "SELECT a FROM t -- " + long_text + "\n;"}, {"dialect", "postgres"}});
  // The long text stands in a "--" comment that the newline ends before the semicolon, so the
  // statement stays a plain SELECT and only its length is unusual.
  EXPECT_EQ(analysed->status, 200) << analysed->body.substr(0, 300);
}

// An analysis takes a large script; a record route takes a record's size.
TEST_F(WrongTypes, OnlyTheAnalysisTakesALargeBody) {
  // 2 << 20 is 2,097,152 spaces. JSON does not escape them and SQL ignores them after "SELECT 1",
  // so the same padding makes both bodies large without changing what the analysis has to parse.
  const std::string two_mib(std::size_t{2} << 20, ' ');
  const auto analysed = client().Post(
      "/api/analyze", auth(token_),
      Json{{"sql", "SELECT 1" + two_mib}, {"dialect", "postgres"}}.dump(), "application/json");
  EXPECT_EQ(analysed->status, 200) << analysed->body.substr(0, 300);
  const auto record = post("/api/v1/tasks", {{"title", "t"}, {"padding", two_mib}});
  EXPECT_EQ(record->status, 413) << record->body.substr(0, 300);
}

// The GET paths whose description declares the query parameter, path slots filled in.
std::set<std::string> paths_taking(const Json& description, const std::string& name) {
  // A set, so two templates that fill to the same path are requested once.
  std::set<std::string> out;
  for (const auto& [path, operations] : description["paths"].items()) {
    if (!operations.contains("get")) continue;
    // An operation that declares no parameters falls back to an empty array and adds nothing.
    for (const Json& parameter : operations["get"].value("parameters", Json::array())) {
      // The place is compared as well as the name, so a path parameter that happens to be called
      // "limit" does not count.
      if (parameter["in"] == "query" && parameter["name"] == name) out.insert(filled(path));
    }
  }
  return out;
}

// The routes to try come from the description itself. A route that stopped declaring "limit" would
// silently drop out of that set, so the known list routes are checked for membership first.
TEST_F(WrongTypes, EveryListRouteTakesALimitOfZeroToAThousandAndASkipOfZeroOrMore) {
  storage::UserStore& users = storage::get_user_store();
  if (!users.get_user(ADMIN_ID)) {
    users.create_user(ADMIN_ID, "types-admin", "types@example.com", "x", catalog::Role::ADMIN);
  }
  const httplib::Headers admin = {
      {"Authorization", "Bearer " + auth::core::create_access_token({{"sub", ADMIN_ID}})}};
  const Json description = Json::parse(client().Get("/openapi.json")->body);
  const auto lists = paths_taking(description, "limit");
  for (const char* list :
       {"/api/v1/teams", "/api/v1/auth/audit-log", "/api/v1/auth/users", "/api/v1/auth/assets",
        "/api/v1/metadata-snapshots", "/api/v1/pipelines", "/api/v1/pipelines/none/runs",
        "/api/v1/auth/policies", "/api/v1/datasources", "/api/v1/lineage/snapshots",
        "/api/v1/activity", "/api/v1/feeds", "/api/v1/tasks", "/api/v1/insights/popular",
        "/api/v1/insights/users"}) {
    EXPECT_TRUE(lists.count(list)) << list << " declares no limit";
  }
  for (const std::string& list : lists) {
    // 1001 is the first value above the range and -1 the first below it; "x" is no number at all.
    // Each has to be refused, not clamped to the nearest allowed value.
    for (const char* limit : {"-1", "100000", "1001", "x"}) {
      const auto res = client().Get(list + "?limit=" + limit, admin);
      ASSERT_TRUE(res);
      EXPECT_EQ(res->status, 422) << list << " limit " << limit;
    }
    // Both ends of the range are allowed. Success is required even for paths whose slot holds
    // "none", so listing under such an id may not answer 404.
    for (const char* limit : {"0", "1000"}) {
      const auto res = client().Get(list + "?limit=" + limit, admin);
      EXPECT_LT(res->status, 300) << list << " limit " << limit << " " << res->body;
    }
  }
  // One rule for "skip" too: 0 or more.
  const auto skipping = paths_taking(description, "skip");
  // Guards the loop below against an empty or shrunken set, which would pass without testing much.
  EXPECT_GE(skipping.size(), 10u);
  for (const std::string& list : skipping) {
    // 99999999999 is positive but far beyond a 32-bit integer's 2,147,483,647, so a number too
    // large is refused like a negative one.
    for (const char* skip : {"-1", "x", "99999999999"}) {
      const auto res = client().Get(list + "?skip=" + skip, admin);
      ASSERT_TRUE(res);
      EXPECT_EQ(res->status, 422) << list << " skip " << skip;
    }
    for (const char* skip : {"0", "5"}) {
      const auto res = client().Get(list + "?skip=" + skip, admin);
      EXPECT_LT(res->status, 300) << list << " skip " << skip << " " << res->body;
    }
  }
}

// Starts from a body with valid choices and spoils one field per round, so the refusal can be put
// down to that field. An empty string is tried beside an unknown word because it must not pass for
// "not given".
TEST_F(WrongTypes, APolicysTypeAndStatusAreOneOfTheirValues) {
  for (const auto& [field, value] : std::vector<std::pair<std::string, std::string>>{
           {"policy_type", "bogus"}, {"policy_type", ""}, {"status", "bogus"}, {"status", ""}}) {
    Json body = {{"name", "p"}, {"policy_type", "quality"}, {"status", "active"}};
    body[field] = value;
    const auto res = post("/api/v1/auth/policies", body);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 422) << field << "=" << value << " " << res->body;
    // The message has to list the choices of the field that was wrong: 'draft' belongs to status,
    // 'retention' to policy_type.
    EXPECT_NE(res->body.find(field == "status" ? "'draft'" : "'retention'"), std::string::npos)
        << res->body;
  }
  const auto made = post("/api/v1/auth/policies",
                         {{"name", "p"}, {"policy_type", "retention"}, {"status", "draft"}});
  // The two words looked for in the messages are accepted when sent, so the refusals offer values
  // that work.
  EXPECT_EQ(envelope(made)["success"], true) << made->body;
}

}  // namespace
}  // namespace ostrel::server::api::routers::governance
