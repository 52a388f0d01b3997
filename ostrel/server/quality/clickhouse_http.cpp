/*
 * Runs SQL against ClickHouse over its HTTP interface, behind the catalog's connection and cursor
 * types. Opening only builds the address and keeps the credentials; network traffic starts with
 * execute, which sends one POST and turns the JSON reply into text rows that wait for fetch_all.
 * The connection owns the endpoint and its cursors refer to it, so it must outlive them. Failed
 * requests are thrown as InternalError without the server's own words.
 */
#include "ostrel/server/quality/clickhouse_http.hpp"

#include <httplib.h>

#include "ostrel/server/quality/connection_url.hpp"
#include "ostrel/server/source_access/connection_checks.hpp"
#include "ostrel/server/source_access/connection_failures.hpp"
#include "ostrel/util/errors.hpp"
#include "ostrel/util/json.hpp"

namespace ostrel::server::quality {
namespace {

using catalog::providers::CatalogConnection;
using catalog::providers::CatalogCursor;
using catalog::providers::CatalogRow;
using catalog::providers::CatalogStatement;
using catalog::providers::CatalogValue;

constexpr const char* NOT_CLICKHOUSE = "The server did not answer as ClickHouse does";

struct Endpoint {
  std::string address;  // scheme, host and port
  std::string database;
  std::string user;
  std::string password;
  int connect_seconds;
  int query_seconds;
};

// dump would put quotes round a string, so strings are taken bare. The number 4 gives the text 4,
// and null gives no value.
CatalogValue text_form(const Json& value) {
  if (value.is_null()) return std::nullopt;
  if (value.is_string()) return value.get<std::string>();
  return value.dump();
}

class ClickHouseCursor : public CatalogCursor {
 public:
  explicit ClickHouseCursor(const Endpoint& endpoint) : endpoint_(endpoint) {}

  void execute(const CatalogStatement& statement) override {
    // The SQL is posted as it stands with no place to bind values, so ignoring them would run a
    // different statement from the one meant.
    if (!statement.values.empty()) throw InternalError("ClickHouse statements take no values");
    // Cleared first, so that a failed statement does not leave the rows of the one before.
    rows_.clear();
    names_.clear();
    httplib::Client client(endpoint_.address);
    client.set_connection_timeout(endpoint_.connect_seconds, 0);
    client.set_read_timeout(endpoint_.query_seconds, 0);
    client.set_write_timeout(endpoint_.query_seconds, 0);
    httplib::Headers headers = {
        {"X-ClickHouse-User", endpoint_.user.empty() ? "default" : endpoint_.user}};
    if (!endpoint_.password.empty()) headers.emplace("X-ClickHouse-Key", endpoint_.password);
    std::string path = "/?default_format=JSONCompact";
    // Encoded so that a database named a&b stays one parameter, a%26b, instead of starting
    // another.
    if (!endpoint_.database.empty()) path += "&database=" + percent_encode(endpoint_.database);
    const httplib::Result response = client.Post(path, headers, statement.sql, "text/plain");
    // The reply's text is the server's, not ours to show: only its class is told.
    if (!response) {
      // Only failures to connect count here; a failed TLS handshake or a read that times out gets
      // the other text.
      const bool unreachable = response.error() == httplib::Error::Connection ||
                               response.error() == httplib::Error::ConnectionTimeout;
      throw InternalError(unreachable ? source_access::COULD_NOT_CONNECT : NOT_CLICKHOUSE);
    }
    if (response->status != 200) {
      throw InternalError(source_access::clickhouse_status_failure(response->status));
    }
    // A statement without a result can answer 200 with an empty body, which would not parse as
    // JSON.
    if (response->body.empty()) return;
    // With exceptions off, text that is not JSON gives a discarded value, which is no object, so
    // one test refuses both.
    const Json answer = Json::parse(response->body, nullptr, false);
    if (!answer.is_object()) throw InternalError(NOT_CLICKHOUSE);
    for (const Json& column : answer.value("meta", Json::array())) {
      names_.push_back(column.value("name", ""));
    }
    for (const Json& row : answer.value("data", Json::array())) {
      CatalogRow values;
      for (const Json& value : row) values.push_back(text_form(value));
      rows_.push_back(std::move(values));
    }
  }

  // Moves the rows out: a second call returns none until the next execute, while the column names
  // stay.
  std::vector<CatalogRow> fetch_all() override { return std::move(rows_); }
  std::vector<std::string> column_names() const override { return names_; }
  void close() override { rows_.clear(); }

 private:
  const Endpoint& endpoint_;
  std::vector<CatalogRow> rows_;
  std::vector<std::string> names_;
};

class ClickHouseConnection : public CatalogConnection {
 public:
  explicit ClickHouseConnection(Endpoint endpoint) : endpoint_(std::move(endpoint)) {}
  std::unique_ptr<CatalogCursor> cursor() override {
    return std::make_unique<ClickHouseCursor>(endpoint_);
  }

 private:
  Endpoint endpoint_;
};

}  // namespace

std::unique_ptr<CatalogConnection> open_clickhouse_http(const catalog::DataSource& ds,
                                                        const std::optional<std::string>& password,
                                                        int connect_seconds, int query_seconds) {
  // TLS unless the source chose plain HTTP, which would carry the password in clear.
  const bool plain = source_access::plain_http_chosen(ds.connection_params);
  const std::string host = ds.host.empty() ? LOCAL_HOST : ds.host;
  // Port 0 counts as not set and takes ClickHouse's usual port for the scheme, 8123 for plain HTTP
  // or 8443 for TLS.
  const int port = static_cast<int>(ds.port != 0 ? ds.port : (plain ? 8123 : 8443));
  return std::make_unique<ClickHouseConnection>(Endpoint{
      (plain ? "http://" : "https://") + host + ":" + std::to_string(port),
      ds.database,
      ds.username.value_or(""),
      password.value_or(""),
      connect_seconds,
      query_seconds,
  });
}

}  // namespace ostrel::server::quality
