#include "ostrel/server/api/routing/docs_pages.hpp"

#include <string>
#include <string_view>
#include <utility>

#include "ostrel/server/api/routing/docs_assets.hpp"
#include "ostrel/server/api/routing/http_error.hpp"

namespace ostrel::server::api::routing {
namespace {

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

std::string swagger_page(const ApiInfo& info) {
  return R"(<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<link type="text/css" rel="stylesheet" href="/docs/swagger-ui.css">
<title>)" +
         html_escaped(info.title) + R"( - Swagger UI</title>
</head>
<body>
<div id="swagger-ui"></div>
<script src="/docs/swagger-ui-bundle.js"></script>
<script>
const ui = SwaggerUIBundle({
  url: '/openapi.json',
  dom_id: '#swagger-ui',
  layout: 'BaseLayout',
  deepLinking: true,
  showExtensions: true,
  showCommonExtensions: true,
  oauth2RedirectUrl: window.location.origin + '/docs/oauth2-redirect',
  presets: [SwaggerUIBundle.presets.apis, SwaggerUIBundle.SwaggerUIStandalonePreset],
  // The login answers its token inside the reply envelope; the OAuth2 flow reads the token from
  // the top of the reply's text, so the token's fields are copied there (the shown reply stays).
  responseInterceptor: (response) => {
    const data = response.body && response.body.data;
    if (response.url.endsWith(')" +
         info.token_url + R"(') && data && data.access_token) {
      response.data = JSON.stringify({...response.body, ...data});
    }
    return response;
  },
});
</script>
</body>
</html>
)";
}

std::string redoc_page(const ApiInfo& info) {
  return R"(<!DOCTYPE html>
<html>
<head>
<title>)" +
         html_escaped(info.title) + R"( - ReDoc</title>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<style>body { margin: 0; padding: 0; }</style>
</head>
<body>
<noscript>ReDoc requires Javascript to function. Please enable it to browse the documentation.</noscript>
<redoc spec-url="/openapi.json"></redoc>
<script src="/redoc/redoc.standalone.js"></script>
</body>
</html>
)";
}

void add_page(RouteTable& table, std::string_view path, std::string page) {
  table.add("GET", path,
            [page = std::move(page)](const httplib::Request&, httplib::Response& res) {
              res.status = 200;
              res.set_content(page, "text/html; charset=utf-8");
            },
            {.include_in_schema = false});
}

// A file built into the program, served from where it lies.
void add_file(RouteTable& table, std::string_view path, std::string_view content,
              std::string content_type) {
  table.add("GET", path,
            [content, content_type](const httplib::Request&, httplib::Response& res) {
              res.status = 200;
              res.set_content(content.data(), content.size(), content_type);
            },
            {.include_in_schema = false});
}

}  // namespace

void add_documentation_routes(RouteTable& table, const ApiInfo& info) {
  const RouteInfo hidden{.include_in_schema = false};
  table.add(
      "GET", "/openapi.json",
      [&table, info](const httplib::Request&, httplib::Response& res) {
        send_json(res, openapi_schema(table, info));
      },
      hidden);
  add_page(table, "/docs", swagger_page(info));
  add_file(table, "/docs/oauth2-redirect", oauth2_redirect_html(), "text/html; charset=utf-8");
  add_file(table, "/docs/oauth2-redirect.js", oauth2_redirect_js(), "text/javascript");
  add_file(table, "/docs/swagger-ui-bundle.js", swagger_ui_bundle_js(), "text/javascript");
  add_file(table, "/docs/swagger-ui.css", swagger_ui_css(), "text/css");
  add_page(table, "/redoc", redoc_page(info));
  add_file(table, "/redoc/redoc.standalone.js", redoc_standalone_js(), "text/javascript");
}

}  // namespace ostrel::server::api::routing
