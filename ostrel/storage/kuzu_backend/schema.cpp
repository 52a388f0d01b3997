// Opening the database, its schema, and the project operations.
#include <filesystem>
#include <map>
#include <set>

#include "ostrel/storage/kuzu_backend/kuzu_backend.hpp"
#include "ostrel/storage/kuzu_backend/row_values.hpp"
#include "ostrel/storage/kuzu_backend/staging_dir.hpp"
#include "ostrel/storage/kuzu_backend/unfinished_saves.hpp"
#include "ostrel/util/text.hpp"
#include "ostrel/util/time.hpp"
#include "ostrel/util/uuid.hpp"

namespace ostrel::storage {
namespace fs = std::filesystem;

namespace {

// IF NOT EXISTS lets the text run against a database that has the tables already, but it also
// means that a column added here does not reach an existing table. LineageNode has to come before
// LINEAGE, which refers to it. A project_id is a plain string without a link to the Project table;
// it is compared with a project's name, not its id.
constexpr std::string_view DDL = R"(
CREATE NODE TABLE IF NOT EXISTS LineageNode(
    id STRING, name STRING, fqn STRING, node_type STRING, table_name STRING,
    schema_name STRING, db_name STRING, parent_id STRING, data_type STRING,
    confidence DOUBLE, project_id STRING, analysis_id STRING, datasource_id STRING,
    metadata STRING, PRIMARY KEY(id)
);
CREATE NODE TABLE IF NOT EXISTS Analysis(
    id STRING, project_id STRING, dialect STRING, sql STRING, created_at STRING,
    node_count INT64, edge_count INT64, warning_count INT64, warnings STRING,
    PRIMARY KEY(id)
);
CREATE NODE TABLE IF NOT EXISTS Project(
    id STRING, name STRING, description STRING, created_at STRING, PRIMARY KEY(id)
);
CREATE REL TABLE IF NOT EXISTS LINEAGE(
    FROM LineageNode TO LineageNode,
    edge_id STRING, edge_type STRING, transform_expr STRING, confidence DOUBLE,
    sql_start INT64, sql_end INT64, project_id STRING, analysis_id STRING,
    datasource_id STRING, metadata STRING
);
)";

// The query must return the four columns unaliased, since they are looked up by these names. The
// analysis count is left for the caller to fill in.
ProjectInfo project_from_row(const kuzu::Row& row) {
  return ProjectInfo{.id = kuzu::text_or_empty(row["p.id"]),
                     .name = kuzu::text_or_empty(row["p.name"]),
                     .description = kuzu::text_or_empty(row["p.description"]),
                     .created_at = kuzu::text_or_empty(row["p.created_at"])};
}

// Statements are cut at each semicolon, so none may contain one, not even inside a string. The
// piece after the final semicolon is empty and is skipped.
void run_ddl(kuzu::Connection& connection) {
  for (const std::string& piece : text::split(text::strip(DDL), ";")) {
    const std::string statement = text::strip(piece);
    if (!statement.empty()) connection.query(statement);
  }
}

}  // namespace

KuzuBackend::KuzuBackend(const std::string& db_path, const KuzuOptions& options) {
  const fs::path path(db_path);
  // A bare file name such as "g.db" has no parent, and then there is no directory to create.
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  kuzu::remove_stale_staging_dirs();
  _db = kuzu::open_shared_database(path, options.buffer_pool_bytes,
                                   [](std::shared_ptr<kuzu::Database> database) {
                                     // _conn does not exist yet, so the set-up uses a connection
                                     // of its own, which ends with the callback. The tables are
                                     // made first, so that the clean-up after unfinished saves
                                     // finds them even in a new file.
                                     kuzu::Connection connection(std::move(database));
                                     run_ddl(connection);
                                     kuzu::remove_unfinished_saves(connection);
                                   });
  // The schema is made once per open: DDL is a write, and a read must not wait for one.
  _conn = std::make_unique<kuzu::Connection>(_db);
}

void KuzuBackend::init_schema() {
  // DDL counts as a write, so it runs inside a write scope like the other writes here.
  const kuzu::WriteScope writing(*_conn);
  run_ddl(*_conn);
}

std::vector<kuzu::Row> KuzuBackend::result_to_rows(kuzu::QueryResult& res) { return res.rows(); }

// Values travel as parameters and not in the query text, so a name with quotes needs no escaping.
std::vector<kuzu::Row> KuzuBackend::run(const std::string& query, const kuzu::Params& params) {
  kuzu::QueryResult result = _conn->execute(query, params);
  return result_to_rows(result);
}

// Counts by the string the analyses were saved under, which for a named project is its name. COUNT
// gives a row with 0 when nothing matches; the empty check guards front().
std::int64_t KuzuBackend::_project_analysis_count(std::string_view project_id) {
  const auto rows = run("MATCH (a:Analysis {project_id: $pid}) RETURN COUNT(a) AS cnt",
                        {{"pid", std::string(project_id)}});
  if (rows.empty()) return 0;
  return rows.front()["cnt"].get<std::int64_t>();
}

ProjectInfo KuzuBackend::create_project(std::string_view name, std::string_view description) {
  // The scope spans both the look-up and the insert. The table's key is the id, so the schema
  // would accept a second row with the same name; the look-up is what prevents it.
  const kuzu::WriteScope writing(*_conn);
  const auto rows =
      run("MATCH (p:Project {name: $name}) RETURN p.id, p.name, p.description, p.created_at",
          {{"name", std::string(name)}});
  // An existing project is returned as stored: the description passed in is ignored, and the count
  // is taken anew.
  if (!rows.empty()) {
    ProjectInfo existing = project_from_row(rows.front());
    existing.analysis_count = _project_analysis_count(name);
    return existing;
  }
  ProjectInfo created{.id = uuid4(),
                      .name = std::string(name),
                      .description = std::string(description),
                      .created_at = timeutil::isoformat(timeutil::utc_now())};
  run("CREATE (:Project {id: $id, name: $name, description: $description, created_at: $ts})",
      {{"id", created.id},
       {"name", created.name},
       {"description", created.description},
       {"ts", created.created_at}});
  return created;
}

std::vector<ProjectInfo> KuzuBackend::list_projects() {
  // A later record of one name replaces the row but keeps the name's place.
  std::vector<std::string> names;
  // If rows come as "a" with id 1 and "a" with id 2, names holds "a" once and the map keeps the
  // row with id 2.
  std::map<std::string, kuzu::Row> by_name;
  for (auto& row : run("MATCH (p:Project) RETURN p.id, p.name, p.description, p.created_at "
                       "ORDER BY p.name")) {
    const std::string name = kuzu::text_or_empty(row["p.name"]);
    if (!by_name.contains(name)) names.push_back(name);
    by_name[name] = std::move(row);
  }
  std::vector<ProjectInfo> projects;
  for (const std::string& name : names) {
    ProjectInfo project = project_from_row(by_name[name]);
    project.name = name;
    project.analysis_count = _project_analysis_count(name);
    projects.push_back(std::move(project));
  }
  // Adds projects that exist just as a string on analyses. With no record to draw on, the string
  // serves as both id and name, and these entries follow all the named ones.
  for (const std::string& key : list_project_ids()) {
    if (by_name.contains(key)) continue;
    projects.push_back(ProjectInfo{.id = key,
                                   .name = key,
                                   .description = "",
                                   .created_at = "",
                                   .analysis_count = _project_analysis_count(key)});
  }
  return projects;
}

// Projects without analyses do not appear, and a null project_id is skipped.
std::vector<std::string> KuzuBackend::list_project_ids() {
  std::vector<std::string> keys;
  for (const auto& row :
       run("MATCH (a:Analysis) RETURN DISTINCT a.project_id ORDER BY a.project_id")) {
    if (row["a.project_id"].is_string()) keys.push_back(row["a.project_id"].get<std::string>());
  }
  return keys;
}

// Does nothing, so the store stays usable; the database is let go when the shared pointers to it
// are destroyed.
void KuzuBackend::close() {}

}  // namespace ostrel::storage
