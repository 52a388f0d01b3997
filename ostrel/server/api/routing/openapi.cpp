/*
 * Turns the route table and the application's operation docs into one OpenAPI 3.1 document. The
 * docs are indexed by method and path, then the table is walked twice: first to find handler names
 * that several routes share, then to write each shown route's operation. The envelope builder adds
 * to the component map during the second walk, so that map goes into the document only afterwards.
 * A route without a doc still appears, with what the table alone tells.
 */
#include "ostrel/server/api/routing/openapi.hpp"

#include <map>
#include <set>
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

// Both sides of the doc lookup pass their method through this, so a doc written as "get" finds a
// route registered as "GET".
std::string upper_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Writes the pointer without looking the component up: the name must be one the application
// supplies or this builder adds, or the reference leads nowhere.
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

// What an error reply other than a validation failure carries.
Json error_component() {
  return {{"HTTPErrorDetail",
           {{"title", "HTTPErrorDetail"},
            {"type", "object"},
            {"properties", {{"detail", {{"title", "Detail"}, {"type", "string"}}}}},
            {"required", Json::array({"detail"})}}}};
}

std::string reason_of(int status) {
  switch (status) {
    case 400:
      return "Bad Request";
    case 401:
      return "Not authenticated";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 409:
      return "Conflict";
    case 413:
      return "Request Entity Too Large";
    case 429:
      return "Too Many Requests";
    case 503:
      return "Service Unavailable";
    default:
      return "Error";
  }
}

// The handler's name with the path's and method's, every character that is not a letter, digit
// or underscore made an underscore.
std::string unique_operation_id(const std::string& name, std::string_view path,
                                std::string_view method) {
  std::string id = name + std::string(path);
  for (char& c : id) {
    // Bytes from 0x80 up belong to multibyte UTF-8 characters and are kept, where replacing them
    // would give one underscore per byte. The cast matters because a plain char may be signed and
    // then never reaches 0x80.
    const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '_' || static_cast<unsigned char>(c) >= 0x80;
    if (!word) c = '_';
  }
  return id + "_" + lower_ascii(method);
}

// The envelope around `data`; one component per payload, named as the framework names them.
std::string envelope_component(Json& components, const std::string& payload, bool list) {
  // Payload "Team" gives "ApiResponse_Team_", and as a list "ApiResponse_List_Team__"; an empty
  // payload gives plain "ApiResponse" and ignores `list`.
  const std::string shown = list ? "List_" + payload + "_" : payload;
  const std::string name = payload.empty() ? "ApiResponse" : "ApiResponse_" + shown + "_";
  if (components.contains(name)) return name;
  Json data = Json{{"title", "Data"}};
  if (!payload.empty()) {
    const Json item = payload == "str" ? Json{{"type", "string"}} : schema_ref(payload);
    const Json value = list ? Json{{"type", "array"}, {"items", item}} : item;
    // Replaces the title-only schema that an empty payload keeps. Null is allowed beside the
    // payload, so a reply without data still fits.
    data = Json{{"anyOf", Json::array({value, {{"type", "null"}}})}};
  }
  components[name] = {{"title", name},
                      {"type", "object"},
                      {"properties",
                       {{"success", {{"title", "Success"}, {"type", "boolean"}, {"default", true}}},
                        {"code", {{"title", "Code"}, {"type", "integer"}, {"default", 0}}},
                        {"message", {{"title", "Message"}, {"type", "string"}, {"default", ""}}},
                        {"data", data}}}};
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

// A JSON body without a named component is described as an open object. NONE yields null, which
// openapi_schema does not write, since it asks only for operations that have a body.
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
  Json out = {{"name", parameter.name},
              {"in", "query"},
              {"required", parameter.required},
              {"schema", schema}};
  if (!parameter.description.empty()) out["description"] = parameter.description;
  return out;
}

// An envelope is added to `components` on first use, hence the mutable reference. A plain reply
// must name a component that exists already; without a name its schema is {}, which accepts any
// JSON. `reply_list` counts only for envelopes.
Json reply_schema(Json& components, const OperationDoc& doc) {
  if (doc.reply == ReplyKind::ENVELOPE)
    return schema_ref(envelope_component(components, doc.reply_schema, doc.reply_list));
  return doc.reply_schema.empty() ? Json::object() : schema_ref(doc.reply_schema);
}

// The handler's text, then who may call the route; a route the application says nothing of
// claims nothing.
std::string description_of(const RouteInfo& info, const OperationDoc* doc) {
  // Without a doc the access is unknown, so the handler's text is returned alone, possibly empty.
  // With one, the text "Lists teams." and an empty access give "Lists teams.", a blank line and
  // "Access: anyone, without a token."
  if (doc == nullptr) return info.description;
  std::string text = info.description;
  if (!text.empty()) text += "\n\n";
  return text + "Access: " + (doc->access.empty() ? "anyone, without a token" : doc->access) + ".";
}

}  // namespace

Json openapi_schema(const RouteTable& table, const ApiInfo& info) {
  // Keys pair the upper-case method with the schema form of the path, as {"GET",
  // "/api/v1/tasks/{task_id}"}. The pointers lead into `info.operations`, so nothing is copied; of
  // two docs with one key the later wins.
  std::map<std::pair<std::string, std::string>, const OperationDoc*> docs;
  for (const OperationDoc& doc : info.operations) docs[{upper_ascii(doc.method), doc.path}] = &doc;

  // Looks at the first method only, and needs one: call it after `shown` has accepted the route,
  // as front() on an empty list is undefined.
  const auto doc_of = [&docs](const TableRoute& route) -> const OperationDoc* {
    const auto found = docs.find({upper_ascii(route.methods.front()), route.pattern.schema_path()});
    return found == docs.end() ? nullptr : found->second;
  };
  // The route's own name goes before the doc's; both may be empty, and then the operation gets no
  // summary and no id.
  const auto name_of = [](const TableRoute& route, const OperationDoc* doc) {
    return !route.info.name.empty() ? route.info.name : doc != nullptr ? doc->name : std::string();
  };
  const auto shown = [](const TableRoute& route) {
    return route.info.include_in_schema && !route.methods.empty();
  };
  // A separate pass, because the first route with a shared name needs the long id too, and a
  // single walk would reach it before the second one is known.
  std::set<std::string> names_seen;
  std::set<std::string> shared_names;
  for (const TableRoute& route : table.routes()) {
    if (!shown(route)) continue;
    const std::string name = name_of(route, doc_of(route));
    if (!name.empty() && !names_seen.insert(name).second) shared_names.insert(name);
  }

  // Works on a copy of the application's components. The updates overwrite entries of the same
  // name, so the error schemas referred to below are the ones built here.
  Json components = info.components;
  components.update(validation_components());
  components.update(error_component());
  Json paths = Json::object();
  for (const TableRoute& route : table.routes()) {
    if (!shown(route)) continue;
    const std::string& path = route.pattern.schema_path();
    const OperationDoc* doc = doc_of(route);
    const std::string name = name_of(route, doc);

    Json operation = Json::object();
    if (!route.tag.empty()) operation["tags"] = Json::array({route.tag});
    if (!name.empty()) operation["summary"] = title_of(name);
    if (const std::string text = description_of(route.info, doc); !text.empty()) {
      operation["description"] = text;
    }
    if (!name.empty()) {
      operation["operationId"] = shared_names.contains(name)
                                     ? unique_operation_id(name, path, route.methods.front())
                                     : name;
    }
    Json parameters = Json::array();
    // Path parameters are marked required, as OpenAPI demands, and typed as strings, because the
    // pattern hands over names without their convertors.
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
    const bool behind_token = doc != nullptr && !doc->access.empty();
    // A set drops repeats and sorts: a route behind a token with a JSON body and its own errors
    // {404, 403} gets 401, 403, 404, 413 and 422.
    std::set<int> errors;
    if (behind_token) errors.insert({401, 403});
    if (has_body) errors.insert(413);
    if (has_body || !parameters.empty()) errors.insert(422);
    if (doc != nullptr) errors.insert(doc->errors.begin(), doc->errors.end());
    operation["responses"] = {{"200", ok}};
    for (const int status : errors) {
      operation["responses"][std::to_string(status)] =
          status == 422
              ? Json{{"description", "Validation Error"},
                     {"content",
                      {{"application/json", {{"schema", schema_ref("HTTPValidationError")}}}}}}
              : Json{{"description", reason_of(status)},
                     {"content",
                      {{"application/json", {{"schema", schema_ref("HTTPErrorDetail")}}}}}};
    }
    // An empty list says outright that the route needs no token.
    if (behind_token) {
      // Yields [{"OAuth2PasswordBearer": []}], the inner list being the scopes asked for. The
      // scheme it refers to is declared at the end only when `token_url` is set, so an application
      // with access rules has to supply one.
      operation["security"] = Json::array({{{std::string(SECURITY_SCHEME), Json::array()}}});
    } else if (doc != nullptr) {
      operation["security"] = Json::array();
    }
    // Methods of one path gather under one key: GET and POST of "/api/v1/tasks" become its "get"
    // and "post". The same path and method met again replaces the earlier operation.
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
