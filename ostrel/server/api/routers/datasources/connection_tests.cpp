// Connection tests: one tester per engine family opens a real connection, runs "SELECT 1" and
// closes it; engines without a tester are reported as untested, never as reachable.
#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <chrono>
#include <map>

#include "ostrel/ingestion/core/connectors/connections.hpp"
#include "ostrel/ingestion/core/connectors/local_database_path.hpp"
#include "ostrel/server/api/routers/datasources/handlers.hpp"
#include "ostrel/server/api/routers/envelope_reply.hpp"
#include "ostrel/server/api/routers/ingestion_support/replies.hpp"
#include "ostrel/server/api/routers/route_support.hpp"
#include "ostrel/server/source_access/connection_checks.hpp"
#include "ostrel/server/source_access/connection_failures.hpp"
#include "ostrel/server/source_access/source_address.hpp"
#include "ostrel/storage/datasource_store/datasource_store.hpp"
#include "ostrel/util/runtime/runtime.hpp"

namespace ostrel::server::api::routers::datasources {
namespace {

using namespace source_access;

using Clock = std::chrono::steady_clock;
// For ClickHouse the limit is set separately for connecting, reading and writing, so a whole test
// may last longer than this.
constexpr int kTimeoutSeconds = 10;

// The client library a tester needs is not part of this build.
class DriverMissing : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The steady clock does not follow changes of the system time, so the span cannot come out
// negative.
double elapsed_ms(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The latency is taken at the moment of this call, so a tester calls it after its last query.
// `start` comes from test_connection_real and so includes the field checks.
TestResult passed(std::string message, Clock::time_point start) {
  return {.success = true, .message = std::move(message), .latency_ms = elapsed_ms(start)};
}

// Carries the request over to the form the connectors take, with the type as its text name.
ingestion::core::SourceConfig source_of(const schemas::TestConnectionRequest& config) {
  return {.type = std::string(lineage::to_string(config.type)),
          .host = config.host,
          .port = config.port,
          .database = config.database,
          .username = config.username,
          .password = config.password,
          .connection_params = config.connection_params};
}

// The rows are dropped: success means that the query did not throw.
void select_one(ingestion::core::CatalogConnection& connection) {
  ingestion::core::query_rows(connection, "SELECT 1");
}

using Opener = std::shared_ptr<ingestion::core::CatalogConnection> (*)(
    const ingestion::core::SourceConfig&, int);

// A failure the client library reports is told by its class alone.
void open_and_select_one(const schemas::TestConnectionRequest& config, Opener open,
                         std::string (*failure_of)(std::string_view)) {
  // Opening and querying share one try block, so a refusal at login and a failure of the query
  // both pass through failure_of.
  try {
    auto connection = open(source_of(config), kTimeoutSeconds);
    select_one(*connection);
  } catch (const std::exception& error) {
    // The new exception carries just the text failure_of chose. test_connection_real puts that
    // text into the reply, so the driver's own words stop here.
    throw std::runtime_error(failure_of(error.what()));
  }
}

TestResult _test_mysql_connection(const schemas::TestConnectionRequest& config,
                                  Clock::time_point start) {
  // Returning at all means success, as failures leave by exception; the PostgreSQL tester below
  // works the same way.
  open_and_select_one(config, ingestion::core::open_mysql, mysql_failure);
  return passed("MySQL connection successful", start);
}

TestResult _test_postgres_connection(const schemas::TestConnectionRequest& config,
                                     Clock::time_point start) {
  open_and_select_one(config, ingestion::core::open_postgresql, postgres_failure);
  return passed("PostgreSQL connection successful", start);
}

// The directory part as written, empty for a bare file name.
std::string directory_part(const std::string& path) {
  // "a/b.db" gives "a" and "b.db" gives an empty string. For "/b.db" the slash is at 0, so one
  // character is kept and the result is "/" rather than empty.
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? "" : path.substr(0, slash == 0 ? 1 : slash);
}

// The file itself, or nothing for an in-memory database; only inside the data directory.
std::optional<std::filesystem::path> local_file(const std::string& database) {
  // An empty result stands for an in-memory database and is not an error; a path that is not
  // accepted is reported by an InvalidValue exception.
  auto resolved = ingestion::core::resolve_local_database(database, runtime::data_dir());
  if (!resolved) return std::nullopt;
  const std::string directory = directory_part(database);
  // The message quotes the directory as the request wrote it, not the resolved path, which would
  // show where the data directory lies. A bare file name skips this check.
  if (!directory.empty() && !std::filesystem::exists(resolved->parent_path())) {
    throw std::runtime_error("Directory does not exist: " + directory);
  }
  return resolved;
}

TestResult _test_sqlite_connection(const schemas::TestConnectionRequest& config,
                                   Clock::time_point start) {
  // This stands outside the try block, so path errors go straight to test_connection_real and are
  // not taken for SQLite errors.
  const auto file = local_file(config.database);
  // The password is not handed to SQLite; the flag just decides how a failure is worded.
  const bool keyed = config.password && !config.password->empty();
  try {
    // Read-only: a test never creates or changes a file. This build has no encrypting engine,
    // so a password opens the plain one.
    SQLite::Database db(file ? file->string() : ":memory:",
                        file ? SQLite::OPEN_READONLY : SQLite::OPEN_READWRITE | SQLite::OPEN_MEMORY,
                        kTimeoutSeconds * 1000);
    SQLite::Statement query(db, "SELECT 1");
    query.executeStep();
    // SELECT 1 reads nothing of the file; the schema read proves it is a database.
    SQLite::Statement schema(db, "SELECT count(*) FROM sqlite_master");
    schema.executeStep();
  } catch (const SQLite::Exception& error) {
    // The text is lowercased so that the search below does not depend on the library's capitals.
    // The lambda takes unsigned char because std::tolower is undefined for negative values.
    std::string text = error.what();
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // With a password given, an unreadable file is most likely encrypted or opened with the wrong
    // key, so the message says so. Without one, the error goes on unchanged.
    if (keyed && text.find("file is not a database") != std::string::npos) {
      return {.success = false,
              .message = "Invalid password or not an encrypted database",
              .latency_ms = elapsed_ms(start)};
    }
    throw;
  }
  return passed("SQLite connection successful", start);
}

TestResult _test_clickhouse_connection(const schemas::TestConnectionRequest& config,
                                       Clock::time_point start) {
  const bool plain = plain_http_chosen(config.connection_params);
  // A port of 0 or less counts as not given: 8123 is used for plain HTTP and 8443 for HTTPS. A
  // port of 9000 in the request is used as it stands.
  const std::string port = std::to_string(config.port > 0 ? config.port : (plain ? 8123 : 8443));
  httplib::Client client((plain ? "http://" : "https://") + config.host + ":" + port);
  client.set_connection_timeout(kTimeoutSeconds, 0);
  client.set_read_timeout(kTimeoutSeconds, 0);
  client.set_write_timeout(kTimeoutSeconds, 0);
  // "default" stands in for an absent user name; one that is present but empty is sent empty.
  httplib::Params params{{"user", config.username.value_or("default")}};
  // An empty database name is left out of the query, so the server falls back to its own default.
  if (!config.database.empty()) params.emplace("database", config.database);
  httplib::Headers headers;
  if (config.password && !config.password->empty()) {
    // The password travels in a header and so does not become part of the URL, unlike the user and
    // the database.
    headers.emplace("X-ClickHouse-Key", *config.password);
  }
  auto reply =
      client.Post(httplib::append_query_params("/", params), headers, "SELECT 1", "text/plain");
  // No reply means that no complete HTTP answer came. Failing to connect is told apart from later
  // trouble, such as a read timeout after the connection was made.
  if (!reply) {
    const bool unreachable = reply.error() == httplib::Error::Connection ||
                             reply.error() == httplib::Error::ConnectionTimeout;
    throw std::runtime_error(unreachable ? COULD_NOT_CONNECT
                                         : "The server did not answer as ClickHouse does");
  }
  // The reply's text is the target's, not ours to show: only its class is.
  if (reply->status == 401 || reply->status == 403 || reply->status == 516) {
    throw std::runtime_error(AUTHENTICATION_FAILED);
  }
  if (reply->status != 200) {
    // The status number is passed on, but the body of the answer is not.
    throw std::runtime_error("ClickHouse answered HTTP " + std::to_string(reply->status));
  }
  return passed("ClickHouse connection successful", start);
}

TestResult _test_missing_driver(const schemas::TestConnectionRequest&, Clock::time_point) {
  // Thrown rather than returned, so that test_connection_real can build the message from the type
  // name and the driver hint.
  throw DriverMissing("not built in");
}

// Reports failure without opening a connection, so the caller cannot mistake an engine that was
// not tried for one that works.
TestResult _test_untested_engine(const schemas::TestConnectionRequest& config,
                                 Clock::time_point start) {
  return {.success = false,
          .message = std::string(lineage::to_string(config.type)) +
                     ": not tested (no connection test for this engine)",
          .latency_ms = elapsed_ms(start)};
}

using Tester = TestResult (*)(const schemas::TestConnectionRequest&, Clock::time_point);

// Engines that share a protocol share a tester through their family. Types in the OTHER family
// fall out of the switch and are matched by name, and what is left gets the untested answer.
Tester tester_of(std::string_view type) {
  switch (engine_family(type)) {
    case EngineFamily::MYSQL:
      return _test_mysql_connection;
    case EngineFamily::LIBPQ:
      return _test_postgres_connection;
    case EngineFamily::CLICKHOUSE:
      return _test_clickhouse_connection;
    case EngineFamily::OTHER:
      break;
  }
  if (type == "sqlite") return _test_sqlite_connection;
  if (type == "bigquery" || type == "snowflake" || type == "duckdb") return _test_missing_driver;
  return _test_untested_engine;
}

}  // namespace

// The map is built on the first call and shared afterwards; its views point at string literals,
// which outlive it. A type without an entry gives "unknown".
std::string get_driver_name(std::string_view datasource_type) {
  static const std::map<std::string_view, std::string_view> hints = {
      {"mysql", "libmysqlclient"},
      {"doris", "libmysqlclient"},
      {"starrocks", "libmysqlclient"},
      {"gbase", "libmysqlclient"},
      {"oceanbase", "libmysqlclient or obclient"},
      {"postgres", "libpq"},
      {"redshift", "libpq"},
      {"gaussdb", "libpq"},
      {"highgo", "libpq"},
      {"kingbase", "libpq"},
      {"oscar", "libpq"},
      {"sqlite", "SQLite (built-in)"},
      {"duckdb", "DuckDB (built-in)"},
      {"clickhouse", "ClickHouse HTTP client"},
      {"bigquery", "google-cloud-bigquery client"},
      {"snowflake", "Snowflake connector"},
      {"oracle", "Oracle Instant Client or ODPI-C"},
      {"oceanbase_oracle", "Oracle Instant Client or ODPI-C"},
      {"tsql", "unixODBC or FreeTDS"},
      {"sybase", "unixODBC or FreeTDS (Sybase)"},
      {"db2", "IBM Db2 CLI driver"},
      {"informix", "IBM Db2 CLI driver"},
      {"saphana", "SAP HANA client"},
      {"hive", "Hive ODBC driver or Thrift client"},
      {"spark", "Hive client or Spark SQL client"},
      {"presto", "Presto client"},
      {"trino", "Trino client"},
      {"teradata", "Teradata SQL driver"},
      {"dameng", "Dameng client"},
  };
  auto found = hints.find(datasource_type);
  return found == hints.end() ? "unknown" : std::string(found->second);
}

// Returns the reason for turning the fields down, or nothing if they may be used. Creating,
// updating and testing a source all pass through here, so a rule added here holds for the three of
// them.
std::optional<std::string> connection_fields_refusal(const schemas::TestConnectionRequest& config) {
  // The qualified name calls the shared check; the bare name would find this function itself. An
  // absent user name or password is checked as an empty one.
  if (auto refusal =
          source_access::connection_fields_refusal({.type = lineage::to_string(config.type),
                                                    .host = config.host,
                                                    .database = config.database,
                                                    .username = config.username.value_or(""),
                                                    .password = config.password.value_or(""),
                                                    .params = config.connection_params})) {
    return refusal;
  }
  if (lineage::to_string(config.type) == "sqlite") {
    try {
      // The resolved path is dropped, since what counts is whether the call throws; local_file
      // resolves it again before opening. Other exceptions than InvalidValue are passed on.
      ingestion::core::resolve_local_database(config.database, runtime::data_dir());
    } catch (const InvalidValue& error) {
      return std::string(error.what());
    }
  }
  return std::nullopt;
}

// Both test handlers end up here. The clock starts before the checks, so a refusal carries a
// latency too, and a refused configuration never reaches a tester.
TestResult test_connection_real(const schemas::TestConnectionRequest& config) {
  const Clock::time_point start = Clock::now();
  const std::string type(lineage::to_string(config.type));
  if (auto refusal = connection_fields_refusal(config)) {
    return {.success = false, .message = std::move(*refusal), .latency_ms = elapsed_ms(start)};
  }
  try {
    // DriverMissing derives from std::exception, so its handler has to come first; in the other
    // order the hint about the driver would be lost.
    return tester_of(type)(config, start);
  } catch (const DriverMissing&) {
    return {.success = false,
            .message = "Driver not installed. Please install: a server build with '" +
                       get_driver_name(type) + "'",
            .latency_ms = elapsed_ms(start)};
  } catch (const std::exception& error) {
    // The exception's text is shown to the caller as it is, so a tester must throw wording that is
    // fit to be shown.
    return {.success = false, .message = error.what(), .latency_ms = elapsed_ms(start)};
  }
}

namespace {

// The outcome appears twice in the reply, in the envelope with code 0 or 400 and in the data with
// the latency.
void send_test_result(httplib::Response& res, const TestResult& result) {
  schemas::TestConnectionResponse data{
      .success = result.success, .message = result.message, .latency_ms = result.latency_ms};
  send_envelope(res, result.success, result.success ? 0 : 400, result.message, data.to_json());
}

}  // namespace

void test_connection(const httplib::Request& req, httplib::Response& res) {
  // The permission is asked for before the body is read. This handler tests fields straight from
  // the request and records nothing in the data source store.
  ingestion_support::user_with(req, catalog::Permission::ASSET_CREATE);
  const auto body = read_body<schemas::TestConnectionRequest>(req);
  send_test_result(res, test_connection_real(body));
}

void test_datasource_connection(const httplib::Request& req, httplib::Response& res) {
  ingestion_support::user_with(req, catalog::Permission::ASSET_UPDATE);
  const std::string id = req.matches[1].str();
  storage::DataSourceStore& store = storage::get_datasource_store();
  auto found = store.get_datasource_with_decrypted_password(id);
  if (!found) return ingestion_support::send_failure(res, 404, "Data source not found");
  const catalog::DataSource& record = found->first;
  // The stored record is copied into a request, so a saved source goes through the same checks and
  // testers as an unsaved one. The password comes from the second half of the pair.
  schemas::TestConnectionRequest config;
  config.type = record.type;
  config.host = record.host;
  config.port = record.port;
  config.database = record.database;
  config.username = record.username;
  config.password = found->second;
  config.connection_params = record.connection_params;
  const TestResult result = test_connection_real(config);
  // A failed test leaves the store as it was.
  if (result.success) store.update_last_connected(id, true);
  send_test_result(res, result);
}

}  // namespace ostrel::server::api::routers::datasources
