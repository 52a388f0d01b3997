/*
 * Keeps pipeline templates and the analyses of unfinished runs in SQLite, and prepares the
 * database when a store is constructed. Construction creates the tables, seeds the built-in
 * templates and then, once per file and process, marks runs left as running as failed. Each
 * operation opens its own connection through get_connection, so stores share no open handle, just
 * the file and the process-wide set of recovered files. An analysis is recorded under its run and
 * later forgotten; what remains under failed or deleted runs is listed for removal.
 */
#include "ostrel/storage/pipeline_store/pipeline_store.hpp"

#include <filesystem>
#include <mutex>
#include <set>
#include <utility>

#include "ostrel/storage/pipeline_store/pipeline_schema.hpp"
#include "ostrel/storage/sqlite_common/store_rows.hpp"
#include "ostrel/util/json_loads.hpp"
#include "ostrel/util/runtime/runtime.hpp"

namespace ostrel::storage {
namespace {

// One row to seed; the source type is not held here because seed_templates writes the same value
// for each.
struct BuiltInTemplate {
  const char* id;
  const char* name;
  const char* description;
  const char* type;
  Json extractor_config;
};

std::vector<BuiltInTemplate> built_in_templates() {
  // Builds the object key by key from pairs, so a list of pairs cannot be read as a JSON array.
  const auto options = [](std::initializer_list<std::pair<const char*, Json>> items) {
    Json object = Json::object();
    for (const auto& [key, value] : items) object[key] = value;
    return object;
  };
  return {
      {"pt1", "Full Metadata Extraction",
       "Extract complete metadata including schemas, tables, columns, and relationships", "full",
       options({{"includeSchemas", true},
                {"includeTables", true},
                {"includeColumns", true},
                {"includeIndexes", true},
                {"includeForeignKeys", true},
                {"sampleDataRows", 100}})},
      {"pt2", "Schema Only Sync", "Extract only schema and table structure without column details",
       "schema",
       options({{"includeSchemas", true},
                {"includeTables", true},
                {"includeColumns", false},
                {"includeIndexes", false},
                {"includeForeignKeys", false}})},
      {"pt3", "Incremental Refresh",
       "Quick sync to detect schema changes and update existing metadata", "incremental",
       options({{"includeSchemas", true},
                {"includeTables", true},
                {"includeColumns", true},
                {"includeIndexes", true},
                {"includeForeignKeys", true},
                {"checkOnlyModified", true}})},
      {"pt4", "Data Profiling", "Extract metadata with data quality metrics and statistics",
       "profiling",
       options({{"includeSchemas", true},
                {"includeTables", true},
                {"includeColumns", true},
                {"includeDataStats", true},
                {"computeRowCounts", true},
                {"computeNullRates", true},
                {"computeValueDistributions", true},
                {"sampleDataRows", 1000}})},
  };
}

// Files whose stale runs this process has already failed. Runs started since are this
// process's own and must not be failed by a second store on the same file.
std::mutex recovered_files_mutex;
// Holds keys from file_key and is read and changed only under the mutex above.
std::set<std::string> recovered_files;

// Brings different spellings of one path, such as through "..", or a symbolic link, to one key, so
// a second store on the same file is recognised. If the path cannot be resolved, its text serves
// as the key.
std::string file_key(const std::string& db_path) {
  std::error_code error;
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(db_path, error);
  return error ? db_path : canonical.string();
}

// NULL and empty text both read as an empty object, so neither reaches the JSON parser.
Json decode_object_text(const SQLite::Column& column) {
  const std::string text = column.isNull() ? std::string() : column.getString();
  return json_loads(text.empty() ? "{}" : text);
}

}  // namespace

PipelineStore::PipelineStore(std::string db_path, PipelineStoreOptions options)
    : db_path_(std::move(db_path)), options_(std::move(options)) {
  init_db();
  seed_templates();
  // Held until the constructor ends, so a second store on the same file waits for the recovery to
  // finish instead of starting its own. The two steps above run outside the lock because repeating
  // them changes nothing.
  const std::lock_guard lock(recovered_files_mutex);
  const std::string key = file_key(db_path_);
  if (recovered_files.count(key) != 0) return;
  recover_stale_runs();
  // Entered only after the recovery succeeded; if that throws, the next construction tries again.
  recovered_files.insert(key);
}

SQLite::Database PipelineStore::get_connection() const {
  SQLite::Database db = open_store_connection(db_path_);
  // SQLite keeps this setting and the busy timeout per connection, so they are set on each new
  // one. It also ignores a change of foreign_keys inside a transaction, so this must come before
  // one begins.
  db.exec("PRAGMA foreign_keys = ON");
  db.exec("PRAGMA journal_mode=WAL");
  db.exec("PRAGMA busy_timeout=5000");
  return db;
}

// Reads the clock from the options, so a store built with a fixed clock writes predictable times.
std::string PipelineStore::now_text() const { return timeutil::isoformat(options_.clock()); }

void PipelineStore::init_db() {
  SQLite::Database db = get_connection();
  // Rolls back on destruction unless committed, so a failing statement leaves no half-made schema.
  // IF NOT EXISTS skips a table that is already there, which means a column added to
  // PIPELINE_SCHEMA does not reach existing databases this way.
  SQLite::Transaction transaction(db);
  for (const char* statement : PIPELINE_SCHEMA) db.exec(statement);
  transaction.commit();
}

// Fails every running row, whoever started it. The constructor's check on recovered_files is what
// protects this process's own runs; a direct call has no such protection.
void PipelineStore::recover_stale_runs() {
  const std::string now = now_text();
  SQLite::Database db = get_connection();
  // Both updates belong together: a pipeline left as running beside a failed run would contradict
  // it.
  SQLite::Transaction transaction(db);
  SQLite::Statement pipelines(
      db, "UPDATE pipelines SET status = 'failed', updated_at = ? WHERE status = 'running'");
  pipelines.bind(1, now);
  pipelines.exec();
  SQLite::Statement runs(db,
                         "UPDATE pipeline_runs SET status = 'failed', completed_at = ?, "
                         "error_message = ? WHERE status = 'running'");
  runs.bind(1, now);
  runs.bind(2, std::string(STALE_RUN_MESSAGE));
  runs.exec();
  transaction.commit();
}

void PipelineStore::seed_templates() {
  SQLite::Database db = get_connection();
  SQLite::Transaction transaction(db);
  // OR IGNORE keeps a row whose id exists, so seeding can be repeated at each construction. A
  // changed built-in text therefore does not reach a database that already has that id.
  SQLite::Statement insert(db,
                           "INSERT OR IGNORE INTO pipeline_templates (id, name, description, "
                           "type, source_type, extractor_config) VALUES (?, ?, ?, ?, ?, ?)");
  for (const BuiltInTemplate& item : built_in_templates()) {
    insert.bind(1, item.id);
    insert.bind(2, item.name);
    insert.bind(3, item.description);
    insert.bind(4, item.type);
    insert.bind(5, "database");
    // bind copies the text, so the temporary string may end with this statement.
    insert.bind(6, json_dumps(item.extractor_config));
    insert.exec();
    // A statement that has been run must be reset before new values can be bound to it.
    insert.reset();
  }
  transaction.commit();
}

// Reads columns by name, so their order in the table does not matter. Listing and single lookup
// both use it and give objects of the same shape.
Json PipelineStore::row_to_template(const SQLite::Statement& row) {
  Json item = Json::object();
  item["id"] = row.getColumn("id").getString();
  item["name"] = row.getColumn("name").getString();
  item["description"] = row.getColumn("description").getString();
  item["type"] = row.getColumn("type").getString();
  item["sourceType"] = row.getColumn("source_type").getString();
  item["extractorConfig"] = decode_object_text(row.getColumn("extractor_config"));
  return item;
}

std::vector<Json> PipelineStore::list_templates() const {
  SQLite::Database db = get_connection();
  // The ids are compared as text, so "pt10" would come before "pt2".
  SQLite::Statement select(db, "SELECT * FROM pipeline_templates ORDER BY id");
  std::vector<Json> templates;
  while (select.executeStep()) templates.push_back(row_to_template(select));
  return templates;
}

std::optional<Json> PipelineStore::get_template(std::string_view template_id) const {
  SQLite::Database db = get_connection();
  return find_by_id(db, "pipeline_templates", template_id, row_to_template);
}

// The path is worked out when the store is first built; a later change of the data directory has
// no effect on it.
PipelineStore& get_pipeline_store() {
  // A throwing initialiser leaves the static unset, so the next call tries again.
  static PipelineStore store(runtime::data_file("ostrel.db").string());
  return store;
}

// The insert commits by itself, so the record is stored before this returns and the caller can
// then save the analysis. Recording the same pair twice leaves one row.
void PipelineStore::record_run_analysis(std::string_view run_id, std::string_view analysis_id) {
  SQLite::Database db = get_connection();
  SQLite::Statement insert(
      db, "INSERT OR IGNORE INTO pipeline_run_analyses (run_id, analysis_id) VALUES (?, ?)");
  insert.bind(1, std::string(run_id));
  insert.bind(2, std::string(analysis_id));
  insert.exec();
}

// Both ids must match, so the same analysis under another run stays recorded. Forgetting a pair
// that is not there does nothing.
void PipelineStore::forget_run_analysis(std::string_view run_id, std::string_view analysis_id) {
  SQLite::Database db = get_connection();
  SQLite::Statement remove(
      db, "DELETE FROM pipeline_run_analyses WHERE run_id = ? AND analysis_id = ?");
  remove.bind(1, std::string(run_id));
  remove.bind(2, std::string(analysis_id));
  remove.exec();
}

// The table has no foreign key to the runs, so its rows outlast a deleted run, and the left join
// keeps them with a NULL status. That needs its own test, because NULL NOT IN (...) is not true in
// SQL. With one run failed, one running and one deleted, the analyses of the first and third are
// returned.
std::vector<PipelineStore::RunAnalysis> PipelineStore::analyses_of_unfinished_runs() const {
  SQLite::Database db = get_connection();
  // A run that is gone (its pipeline deleted) never finished either.
  SQLite::Statement query(db,
                          "SELECT a.run_id, a.analysis_id FROM pipeline_run_analyses a "
                          "LEFT JOIN pipeline_runs r ON r.id = a.run_id "
                          "WHERE r.status IS NULL OR r.status NOT IN ('running', 'succeeded') "
                          "ORDER BY a.run_id, a.analysis_id");
  std::vector<RunAnalysis> out;
  while (query.executeStep()) {
    out.push_back({query.getColumn(0).getString(), query.getColumn(1).getString()});
  }
  return out;
}

}  // namespace ostrel::storage
