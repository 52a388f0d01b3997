/*
 * Builds the documentation pages once, when the routes are registered, and serves them and their
 * browser files from memory. The page builders splice the API's title and token address into fixed
 * HTML, and two small helpers turn a page or a file into a GET route kept out of the schema. The
 * schema itself is the exception: its route holds on to the route table and computes the reply
 * when asked.
 */
#include "ostrel/server/api/routing/docs_pages.hpp"

#include <string>
#include <string_view>
#include <utility>

#include "ostrel/server/api/routing/docs_assets.hpp"
#include "ostrel/server/api/routing/http_error.hpp"

namespace ostrel::server::api::routing {
namespace {

// Makes text fit to stand between tags: "A<B & C" becomes "A&lt;B &amp; C". The input is scanned
// once, so the "&" of an entity just written is not escaped again. Single quotes pass unchanged,
// so the result does not suit an attribute in single quotes.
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

// Both pages make no request off the server: their images may come only from it or from data:
// addresses, and their icon is written into the page.
constexpr std::string_view PAGE_HEAD =
    R"(<meta http-equiv="Content-Security-Policy" content="img-src 'self' data:">
<link rel="icon" type="image/svg+xml" href="data:image/svg+xml,%3Csvg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 16'%3E%3Crect width='16' height='16' rx='3' fill='%23234'/%3E%3Cpath d='M3 11h3V5h4v3h3' stroke='%23fff' stroke-width='1.6' fill='none'/%3E%3C/svg%3E">
)";

// The page's script compares only the end of the reply's address with the token address, because
// the browser reports the full URL, host included. Replies from other addresses pass through the
// interceptor untouched.
std::string swagger_page(const ApiInfo& info) {
  return R"(<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
)" + std::string(PAGE_HEAD) +
         R"(<link type="text/css" rel="stylesheet" href="/docs/swagger-ui.css">
<title>)" +
         html_escaped(info.title) + R"( - Swagger UI</title>
</head>
<body>
<div id="swagger-ui"></div>
<script src="/docs/swagger-ui-bundle.js"></script>
<script>
// The login answers its token inside the reply envelope, and a refusal as an envelope with
// success false; the OAuth2 flow reads the token, or an error, from the top of the reply's text.
// So a token's fields are copied there, and a refusal becomes the flow's error: "Authorize"
// reports it and keeps no token. The reply shown by "Try it out" stays as it came.
function tokenReply(response) {
  const body = response.body || {};
  const data = body.data;
  if (body.success !== false && data && data.access_token) {
    response.data = JSON.stringify({...body, ...data});
  } else {
    response.data = JSON.stringify({
      error: 'invalid_grant',
      error_description: body.message || body.detail || 'Login failed',
    });
  }
  return response;
}
const ui = SwaggerUIBundle({
  url: '/openapi.json',
  dom_id: '#swagger-ui',
  layout: 'BaseLayout',
  deepLinking: true,
  showExtensions: true,
  showCommonExtensions: true,
  oauth2RedirectUrl: window.location.origin + '/docs/oauth2-redirect',
  presets: [SwaggerUIBundle.presets.apis, SwaggerUIBundle.SwaggerUIStandalonePreset],
  validatorUrl: null,
  responseInterceptor: (response) =>
    response.url.endsWith(')" +
         info.token_url + R"(') ? tokenReply(response) : response,
});
</script>
</body>
</html>
)";
}

// The page holds only a reference to the schema; the script fetches and renders it in the browser,
// so the text built here depends on the title alone.
std::string redoc_page(const ApiInfo& info) {
  return R"(<!DOCTYPE html>
<html>
<head>
<title>)" +
         html_escaped(info.title) + R"( - ReDoc</title>
<meta charset="utf-8">
)" + std::string(PAGE_HEAD) +
         R"(<meta name="viewport" content="width=device-width, initial-scale=1">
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

// The reference page's footer shows a logo from outside, which the page's policy blocks (an
// error in the browser's console): the bundle asks for an empty data: image in its place, which
// the footer drops when it cannot show it.
std::string_view redoc_bundle() {
  // Built at the first call and kept until the program ends. The static is what makes returning a
  // view valid: the route that serves the bundle stores the view, not a copy of the text.
  static const std::string bundle = [] {
    constexpr std::string_view OUTSIDE_LOGO = "\"https://cdn.redoc.ly/redoc/logo-mini.svg\"";
    constexpr std::string_view EMPTY_IMAGE = "\"data:,\"";
    std::string text(redoc_standalone_js());
    // The quotes are part of the searched text, so a whole string literal is swapped for another
    // and the script still parses. The search resumes behind the 8 characters just written, and a
    // bundle without the address comes out unchanged.
    for (std::size_t at = text.find(OUTSIDE_LOGO); at != std::string::npos;
         at = text.find(OUTSIDE_LOGO, at + EMPTY_IMAGE.size())) {
      text.replace(at, OUTSIDE_LOGO.size(), EMPTY_IMAGE);
    }
    return text;
  }();
  return bundle;
}

// The page is moved into the handler, which then owns it for as long as the route exists; the
// caller's string may go.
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
  // The handler keeps only a pointer and a length, so the content must outlive the route table:
  // built-in data or a static string, never a local one. Passing the size lets content hold zero
  // bytes. Each reply still gets its own copy in the response body.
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
  // The handler keeps the table's address but its own copy of info. The table must therefore stay
  // in place, neither moved nor destroyed, while requests can arrive; info may be a temporary.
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
  add_file(table, "/redoc/redoc.standalone.js", redoc_bundle(), "text/javascript");
}

}  // namespace ostrel::server::api::routing
