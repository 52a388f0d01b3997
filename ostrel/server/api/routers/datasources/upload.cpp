// Database file uploads: a sanitised, unique name in the data directory's upload folder, copied
// in chunks and renamed into place only when whole.
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <fstream>
#include <set>

#include "ostrel/server/api/routers/datasources/handlers.hpp"
#include "ostrel/server/api/routers/ingestion_support/replies.hpp"
#include "ostrel/server/api/routers/route_support.hpp"
#include "ostrel/server/api/routers/without_paths.hpp"
#include "ostrel/server/source_access/asset_prefix.hpp"
#include "ostrel/util/runtime/runtime.hpp"
#include "ostrel/util/uuid.hpp"

namespace ostrel::server::api::routers::datasources {
namespace {

namespace fs = std::filesystem;

// Lower case with the dot included, because upload_database_file compares them with a lowered
// extension. The refusal message lists them in this order.
const std::vector<std::string>& valid_extensions() {
  static const std::vector<std::string> values = {".db", ".duckdb", ".sqlite3", ".sqlite"};
  return values;
}

bool is_separator(char c) { return c == '/' || c == '\\'; }

// ntpath.basename: the drive ("C:" or "\\server\share") goes, then everything up to the last
// separator.
std::string_view base_name(std::string_view path) {
  // Any character before the colon counts as a drive, so "C:shop.db" gives "shop.db".
  if (path.size() >= 2 && path[1] == ':') {
    path.remove_prefix(2);
  } else if (path.size() >= 3 && is_separator(path[0]) && is_separator(path[1]) &&
             !is_separator(path[2])) {
    // For "\\server\share\a.db" the first loop stops at index 8, after the server, and the second
    // at 14, after the share, which leaves "\a.db".
    std::size_t share = 2;
    while (share < path.size() && !is_separator(path[share])) ++share;
    std::size_t end = share + 1;
    while (end < path.size() && !is_separator(path[end])) ++end;
    // With the server alone, as in "\\server", end is 9 for a path of 8 characters; the minimum
    // keeps remove_prefix within the view.
    path.remove_prefix(std::min(end, path.size()));
  }
  std::size_t last = path.size();
  while (last > 0 && !is_separator(path[last - 1])) --last;
  // A path ending in a separator gives an empty name.
  return path.substr(last);
}

// Touches only A to Z, independent of the locale, and leaves the bytes of multi-byte characters
// alone.
std::string lower_ascii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::string invalid_type_detail() {
  std::string joined;
  for (const std::string& extension : valid_extensions()) {
    if (!joined.empty()) joined += ", ";
    joined += extension;
  }
  return "Invalid file type. Supported types: " + joined;
}

// Shared by the two reader callbacks and the code that runs after them. The callbacks only note a
// failure here, so that the file can be closed and removed before it is thrown.
struct UploadState {
  bool seen = false;
  std::optional<HttpError> failure{};
  fs::path part_path{};
  fs::path final_path{};
  std::string stored_name{};
  std::ofstream out{};
  std::size_t size = 0;
};

}  // namespace

std::string extension_of(std::string_view filename) {
  const std::string_view name = base_name(filename);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return "";
  // A dot preceded by nothing but dots starts no extension: "a.tar.db" gives ".db", while ".db"
  // and "..db" give an empty string.
  for (std::size_t i = 0; i < dot; ++i) {
    if (name[i] != '.') return std::string(name.substr(dot));
  }
  return "";
}

// Keeps letters and numeric characters of any script besides ".", "_" and "-", and drops the rest:
// "my shop(1).db" becomes "myshop1.db". If nothing is left, a default name is used.
std::string get_safe_filename(std::string_view filename) {
  const std::string_view name = base_name(filename);
  std::string out;
  int32_t i = 0;
  const auto length = static_cast<int32_t>(name.size());
  while (i < length) {
    const int32_t start = i;
    UChar32 c = 0;
    U8_NEXT(name.data(), i, length, c);
    // A malformed UTF-8 sequence yields a negative value, but the index has already moved past it,
    // so skipping it cannot loop forever.
    if (c < 0) continue;
    const int8_t category = u_charType(c);
    const bool letter = category == U_UPPERCASE_LETTER || category == U_LOWERCASE_LETTER ||
                        category == U_TITLECASE_LETTER || category == U_MODIFIER_LETTER ||
                        category == U_OTHER_LETTER;
    const bool numeric = u_getNumericValue(c) != U_NO_NUMERIC_VALUE;
    if (letter || numeric || c == '.' || c == '_' || c == '-') {
      // Copies the original bytes of the character, from its start up to where decoding stopped.
      out.append(name.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
    }
  }
  return out.empty() ? "database.db" : out;
}

fs::path upload_dir() {
  fs::path dir = runtime::data_dir() / source_access::UPLOAD_FOLDER;
  fs::create_directories(dir);
  return dir;
}

void upload_database_file(const httplib::Request& req, httplib::Response& res,
                          const httplib::ContentReader& content,
                          const DataSourceRouteOptions& options) {
  const auto user = ingestion_support::user_with(req, catalog::Permission::ASSET_CREATE);
  ingestion_support::UploadAdmission admission(
      user.id, req, options.max_upload_bytes + ingestion_support::UPLOAD_ENVELOPE_BYTES);
  // A body that is not multipart is read and dropped. No file part is seen then, so the request
  // ends in the "Field required" error below.
  if (!req.is_multipart_form_data()) content([](const char*, std::size_t) { return true; });
  UploadState state;
  // Returning false from a reader callback makes httplib stop reading the body.
  auto fail = [&state](int status, std::string detail) {
    state.failure.emplace(status, std::move(detail));
    return false;
  };
  bool in_file = false;
  if (req.is_multipart_form_data()) {
    content(
        [&](const httplib::MultipartFormData& part) {
          // Runs at the start of each part. Only the first part named "file" is stored; other
          // parts, and a second "file", are passed over.
          in_file = part.name == "file" && !state.seen;
          if (!in_file) return true;
          state.seen = true;
          if (part.filename.empty()) return fail(400, "No filename provided");
          const std::string extension = lower_ascii(extension_of(part.filename));
          const auto& valid = valid_extensions();
          if (std::find(valid.begin(), valid.end(), extension) == valid.end()) {
            return fail(400, invalid_type_detail());
          }
          const std::string safe = get_safe_filename(part.filename);
          std::string ext = extension_of(safe);
          const std::string stem = safe.substr(0, safe.size() - ext.size());
          // Filtering can cost a name its extension: "(.db" passes the check above, becomes ".db"
          // and then counts as a stem without one.
          if (ext.empty()) ext = ".db";
          state.stored_name = source_access::stored_upload_name(stem, ext, uuid4());
          try {
            state.final_path = upload_dir() / state.stored_name;
          } catch (const std::exception& error) {
            // Caught here so that the client gets the reason without the folder's path.
            return fail(500, "Failed to save file: " + without_paths(error.what()));
          }
          // The partial file lies in the same folder as the final one, so the rename stays within
          // one file system.
          state.part_path = state.final_path;
          state.part_path += ".part";
          state.out.open(state.part_path, std::ios::binary | std::ios::trunc);
          if (!state.out) return fail(500, "Failed to save file: cannot create the file");
          return true;
        },
        [&](const char* data, std::size_t length) {
          if (!in_file || state.failure) return true;
          state.size += length;
          admission.read(length);
          // Checked before writing, so the chunk that crosses the limit is not stored. With a
          // limit of 100 and chunks of 60, the first is written and the second, making 120, fails;
          // exactly 100 is accepted.
          if (state.size > options.max_upload_bytes) return fail(413, "File too large");
          if (state.size > admission.allowed()) {
            return fail(413, ingestion_support::UPLOAD_ALLOWANCE_USED);
          }
          state.out.write(data, static_cast<std::streamsize>(length));
          if (!state.out) return fail(500, "Failed to save file: write failed");
          return true;
        });
  }
  if (state.out.is_open()) state.out.close();
  if (!state.failure && state.seen) {
    std::error_code error;
    fs::rename(state.part_path, state.final_path, error);
    // The text of an error code names no paths, unlike that of a filesystem exception, so it needs
    // no filtering.
    if (error) state.failure.emplace(500, "Failed to save file: " + error.message());
  }
  // After a successful rename there is nothing left under this name and the removal does nothing;
  // after a failure it deletes the partial file. The path is empty if the upload was refused
  // before a name was chosen.
  if (!state.part_path.empty()) {
    std::error_code ignored;
    fs::remove(state.part_path, ignored);
  }
  // Thrown only now, because throwing earlier would skip the cleanup above.
  if (state.failure) throw *state.failure;
  if (!state.seen) {
    throw RequestValidationError(
        ValidationError("body", {FieldError{.field = "file",
                                            .message = "Field required",
                                            .type = "missing",
                                            .location = {std::string("file")}}}),
        "body");
  }
  // The client gets the generated name, not the one it sent, and the size counts only the file's
  // own bytes, without the multipart framing.
  schemas::FileUploadResponse data{.filename = state.stored_name,
                                   .filepath = state.final_path.string(),
                                   .size = static_cast<std::int64_t>(state.size)};
  ingestion_support::send_success(res, "File uploaded successfully", data.to_json());
}

}  // namespace ostrel::server::api::routers::datasources
