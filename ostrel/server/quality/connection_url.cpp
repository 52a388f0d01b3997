/*
 * Turns the fields of a data source and its password into one URL string, with no connection made.
 * build_url picks the form by the source's type and joins the parts, taking the port from port_or
 * and the password from quote_plus, which in turn hands the text between blanks to percent_encode.
 * The functions keep no state.
 */
#include "ostrel/server/quality/connection_url.hpp"

#include <cstdint>

namespace ostrel::server::quality {
namespace {

using catalog::DataSourceType;

bool unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string port_or(std::int64_t port, std::int64_t fallback) {
  return std::to_string(port != 0 ? port : fallback);
}

std::string percent_encode(std::string_view text) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  std::string out;
  // Bytes are read as unsigned, so those above 0x7F give table indexes from 0 to 15: "é" in UTF-8
  // is C3 A9 and becomes "%C3%A9".
  for (const unsigned char c : text) {
    if (unreserved(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += HEX[c >> 4];
      out += HEX[c & 0x0F];
    }
  }
  return out;
}

std::string quote_plus(const std::string& text) {
  std::string out;
  std::size_t start = 0;
  // "d e" yields "d", then "+", then "e" from the return below. A real "+" leaves percent_encode
  // as "%2B", so the two stay distinct.
  for (std::size_t blank = text.find(' '); blank != std::string::npos;
       blank = text.find(' ', start)) {
    out += percent_encode(std::string_view(text).substr(start, blank - start)) + "+";
    start = blank + 1;
  }
  return out + percent_encode(std::string_view(text).substr(start));
}

std::optional<std::string> build_url(const catalog::DataSource& ds,
                                     const std::optional<std::string>& password) {
  const std::string host = ds.host.empty() ? LOCAL_HOST : ds.host;
  const std::string& database = ds.database;
  const std::string user = ds.username.value_or("");
  const std::string secret = quote_plus(password.value_or(""));
  // The ":" and "@" stay even with no user and no password, which gives ":@localhost".
  const std::string credentials = user + ":" + secret + "@";
  switch (ds.type) {
    case DataSourceType::MYSQL:
      return "mysql+pymysql://" + credentials + host + ":" + port_or(ds.port, 3306) + "/" +
             database;
    case DataSourceType::POSTGRESQL:
      return "postgresql+psycopg2://" + credentials + host + ":" + port_or(ds.port, 5432) + "/" +
             database;
    case DataSourceType::SQLITE:
      // A file database needs a path, whereas DuckDB without one means an in-memory database.
      if (database.empty()) return std::nullopt;
      return "sqlite:///" + database;
    case DataSourceType::CLICKHOUSE:
      return "clickhouse+http://" + credentials + host + ":" + port_or(ds.port, 8123) + "/" +
             database;
    case DataSourceType::DUCKDB:
      if (database.empty()) return "duckdb:///:memory:";
      return "duckdb:///" + database;
    case DataSourceType::SNOWFLAKE:
      if (user.empty()) return std::nullopt;
      // The port is left out here even when the source names one.
      return "snowflake://" + credentials + host + "/" + database;
    case DataSourceType::BIGQUERY:
      if (database.empty()) return std::nullopt;
      return "bigquery://" + database;
    case DataSourceType::ORACLE:
      return "oracle+cx_oracle://" + credentials + host + ":" + port_or(ds.port, 1521) + "/" +
             database;
    default:
      return std::nullopt;
  }
}

}  // namespace ostrel::server::quality
