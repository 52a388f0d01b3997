// What a client generator and the documentation page's "Try it out" rely on: operation ids that
// name one operation each, a security entry on every operation, and request bodies whose example,
// made from the schema as the page makes it, is accepted by the route it belongs to.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ostrel/server/api/main/app_test_server.hpp"

namespace ostrel::server::api::main {
namespace {

// Asks a started app for /openapi.json over HTTP, so the tests see the schema as a client gets it
// and not the tables it is built from.
class SchemaExamples : public testing::AppServer {
 protected:
  Json schema() {
    auto res = client().Get("/openapi.json");
    EXPECT_TRUE(res);
    return body(res);
  }
};

// Every "$ref" under `value`.
void collect_refs(const Json& value, std::set<std::string>& out) {
  // References are collected, not followed, and repeated ones fall together in the set. A string
  // ends the descent, being neither object nor array.
  if (value.is_object()) {
    for (const auto& [key, item] : value.items()) {
      if (key == "$ref" && item.is_string()) out.insert(item.get<std::string>());
      collect_refs(item, out);
    }
  } else if (value.is_array()) {
    for (const Json& item : value) collect_refs(item, out);
  }
}

// The example the documentation page fills a body with: a field's example, else its default,
// else the first choice, else a stand-in of its type ("string" lengthened to its least length, 0,
// true, one item, three extra properties of a map); a schema of open shape stands in as "string".
Json example_of(const Json& schema, const Json& components, int depth = 0) {
  // Ends the recursion for a schema that refers to itself: each step down, through a reference, a
  // field or an item, adds one, and from depth 13 on the value is null.
  if (depth > 12) return nullptr;
  if (schema.contains("$ref")) {
    const std::string ref = schema["$ref"];
    return example_of(components[ref.substr(ref.rfind('/') + 1)], components, depth + 1);
  }
  if (schema.contains("example")) return schema["example"];
  if (schema.contains("default")) return schema["default"];
  if (schema.contains("enum")) return schema["enum"][0];
  // Takes the first branch, so a choice between a map and null, with the map first, is filled with
  // the map.
  for (const char* choice : {"anyOf", "oneOf"}) {
    if (schema.contains(choice)) return example_of(schema[choice][0], components, depth + 1);
  }
  const std::string type = schema.value("type", schema.contains("properties") ? "object" : "");
  if (type == "object") {
    Json out = Json::object();
    const Json properties = schema.value("properties", Json::object());
    for (const auto& [name, field] : properties.items()) {
      out[name] = example_of(field, components, depth + 1);
    }
    if (schema.contains("additionalProperties") && schema["additionalProperties"].is_object()) {
      for (const char* name : {"additionalProp1", "additionalProp2", "additionalProp3"}) {
        out[name] = example_of(schema["additionalProperties"], components, depth + 1);
      }
    }
    return out;
  }
  if (type == "array") {
    return Json::array({example_of(schema.value("items", Json::object()), components, depth + 1)});
  }
  // Bounds such as a minimum are not looked at: a field that refuses 0 needs an example or a
  // default in its schema for its body to be accepted.
  if (type == "integer" || type == "number") return 0;
  if (type == "boolean") return true;
  if (type == "null") return nullptr;
  const std::string format = schema.value("format", "");
  if (format == "email") return "user@example.com";
  if (format == "date-time") return "2025-01-01T00:00:00.000Z";
  // Lengthened from its own letters to the least length.
  std::string text = "string";
  const std::size_t least = schema.value("minLength", 0);
  // With a least length of 8, "string" gains its own first two letters and becomes "stringst". The
  // text grows by one for each step of i, so the index stays in range.
  for (std::size_t i = 0; text.size() < least; ++i) text += text[i];
  return text;
}

// The path with each parameter filled in.
std::string filled_path(const std::string& path) {
  // Drops a parameter's name along with its braces: "/api/v1/teams/{team_id}/members" becomes
  // "/api/v1/teams/example/members".
  std::string out;
  bool inside = false;
  for (const char c : path) {
    if (c == '{') {
      inside = true;
      out += "example";
    } else if (c == '}') {
      inside = false;
    } else if (!inside) {
      out += c;
    }
  }
  return out;
}

TEST_F(SchemaExamples, OperationIdsAreUniqueAndEveryOperationSaysWhetherItNeedsAToken) {
  const Json api = schema();
  std::map<std::string, int> ids;
  std::set<std::string> open;
  for (const auto& [path, item] : api["paths"].items()) {
    for (const auto& [method, operation] : item.items()) {
      ASSERT_TRUE(operation.contains("operationId")) << method << " " << path;
      ++ids[operation["operationId"].get<std::string>()];
      // The key has to be there even if its list is empty: in OpenAPI a missing security falls
      // back to the document's own, while an empty list says that no token is needed.
      ASSERT_TRUE(operation.contains("security")) << method << " " << path;
      if (operation["security"].empty()) {
        open.insert(method + " " + path);
      } else {
        EXPECT_EQ(operation["security"], Json::parse(R"([{"OAuth2PasswordBearer": []}])"));
        EXPECT_TRUE(operation["responses"].contains("401")) << method << " " << path;
      }
    }
  }
  for (const auto& [id, count] : ids) EXPECT_EQ(count, 1) << id;
  // Compared as whole sets, so the test fails both when a guarded operation turns open and when an
  // open one starts to ask for a token.
  EXPECT_EQ(open, (std::set<std::string>{"post /api/analyze", "get /api/dialects",
                                         "post /api/v1/auth/login", "post /api/v1/auth/login/json",
                                         "get /api/health"}));
  // A name two handlers share is told apart by path and method.
  EXPECT_EQ(ids.count("add_favorite_api_v1_auth_me_favorites__fqn__post"), 1u);
  // The path follows the name with its slashes and braces as underscores, then the method:
  // /api/v1/glossary/favorites gives _api_v1_glossary_favorites, then _post.
  EXPECT_EQ(ids.count("add_favorite_api_v1_glossary_favorites_post"), 1u);
  EXPECT_EQ(ids.count("add_favorite"), 0u);
}

TEST_F(SchemaExamples, EveryComponentIsReferencedAndRepliesNameTheirRecords) {
  const Json api = schema();
  const Json& components = api["components"]["schemas"];
  std::set<std::string> refs;
  collect_refs(api["paths"], refs);
  // References reached from the operations, through the components they name.
  for (std::size_t seen = 0; seen != refs.size();) {
    seen = refs.size();
    // Goes over a copy, as collect_refs adds to refs meanwhile; what is new is followed on the
    // next pass. The loop ends once a pass adds nothing, so components that refer to each other do
    // not keep it running.
    for (const std::string& ref : std::set<std::string>(refs)) {
      collect_refs(components[ref.substr(ref.rfind('/') + 1)], refs);
    }
  }
  for (const auto& [name, component] : components.items()) {
    EXPECT_TRUE(refs.contains("#/components/schemas/" + name)) << name << " is not referenced";
  }
  const Json& reply = components["AnalyzeResponse"]["properties"];
  for (const auto& [field, record] :
       std::map<std::string, std::string>{{"nodes", "NodeOut"},
                                          {"edges", "EdgeOut"},
                                          {"warnings", "WarningOut"},
                                          {"relations", "RelationOut"}}) {
    EXPECT_EQ(reply[field]["items"]["$ref"], "#/components/schemas/" + record) << field;
  }
  EXPECT_EQ(components["AnalyzeRequest"]["properties"]["table_schemas"]["anyOf"][0]
                      ["additionalProperties"]["$ref"],
            "#/components/schemas/TableSchemaInput");
  EXPECT_EQ(components["ApiResponse_List_UserResponse__"]["properties"]["data"]["anyOf"][0]["items"]
                      ["$ref"],
            "#/components/schemas/UserResponse");
}

TEST_F(SchemaExamples, EveryExampleBodyIsAcceptedByItsRoute) {
  const httplib::Headers admin = admin_headers("ex");
  const Json api = schema();
  const Json& components = api["components"]["schemas"];
  int sent = 0;
  for (const auto& [path, item] : api["paths"].items()) {
    for (const auto& [method, operation] : item.items()) {
      if (!operation.contains("requestBody")) continue;
      const Json& content = operation["requestBody"]["content"];
      // Passes over form and multipart bodies, such as those of the login and the uploads.
      if (!content.contains("application/json")) continue;
      const Json example = example_of(content["application/json"]["schema"], components);
      std::string target = filled_path(path);
      char separator = '?';
      for (const Json& parameter : operation.value("parameters", Json::array())) {
        // Optional parameters are left out. The route for asset permissions, which requires
        // user_id, becomes /api/v1/auth/assets/example/permissions?user_id=example.
        if (parameter["in"] == "query" && parameter["required"] == true) {
          target += separator + parameter["name"].get<std::string>() + "=example";
          separator = '&';
        }
      }
      httplib::Request request;
      // The schema's keys are in lower case, whereas HTTP method names are case-sensitive and sent
      // in capitals.
      for (const char c : method) request.method += static_cast<char>(std::toupper(c));
      request.path = target;
      request.headers = admin;
      request.set_header("Content-Type", "application/json");
      request.body = example.dump();
      auto res = client().send(request);
      ASSERT_TRUE(res) << method << " " << path;
      // Only 422 counts as a refused body. The ids in the path are made up, so another error
      // status, such as 404, is an allowed answer.
      EXPECT_NE(res->status, 422) << method << " " << path << " " << request.body << "\n"
                                  << res->body;
      ++sent;
    }
  }
  // Keeps the test from passing when the loop sends next to nothing. operation_docs lists 32 JSON
  // bodies, so the loss of two of them already fails here.
  EXPECT_GT(sent, 30);
}

}  // namespace
}  // namespace ostrel::server::api::main
