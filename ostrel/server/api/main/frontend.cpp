/*
 * Serves a built single-page front end from disk. mount_frontend checks once for the index page
 * and then registers handlers that keep their own copies of the paths. Each wildcard request goes
 * through file_inside, which turns the URL remainder into a path proven to lie under the root, and
 * send_file then streams that path with a type chosen by extension. Failures under "/assets"
 * become 404, while elsewhere an unmatched path gets the index page.
 */
#include "ostrel/server/api/main/frontend.hpp"

#include <algorithm>
#include <fstream>
#include <memory>
#include <string_view>
#include <system_error>

#include "ostrel/server/api/routing/http_error.hpp"
#include "ostrel/util/logging/logging_config.hpp"
#include "ostrel/util/paths.hpp"
#include "ostrel/util/runtime/runtime.hpp"

namespace ostrel::server::api::main {
namespace fs = std::filesystem;
namespace {

std::string_view content_type_of(const fs::path& file) {
  static constexpr std::pair<std::string_view, std::string_view> TYPES[] = {
      {".html", "text/html; charset=utf-8"},
      {".htm", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".txt", "text/plain; charset=utf-8"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".ico", "image/vnd.microsoft.icon"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".ttf", "font/ttf"},
      {".wasm", "application/wasm"},
      {".xml", "application/xml"},
      {".pdf", "application/pdf"},
  };
  // Only the last suffix counts and case is ignored: "app.js.map" gives ".map" and so JSON,
  // "LOGO.PNG" gives ".png".
  std::string extension = file.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const auto& [known, type] : TYPES) {
    if (extension == known) return type;
  }
  return "text/plain; charset=utf-8";
}

// Streams the file in pieces rather than reading it whole.
void send_file(httplib::Response& res, const fs::path& file) {
  std::error_code error;
  const auto size = fs::file_size(file, error);
  if (error) throw routing::HttpError(404, "Not Found");
  // The provider runs after this function has returned, so the lambda shares ownership of the
  // stream. A shared_ptr also keeps the lambda copyable, which an ifstream member would not.
  auto stream = std::make_shared<std::ifstream>(file, std::ios::binary);
  if (!*stream) throw routing::HttpError(404, "Not Found");
  res.status = 200;
  res.set_content_provider(
      static_cast<std::size_t>(size), std::string(content_type_of(file)),
      [stream](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        char buffer[64 * 1024];
        stream->seekg(static_cast<std::streamoff>(offset));
        // One call sends at most 64 KiB and httplib calls again with the next offset: 150,000
        // bytes go out as 65,536, 65,536 and 18,928.
        const std::size_t wanted = std::min(length, sizeof buffer);
        stream->read(buffer, static_cast<std::streamsize>(wanted));
        const std::streamsize got = stream->gcount();
        // A file that shrank after its size was taken cannot fill the promised length, so the
        // transfer is aborted.
        if (got <= 0) return false;
        return sink.write(buffer, static_cast<std::size_t>(got));
      });
}

}  // namespace

std::optional<fs::path> file_inside(const fs::path& root, const std::string& relative) {
  // A NUL would cut the name the system calls see short of the one checked here.
  if (relative.find('\0') != std::string::npos) return std::nullopt;
  std::error_code error;
  // Both sides are resolved before comparing; a root reached through a link would otherwise never
  // match its own files. The weak form accepts names that do not exist.
  const fs::path canonical_root = fs::weakly_canonical(root, error);
  if (error) return std::nullopt;
  // An absolute `relative` replaces the root in this join, so "/etc/passwd" stays as it is and
  // is_below turns it down.
  const fs::path candidate = fs::weakly_canonical(root / relative, error);
  if (error || !is_below(candidate, canonical_root)) return std::nullopt;
  if (!fs::is_regular_file(candidate, error)) return std::nullopt;
  return candidate;
}

void mount_frontend(routing::RouteTable& table) {
  const fs::path root = runtime::static_dir();
  const fs::path index = root / "index.html";
  std::error_code error;
  if (!fs::exists(index, error)) {
    logging_config::logger("ostrel.server.api")
        ->info("No frontend build at {} \u2014 skipping SPA mount.", root.string());
    return;
  }
  const fs::path assets = root / "assets";
  if (fs::is_directory(assets, error)) {
    table.mount("/assets", [assets](const httplib::Request& req, httplib::Response& res) {
      if (req.method != "GET" && req.method != "HEAD") {
        throw routing::HttpError(405, "Method Not Allowed", {{"Allow", "GET, HEAD"}});
      }
      // A missing asset stays a 404, so a script request is not answered with the HTML page.
      const auto file = file_inside(assets, req.matches[1]);
      if (!file) throw routing::HttpError(404, "Not Found");
      send_file(res, *file);
    });
  }
  table.add("GET", "/",
            [index](const httplib::Request&, httplib::Response& res) { send_file(res, index); },
            {.name = "_spa_root", .include_in_schema = false});
  table.add("GET", "/{full_path:path}",
            [root, index](const httplib::Request& req, httplib::Response& res) {
              // "projects/42/lineage" names no file, so the index page answers with 200 and
              // client-side routes survive a reload.
              send_file(res, file_inside(root, req.matches[1]).value_or(index));
            },
            {.name = "_spa_fallback", .include_in_schema = false, .excluded_prefix = "/api/"});
}

}  // namespace ostrel::server::api::main
