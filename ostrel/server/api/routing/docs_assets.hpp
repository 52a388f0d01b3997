#pragma once
// The browser files of the documentation pages, built into the program (see
// cmake/docs_assets.cpp.in): Swagger UI for "/docs" and its OAuth2 redirect, Redoc for "/redoc".
#include <string_view>

namespace ostrel::server::api::routing {

std::string_view swagger_ui_bundle_js();
std::string_view swagger_ui_css();
std::string_view oauth2_redirect_html();
std::string_view oauth2_redirect_js();
std::string_view redoc_standalone_js();

}  // namespace ostrel::server::api::routing
