#pragma once
// The API schema made from the route table and what the application says of each operation
// (who may call it, its body, query parameters and reply), with the wire records as component
// schemas and the OAuth2 password flow as the security scheme of every route behind a token.
// Operation ids are the handlers' names; a name that two routes share is told apart by the
// path and method, as "add_favorite_api_v1_auth_me_favorites__fqn__post".
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/server/api/routing/route_table.hpp"
#include "ostrel/util/json.hpp"

namespace ostrel::server::api::routing {

enum class BodyKind { NONE, JSON, FORM, MULTIPART };
enum class ReplyKind { ENVELOPE, PLAIN };

struct QueryParameter {
  std::string name;
  std::string type = "string";   // "string", "integer" or "boolean"
  Json default_value = nullptr;  // null: none
  bool required = false;
  std::string description{};  // when it is needed or what it means; empty: none
};

struct OperationDoc {
  std::string method;
  std::string path;      // as the schema shows it: "/api/v1/tasks/{task_id}"
  std::string access{};  // who may call it, for the description; empty: anyone, without a token
  std::string name{};    // the operation id, when the route table has none
  BodyKind body = BodyKind::NONE;
  std::string body_schema{};  // component of a JSON body; form bodies are described in place
  std::vector<QueryParameter> query{};
  ReplyKind reply = ReplyKind::ENVELOPE;
  std::string reply_schema{};  // component of the envelope's `data` or of the whole reply
  // The envelope's `data` is a list of `reply_schema` ("str": of texts).
  bool reply_list = false;
  // HTTP statuses the handler itself may answer with a detail (404, 503, ...); the token check's
  // 401 and 403 and a body's 413 are declared without being listed here.
  std::vector<int> errors{};
};

struct ApiInfo {
  std::string title;
  std::string description;
  std::string version;
  Json components = Json::object();  // component schemas by name
  std::vector<OperationDoc> operations{};
  std::string token_url{};  // the OAuth2 password flow's token route
};

Json openapi_schema(const RouteTable& table, const ApiInfo& info);

}  // namespace ostrel::server::api::routing
