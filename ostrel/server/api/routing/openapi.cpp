#include "ostrel/server/api/routing/openapi.hpp"

#include <map>
#include <utility>

#include "ostrel/server/api/routing/record_schema.hpp"

namespace ostrel::server::api::routing {
namespace {

constexpr std::string_view SECURITY_SCHEME = "OAuth2PasswordBearer";

std::string lower_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string upper_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

Json schema_ref(std::string_view component) {
  return {{"$ref", "#/components/schemas/" + std::string(component)}};
}

// The validation failure every route with inputs may answer (422), as the framework words it.
Json validation_components() {
  return {
      {"ValidationError",
       {{"title", "ValidationError"},
        {"type", "object"},
        {"properties",
         {{"loc",
           {{"title", "Location"},
            {"type", "array"},
            {"items", {{"anyOf", Json::array({{{"type", "string"}}, {{"type", "integer"}}})}}}}},
          {"msg", {{"title", "Message"}, {"type", "string"}}},
          {"type", {{"title", "Error Type"}, {"type", "string"}}}}},
        {"required", Json::array({"loc", "msg", "type"})}}},
      {"HTTPValidationError",
       {{"title", "HTTPValidationError"},
        {"type", "object"},
        {"properties",
         {{"detail",
           {{"title", "Detail"}, {"type", "array"}, {"items", schema_ref("ValidationError")}}}}}}},
  };
}

// The envelope around `data`; one component per payload, named as the framework names them.
std::string envelope_component(Json& components, const std::string& payload) {
  const std::string name = payload.empty() ? "ApiResponse" : "ApiResponse_" + payload + "_";
  if (components.contains(name)) return name;
  components[name] = {
      {"title", name},
      {"type", "object"},
      {"properties",
       {{"success", {{"title", "Success"}, {"type", "boolean"}, {"default", true}}},
        {"code", {{"title", "Code"}, {"type", "integer"}, {"default", 0}}},
        {"message", {{"title", "Message"}, {"type", "string"}, {"default", ""}}},
        {"data", payload.empty()
                     ? Json{{"title", "Data"}}
                     : Json{{"anyOf", Json::array({schema_ref(payload), {{"type", "null"}}})}}}}}};
  return name;
}

// username and password as a form, with the optional fields of the OAuth2 password flow.
Json login_form_schema() {
  return {
      {"title", "Body_login"},
      {"type", "object"},
      {"properties",
       {{"grant_type", {{"title", "Grant Type"}, {"type", "string"}, {"pattern", "^password$"}}},
        {"username", {{"title", "Username"}, {"type", "string"}}},
        {"password", {{"title", "Password"}, {"type", "string"}, {"format", "password"}}},
        {"scope", {{"title", "Scope"}, {"type", "string"}, {"default", ""}}},
        {"client_id", {{"title", "Client Id"}, {"type", "string"}}},
        {"client_secret",
         {{"title", "Client Secret"}, {"type", "string"}, {"format", "password"}}}}},
      {"required", Json::array({"username", "password"})}};
}

Json multipart_file_schema() {
  return {{"type", "object"},
          {"properties", {{"file", {{"title", "File"}, {"type", "string"}, {"format", "binary"}}}}},
          {"required", Json::array({"file"})}};
}

Json request_body(const OperationDoc& doc) {
  switch (doc.body) {
    case BodyKind::JSON:
      return {{"required", true},
              {"content",
               {{"application/json",
                 {{"schema", doc.body_schema.empty() ? Json{{"type", "object"}}
                                                     : schema_ref(doc.body_schema)}}}}}};
    case BodyKind::FORM:
      return {
          {"required", true},
          {"content", {{"application/x-www-form-urlencoded", {{"schema", login_form_schema()}}}}}};
    case BodyKind::MULTIPART:
      return {{"required", true},
              {"content", {{"multipart/form-data", {{"schema", multipart_file_schema()}}}}}};
    case BodyKind::NONE:
      break;
  }
  return nullptr;
}

Json query_parameter(const QueryParameter& parameter) {
  Json schema = {{"type", parameter.type}, {"title", title_of(parameter.name)}};
  if (!parameter.default_value.is_null()) schema["default"] = parameter.default_value;
  return {{"name", parameter.name},
          {"in", "query"},
          {"required", parameter.required},
          {"schema", schema}};
}

Json reply_schema(Json& components, const OperationDoc& doc) {
  if (doc.reply == ReplyKind::ENVELOPE)
    return schema_ref(envelope_component(components, doc.reply_schema));
  return doc.reply_schema.empty() ? Json::object() : schema_ref(doc.reply_schema);
}

// The handler's text, then who may call the route; a route the application says nothing of
// claims nothing.
std::string description_of(const RouteInfo& info, const OperationDoc* doc) {
  if (doc == nullptr) return info.description;
  std::string text = info.description;
  if (!text.empty()) text += "\n\n";
  return text + "Access: " + (doc->access.empty() ? "anyone, without a token" : doc->access) + ".";
}

}  // namespace

Json openapi_schema(const RouteTable& table, const ApiInfo& info) {
  std::map<std::pair<std::string, std::string>, const OperationDoc*> docs;
  for (const OperationDoc& doc : info.operations) docs[{upper_ascii(doc.method), doc.path}] = &doc;

  Json components = info.components;
  components.update(validation_components());
  Json paths = Json::object();
  for (const TableRoute& route : table.routes()) {
    if (!route.info.include_in_schema || route.methods.empty()) continue;
    const std::string& path = route.pattern.schema_path();
    const auto found = docs.find({upper_ascii(route.methods.front()), path});
    const OperationDoc* doc = found == docs.end() ? nullptr : found->second;
    const std::string name = !route.info.name.empty() ? route.info.name
                             : doc != nullptr         ? doc->name
                                                      : std::string();

    Json operation = Json::object();
    if (!route.tag.empty()) operation["tags"] = Json::array({route.tag});
    if (!name.empty()) operation["summary"] = title_of(name);
    if (const std::string text = description_of(route.info, doc); !text.empty()) {
      operation["description"] = text;
    }
    if (!name.empty()) operation["operationId"] = name;
    Json parameters = Json::array();
    for (const std::string& parameter : route.pattern.parameter_names()) {
      parameters.push_back({{"name", parameter},
                            {"in", "path"},
                            {"required", true},
                            {"schema", {{"type", "string"}, {"title", title_of(parameter)}}}});
    }
    if (doc != nullptr) {
      for (const QueryParameter& parameter : doc->query) {
        parameters.push_back(query_parameter(parameter));
      }
    }
    if (!parameters.empty()) operation["parameters"] = parameters;
    const bool has_body = doc != nullptr && doc->body != BodyKind::NONE;
    if (has_body) operation["requestBody"] = request_body(*doc);

    Json ok = {{"description", "Successful Response"}};
    if (doc != nullptr) {
      ok["content"] = {{"application/json", {{"schema", reply_schema(components, *doc)}}}};
    }
    operation["responses"] = {{"200", ok}};
    if (has_body || !parameters.empty()) {
      operation["responses"]["422"] = {
          {"description", "Validation Error"},
          {"content", {{"application/json", {{"schema", schema_ref("HTTPValidationError")}}}}}};
    }
    if (doc != nullptr && !doc->access.empty()) {
      operation["security"] = Json::array({{{std::string(SECURITY_SCHEME), Json::array()}}});
    }
    paths[path][lower_ascii(route.methods.front())] = operation;
  }

  Json schema = {
      {"openapi", "3.1.0"},
      {"info",
       {{"title", info.title}, {"description", info.description}, {"version", info.version}}},
      {"paths", paths},
      {"components", {{"schemas", components}}}};
  if (!info.token_url.empty()) {
    schema["components"]["securitySchemes"] = {
        {std::string(SECURITY_SCHEME),
         {{"type", "oauth2"},
          {"flows", {{"password", {{"scopes", Json::object()}, {"tokenUrl", info.token_url}}}}}}}};
  }
  return schema;
}

}  // namespace ostrel::server::api::routing
