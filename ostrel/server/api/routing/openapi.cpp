#include "ostrel/server/api/routing/openapi.hpp"

#include "ostrel/server/api/routing/http_error.hpp"

namespace ostrel::server::api::routing {
namespace {

// "list_glossary_terms" -> "List Glossary Terms", as the schema's summary.
std::string summary_of(std::string_view name) {
  std::string out;
  bool start = true;
  for (const char c : name) {
    if (c == '_') {
      out += ' ';
      start = true;
      continue;
    }
    out += start && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    start = false;
  }
  return out;
}

std::string lower_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string html_escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// A page that lists the schema's operations by tag; `style` only changes its look.
std::string documentation_page(const ApiInfo& info, std::string_view style) {
  return R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>)" +
         html_escaped(info.title) + R"(</title>
<style>body{font-family:sans-serif;margin:2em;)" +
         std::string(style) + R"(}code{font-weight:bold}li{margin:.3em 0}.d{color:#555}</style>
</head><body><h1>)" +
         html_escaped(info.title) + R"(</h1><div id="api"></div>
<script>
fetch('/openapi.json').then(r => r.json()).then(schema => {
  const byTag = {};
  for (const [path, item] of Object.entries(schema.paths))
    for (const [method, op] of Object.entries(item))
      (byTag[(op.tags || ['default'])[0]] ||= []).push([method, path, op]);
  const root = document.getElementById('api');
  for (const [tag, ops] of Object.entries(byTag)) {
    const h = document.createElement('h2'); h.textContent = tag; root.append(h);
    const ul = document.createElement('ul');
    for (const [method, path, op] of ops) {
      const li = document.createElement('li');
      const c = document.createElement('code'); c.textContent = method.toUpperCase() + ' ' + path;
      const d = document.createElement('div'); d.className = 'd';
      d.textContent = op.description || op.summary || '';
      li.append(c, d); ul.append(li);
    }
    root.append(ul);
  }
});
</script></body></html>
)";
}

void send_html(httplib::Response& res, const std::string& page) {
  res.status = 200;
  res.set_content(page, "text/html; charset=utf-8");
}

}  // namespace

Json openapi_schema(const RouteTable& table, const ApiInfo& info) {
  Json paths = Json::object();
  for (const TableRoute& route : table.routes()) {
    if (!route.info.include_in_schema || route.methods.empty()) continue;
    Json operation = Json::object();
    if (!route.tag.empty()) operation["tags"] = Json::array({route.tag});
    operation["summary"] = summary_of(route.info.name);
    if (!route.info.description.empty()) operation["description"] = route.info.description;
    if (!route.info.name.empty()) operation["operationId"] = route.info.name;
    Json parameters = Json::array();
    for (const std::string& name : route.pattern.parameter_names()) {
      parameters.push_back(
          {{"name", name}, {"in", "path"}, {"required", true}, {"schema", {{"type", "string"}}}});
    }
    if (!parameters.empty()) operation["parameters"] = parameters;
    operation["responses"] = {{"200", {{"description", "Successful Response"}}}};
    paths[route.pattern.schema_path()][lower_ascii(route.methods.front())] = operation;
  }
  return {{"openapi", "3.1.0"},
          {"info",
           {{"title", info.title}, {"description", info.description}, {"version", info.version}}},
          {"paths", paths}};
}

void add_documentation_routes(RouteTable& table, const ApiInfo& info) {
  const RouteInfo hidden{.include_in_schema = false};
  table.add(
      "GET", "/openapi.json",
      [&table, info](const httplib::Request&, httplib::Response& res) {
        send_json(res, openapi_schema(table, info));
      },
      hidden);
  table.add(
      "GET", "/docs",
      [page = documentation_page(info, "")](const httplib::Request&, httplib::Response& res) {
        send_html(res, page);
      },
      hidden);
  table.add(
      "GET", "/docs/oauth2-redirect",
      [](const httplib::Request&, httplib::Response& res) {
        send_html(res,
                  "<!DOCTYPE html><html><body><script>window.close();</script>"
                  "</body></html>");
      },
      hidden);
  table.add(
      "GET", "/redoc",
      [page = documentation_page(info, "max-width:60em")](
          const httplib::Request&, httplib::Response& res) { send_html(res, page); },
      hidden);
}

}  // namespace ostrel::server::api::routing
