// The three routes of the DDL import and the per-user upload store.
#include <mutex>
#include <unordered_map>

#include "ostrel/server/api/routers/analyze/analysis_budget.hpp"
#include "ostrel/server/api/routers/auth/asset_access.hpp"
#include "ostrel/server/api/routers/envelope_reply.hpp"
#include "ostrel/server/api/routers/ingestion_support/replies.hpp"
#include "ostrel/server/api/routers/metadata/metadata.hpp"
#include "ostrel/server/api/routers/route_support.hpp"
#include "ostrel/util/uuid.hpp"

namespace ostrel::server::api::routers::metadata {
namespace {

// Serves the upload, preview and import routes and holds each user's latest file in process
// memory. An upload is read in chunks, checked, decoded and stored whole; preview and import each
// take that entry, wait for room in the analysis budget and parse the text anew, so an import does
// not depend on a preview. The map is reached only under its mutex. Entries are immutable and
// shared, so a request keeps the text it started with even if a new upload replaces it meanwhile.
struct UploadStore {
  std::mutex mutex;
  std::unordered_map<std::string, std::shared_ptr<const UploadEntry>> entries;
};

// The local static is created on first use, which C++ makes thread-safe, and is shared by every
// router in the process.
UploadStore& uploads() {
  static UploadStore store;
  return store;
}

// This module's envelope: `code` is 200 whatever the outcome.
void send_reply(httplib::Response& res, bool success, const std::string& message, Json data) {
  send_envelope(res, success, 200, message, std::move(data));
}

// The name is taken by value so it can be lowered in place. Only ASCII letters change, whatever
// the locale: "schema.SQL" passes.
bool has_accepted_extension(std::string name) {
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (const char* extension : {".txt", ".sql", ".ddl"}) {
    if (name.ends_with(extension)) return true;
  }
  return false;
}

// Empty text also counts as blank, since no other character is found in it.
bool is_blank(const std::string& text) {
  return text.find_first_not_of(" \t\r\n\v\f") == std::string::npos;
}

// The stored entry is replaced only in the last step, after all checks, so a refused upload leaves
// the user's earlier file in place.
void upload_metadata_file(const httplib::Request& req, httplib::Response& res,
                          const httplib::ContentReader& content,
                          const MetadataRouteOptions& options) {
  const auto user = ingestion_support::current_user(req);
  ingestion_support::UploadAdmission admission(
      user.id, req, options.max_upload_bytes + ingestion_support::UPLOAD_ENVELOPE_BYTES);
  bool seen = false;
  bool in_file = false;
  std::string filename;
  std::string bytes;
  std::optional<HttpError> failure;
  if (req.is_multipart_form_data()) {
    content(
        [&](const httplib::MultipartFormData& part) {
          // Only the first part named "file" is taken. The flag tells the data callback, which is
          // not given the part, whether the bytes that follow belong to it.
          in_file = part.name == "file" && !seen;
          if (!in_file) return true;
          seen = true;
          filename = part.filename;
          if (filename.empty()) {
            failure.emplace(400, "No file provided");
            return false;
          }
          if (!has_accepted_extension(filename)) {
            failure.emplace(400, "Unsupported file type. Supported: .txt, .sql, .ddl");
            return false;
          }
          return true;
        },
        [&](const char* data, std::size_t length) {
          // Returning true reads past the bytes of other parts without keeping them; false would
          // stop the whole read.
          if (!in_file || failure) return true;
          admission.read(length);
          // Checked before appending, so the buffer never exceeds the limit: with a limit of
          // 100,000 and 99,000 bytes held, a chunk of 2,000 is refused.
          if (bytes.size() + length > options.max_upload_bytes) {
            failure.emplace(413, "File too large");
            return false;
          }
          // A second limit, set by the admission and not by the file size, with its own message.
          if (bytes.size() + length > admission.allowed()) {
            failure.emplace(413, ingestion_support::UPLOAD_ALLOWANCE_USED);
            return false;
          }
          bytes.append(data, length);
          return true;
        });
  } else {
    // A body that is not multipart is read and dropped, and then reported below as a missing
    // "file" field.
    content([](const char*, std::size_t) { return true; });
  }
  // The callbacks can only say whether to go on, so they record the error and it is thrown here,
  // once the reader has returned.
  if (failure) throw *failure;
  if (!seen) {
    throw RequestValidationError(
        ValidationError("body", {FieldError{.field = "file",
                                            .message = "Field required",
                                            .type = "missing",
                                            .location = {std::string("file")}}}),
        "body");
  }
  std::string text = decode_text(bytes);
  if (is_blank(text)) throw HttpError(400, "File is empty");
  auto entry = std::make_shared<const UploadEntry>(
      UploadEntry{.file_id = uuid4(), .filename = filename, .content = std::move(text)});
  // The id is copied first because the entry is moved into the store on the next line.
  const std::string file_id = entry->file_id;
  put_user_file(user.id, std::move(entry));
  send_reply(res, true, "File uploaded successfully", {{"file_id", file_id}});
}

// The returned pointer keeps the text alive for the whole request, even when the user uploads
// again during the parse.
std::shared_ptr<const UploadEntry> required_upload(const std::string& user_id) {
  auto entry = get_user_file(user_id);
  if (!entry) throw HttpError(404, "No file uploaded. Please upload first.");
  return entry;
}

// A DDL file is parsed as an analysis parses its SQL, at about its cost per byte: it waits for
// room in the analyses' budget, and is refused with 503 when none comes.
analyze::AnalysisBudget::Admission admit_parse(std::size_t bytes) {
  auto admission = analyze::shared_analysis_budget().admit(analyze::expected_memory(bytes),
                                                           analyze::ANALYSIS_BUDGET_WAIT);
  if (!admission) {
    throw HttpError(
        503, "The server is busy with other analyses; try again later",
        {{"Retry-After", std::to_string(analyze::ANALYSIS_BUDGET_RETRY_AFTER_SECONDS)}});
  }
  // The caller must keep the admission for as long as it parses, since the room is given back when
  // it is destroyed.
  return std::move(*admission);
}

void preview_metadata_extraction(const httplib::Request& req, httplib::Response& res) {
  const auto user = ingestion_support::current_user(req);
  // Options are checked before the upload is looked up, and both before waiting for the budget, so
  // a bad request does not take up room.
  const ImportOptions options = ImportOptions::from_json(read_json_body(req));
  const auto entry = required_upload(user.id);
  // Not read again, but it must stay a named variable: a discarded result would release the room
  // before the parse begins.
  const auto admission = admit_parse(entry->content.size());
  const auto tables =
      parse_file(entry->content, options.dialect, options.default_database, options.default_schema);
  Json extracted = normalize_extracted(tables, options.default_database.value_or(""),
                                       options.default_schema.value_or(""));
  // This reflects the catalog at the time of the preview; the import looks up each table again.
  Json conflicts = detect_conflicts(tables, storage::get_asset_store());
  const std::string message = "Preview: " + std::to_string(tables.size()) + " objects found (" +
                              std::to_string(conflicts.size()) + " conflicts)";
  Json data = Json::object();
  data["extracted"] = std::move(extracted);
  data["conflicts"] = std::move(conflicts);
  send_reply(res, true, message, std::move(data));
}

void extract_and_import_metadata(const httplib::Request& req, httplib::Response& res) {
  const auto user = ingestion_support::current_user(req);
  const ImportOptions options = ImportOptions::from_json(read_json_body(req));
  const auto entry = required_upload(user.id);
  const auto admission = admit_parse(entry->content.size());
  const auto tables =
      parse_file(entry->content, options.dialect, options.default_database, options.default_schema);
  storage::AssetStore& store = storage::get_asset_store();
  // An overwrite changes stored assets: it takes the right the asset routes ask for a change.
  const ImportResult result = import_tables(
      tables, store, options.selected_assets, options.overwrite_conflicts,
      [&store, &user](const catalog::DataAsset& stored) {
        // Capturing by reference works because import_tables calls this only before it returns.
        return auth::may_access_asset(store, user, stored, catalog::Permission::ASSET_UPDATE);
      });
  const std::string message = "Import complete: " + std::to_string(result.new_tables) + " new, " +
                              std::to_string(result.updated_tables) + " updated, " +
                              std::to_string(result.skipped_tables) + " skipped, " +
                              std::to_string(result.failed_tables) + " failed";
  // One failed table makes the reply unsuccessful, yet the other tables stay imported; the counts
  // in `data` tell them apart.
  send_reply(res, result.failed_tables == 0, message, result.to_json());
}

}  // namespace

std::shared_ptr<const UploadEntry> get_user_file(const std::string& user_id) {
  UploadStore& store = uploads();
  std::lock_guard lock(store.mutex);
  auto found = store.entries.find(user_id);
  // The pointer is copied while the lock is held, so the caller can read the entry without it. A
  // user without an upload gets null.
  return found == store.entries.end() ? nullptr : found->second;
}

void put_user_file(const std::string& user_id, std::shared_ptr<const UploadEntry> entry) {
  UploadStore& store = uploads();
  std::lock_guard lock(store.mutex);
  store.entries[user_id] = std::move(entry);
}

// The body limit leaves room for the multipart framing around the file, so the exact file limit is
// enforced while reading. The options are captured by value because the handler outlives this
// call.
routing::Router router(MetadataRouteOptions options) {
  routing::Router out("/v1/metadata", "metadata");
  out.stream("POST", "/extract/upload",
             [options](const httplib::Request& req, httplib::Response& res,
                       const httplib::ContentReader& content) {
               upload_metadata_file(req, res, content, options);
             },
             {.max_body_bytes = options.max_upload_bytes + ingestion_support::UPLOAD_ENVELOPE_BYTES,
              .too_large_detail = "File too large"});
  out.post("/extract/preview", preview_metadata_extraction);
  out.post("/extract", extract_and_import_metadata);
  return out;
}

}  // namespace ostrel::server::api::routers::metadata
