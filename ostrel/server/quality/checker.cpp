/*
 * Measures a table's quality with aggregate queries on its data source and turns the figures into
 * one JSON result for a policy. A run checks the source and the asset's name first, then connects,
 * takes the measures the policy's rules name, and derives score and status from them. Query
 * results arrive as nullable text and become numbers here. A failure on the way gives a result
 * with status "fail" and a reason, while a policy that is not an object or has no id throws to the
 * caller.
 */
#include "ostrel/server/quality/checker.hpp"

#include <cstdlib>
#include <stdexcept>
#include <utility>
#include <vector>

#include "ostrel/server/quality/connection_url.hpp"
#include "ostrel/server/quality/secret_mask.hpp"
#include "ostrel/server/quality/source_of_asset.hpp"
#include "ostrel/server/source_access/connection_checks.hpp"
#include "ostrel/server/source_access/connection_failures.hpp"
#include "ostrel/server/source_access/source_address.hpp"
#include "ostrel/util/errors.hpp"
#include "ostrel/util/logging/logging_config.hpp"
#include "ostrel/util/pyfloat.hpp"

namespace ostrel::server::quality {
namespace {

using catalog::providers::CatalogRow;
using catalog::providers::CatalogStatement;
using catalog::providers::CatalogValue;

// The order is a preference: check_freshness returns at the first column that gives a value, so an
// update time wins over a creation time.
constexpr const char* FRESHNESS_COLUMNS[] = {"updated_at", "modified_at", "created_at",
                                             "update_time", "create_time"};

// A whole result in memory; a name and its cell belong together by position.
struct Answer {
  std::vector<std::string> names;
  std::vector<CatalogRow> rows;

  // The first row's value under `label`; none when absent or null.
  CatalogValue first(const std::string& label) const {
    if (rows.empty()) return std::nullopt;
    for (std::size_t i = 0; i < names.size() && i < rows.front().size(); ++i) {
      if (names[i] == label) return rows.front()[i];
    }
    return std::nullopt;
  }
};

Answer query(ProbeSession& conn, const std::string& sql) {
  auto cursor = conn.connection.cursor();
  cursor->execute(CatalogStatement{sql});
  // Braced initialisers run from left to right, so the column names are taken before the rows are
  // fetched.
  Answer answer{cursor->column_names(), cursor->fetch_all()};
  cursor->close();
  return answer;
}

double as_number(const CatalogValue& value, double when_null) {
  if (!value) return when_null;
  char* end = nullptr;
  const double parsed = std::strtod(value->c_str(), &end);
  // strtod leaves `end` at the start when it finds no number; such text throws instead of counting
  // as 0.
  if (end == value->c_str())
    throw InvalidValue("could not convert string to float: '" + *value + "'");
  return parsed;
}

// Zero, null or missing counts as one row, so an empty table divides by one.
double total_of(const Answer& answer) {
  const double total = as_number(answer.first("total"), 0.0);
  return total == 0.0 ? 1.0 : total;
}

std::vector<std::string> column_names(ProbeSession& conn, const std::string& table) {
  // LIMIT 0 gives the column names without reading a row.
  return query(conn, "SELECT * FROM " + table + " LIMIT 0").names;
}

// Masks the password wherever a client's message might have echoed it.
std::string without(const std::string& message, const std::optional<std::string>& secret) {
  return secret ? mask_secret(message, *secret) : message;
}

// A failure told by its class alone, never by what the peer or its client library said.
class ConnectionFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The client of the source's engine, connected; a failure to connect says only what failed.
ProbeClient opened(const catalog::DataSource& ds, const std::optional<std::string>& password,
                   const ProbeTimeouts& timeouts) {
  try {
    return open_probe_client(ds, password, timeouts);
  } catch (const std::exception& error) {
    switch (source_access::engine_family(catalog::to_string(ds.type))) {
      case source_access::EngineFamily::LIBPQ:
        throw ConnectionFailed(source_access::postgres_failure(error.what()));
      case source_access::EngineFamily::MYSQL:
        throw ConnectionFailed(source_access::mysql_failure(error.what()));
      case source_access::EngineFamily::CLICKHOUSE:
      case source_access::EngineFamily::OTHER:
        // For these families the client's own exception goes on unchanged, type and text included.
        throw;
    }
    throw;
  }
}

// Replaces the details but leaves measures already taken: if uniqueness throws after completeness
// was stored, the failed result still shows completeness.
void fail(Json& result, const std::string& error) {
  result["status"] = "fail";
  result["details"] = {{"error", error}};
}

}  // namespace

QualityChecker::QualityChecker(std::string asset_fqn, catalog::DataSource datasource_config,
                               std::optional<std::string> decrypted_password,
                               ProbeTimeouts timeouts)
    : asset_fqn(std::move(asset_fqn)),
      ds(std::move(datasource_config)),
      password(std::move(decrypted_password)),
      timeouts_(timeouts) {}

// Averages the share of filled cells over all columns, with one query for the whole table. With 10
// rows and two columns holding 0 and 5 nulls, the shares are 1.0 and 0.5 and the result is 75.0.
// An empty table has no nulls and a total taken as 1, so it gives 100.0.
double QualityChecker::check_completeness(ProbeSession& conn, const std::string& table,
                                          const Json& /*threshold*/) const {
  const std::vector<std::string> columns = column_names(conn, table);
  if (columns.empty()) return 0.0;
  std::string sql = "SELECT COUNT(*) AS total";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    // COUNT of a column skips nulls, so the difference is the number of nulls. Numbered aliases
    // let the answer be read back by position, whatever characters a column name holds.
    sql += ", COUNT(*) - COUNT(" + quote_identifier(conn.engine, columns[i]) + ") AS null_" +
           std::to_string(i);
  }
  const Answer answer = query(conn, sql + " FROM " + table);
  const double total = total_of(answer);
  double ratios = 0.0;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const double nulls = as_number(answer.first("null_" + std::to_string(i)), 0.0);
    ratios += (total - nulls) / total;
  }
  return py_round(ratios / static_cast<double>(columns.size()) * 100.0, 1);
}

std::optional<double> QualityChecker::check_freshness(ProbeSession& conn,
                                                      const std::string& table) const {
  for (const char* candidate : FRESHNESS_COLUMNS) {
    try {
      const std::string hours =
          hours_since_newest(conn.engine, quote_identifier(conn.engine, candidate));
      const Answer answer = query(conn, "SELECT " + hours + " AS hrs FROM " + table);
      // No value, as with an empty table or a column of nulls, moves on to the next candidate.
      if (answer.rows.empty() || answer.rows.front().empty() || !answer.rows.front()[0]) continue;
      return py_round(as_number(answer.rows.front()[0], 0.0), 1);
    } catch (const std::exception&) {
      // Most tables lack most of the candidates; the next one is tried.
    }
  }
  // run() then leaves `freshness_hours` null, which is distinct from an age of 0 hours.
  return std::nullopt;
}

// Gives the best distinct share among likely key columns: with 100 rows, an `id` of 100 distinct
// values and a `customer_id` of 40 give 100.0. An empty table gives 0 / 1 and so 0.0, as does a
// table where each candidate's query fails.
double QualityChecker::check_uniqueness(ProbeSession& conn, const std::string& table) const {
  const std::vector<std::string> columns = column_names(conn, table);
  std::vector<std::string> candidates;
  for (const std::string& name : columns) {
    if (name == "id" || name.ends_with("_id")) candidates.push_back(name);
  }
  // Without an id-like column the table's first column stands in for the key.
  if (candidates.empty()) {
    if (columns.empty()) throw OutOfRange("list index out of range");
    candidates.push_back(columns.front());
  }
  // Keeps the first three in column order, which bounds the number of distinct counts on a wide
  // table.
  if (candidates.size() > 3) candidates.resize(3);
  double best = 0.0;
  for (const std::string& candidate : candidates) {
    try {
      const Answer answer =
          query(conn, "SELECT COUNT(*) AS total, COUNT(DISTINCT " +
                          quote_identifier(conn.engine, candidate) + ") AS uniq FROM " + table);
      const double ratio = as_number(answer.first("uniq"), 0.0) / total_of(answer);
      if (ratio > best) best = ratio;
    } catch (const std::exception&) {
      // A column the engine cannot count distinctly is no key candidate.
    }
  }
  return py_round(best * 100.0, 1);
}

Json QualityChecker::run(const Json& policy) const {
  // These two checks stand outside the try block, so they reach the caller as exceptions and not
  // as a failed result.
  if (!policy.is_object()) throw WrongType("a policy must be a dictionary");
  if (!policy.contains("id")) throw MissingKey("'id'");
  // Missing rules count as none. Rules that are present but null stay null and end below as a
  // failed result naming 'NoneType'.
  const Json rules = policy.contains("rules") ? policy["rules"] : Json::object();
  // Every key is there from the start, so early returns and failures give the same shape; an
  // unmeasured value stays null.
  Json result = {
      {"policy_id", policy["id"]}, {"asset_fqn", asset_fqn},     {"score", 0},
      {"completeness", nullptr},   {"freshness_hours", nullptr}, {"uniqueness", nullptr},
      {"accuracy", nullptr},       {"validity", nullptr},        {"details", Json::object()},
      {"status", "pass"}};
  const auto log = logging_config::logger("ostrel.quality");
  try {
    // The URL serves only to tell whether the source's type is supported; the connection is opened
    // from the data source's fields.
    const std::optional<std::string> url = build_url(ds, password);
    if (!url || url->empty()) {
      log->warn("[checker] cannot build URL for ds={} type={}", ds.id, catalog::to_string(ds.type));
      fail(result, "unsupported datasource type");
      return result;
    }
    const AssetPlace place = place_of(asset_fqn);
    const std::string& schema = place.schema;
    const std::string& table_name = place.table;
    if (table_name.empty()) {
      fail(result, "cannot determine table name from FQN");
      return result;
    }
    if (!rules.is_object()) {
      throw WrongType(std::string("argument of type '") +
                      (rules.is_null() ? "NoneType" : rules.type_name()) + "' is not iterable");
    }
    const std::string type(catalog::to_string(ds.type));
    // Must come before the client is opened, so that refused fields never lead to a connection
    // attempt.
    if (auto refusal =
            source_access::connection_fields_refusal({.type = type,
                                                      .host = ds.host,
                                                      .database = ds.database,
                                                      .username = ds.username.value_or(""),
                                                      .password = password.value_or(""),
                                                      .params = ds.connection_params})) {
      fail(result, *refusal);
      return result;
    }
    try {
      ProbeClient client = opened(ds, password, timeouts_);
      ProbeSession conn{client.engine, *client.connection};
      const std::string table =
          quote_identifier(conn.engine, schema) + "." + quote_identifier(conn.engine, table_name);
      // The presence of a rule's key asks for the measure; its value does not change how the
      // measure is taken.
      if (rules.contains("completeness")) {
        result["completeness"] = check_completeness(conn, table, rules["completeness"]);
      }
      if (rules.contains("freshness_hours")) {
        const std::optional<double> hours = check_freshness(conn, table);
        if (hours) result["freshness_hours"] = *hours;
      }
      if (rules.contains("uniqueness")) result["uniqueness"] = check_uniqueness(conn, table);
      result["accuracy"] = 100.0;
      result["validity"] = 100.0;
    } catch (const ConnectionFailed&) {
      // This text is already reduced to what failed; the handler below would classify it a second
      // time as a query failure.
      throw;
    } catch (const std::exception& error) {
      // What a server answered is its own text: only its class is told. A local file's engine
      // (SQLite) and an engine without a client say what they say.
      if (source_access::engine_family(type) == source_access::EngineFamily::OTHER) throw;
      throw ConnectionFailed(source_access::query_failure(error.what()));
    }
    // score_of reads the measures out of `result`, so it has to run after all of them are stored.
    const int score = score_of(result, rules);
    result["score"] = score;
    result["status"] = status_of(score, rules);
  } catch (const std::exception& error) {
    // Masked once, before the text goes to both the log and the result.
    const std::string reason = without(error.what(), password);
    log->warn("[checker] check failed for {}: {}", asset_fqn, reason);
    fail(result, reason);
  }
  return result;
}

}  // namespace ostrel::server::quality
