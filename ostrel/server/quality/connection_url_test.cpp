/*
 * Pins the exact URL text of build_url with one table of sources, passwords and expected results,
 * where an empty result stands for a kind or a set of fields without a URL.
 */
#include "ostrel/server/quality/connection_url.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel::server::quality {
namespace {

using catalog::DataSource;
using catalog::DataSourceType;

// Builds a source from the fields build_url reads. Port 0 and an absent user are the "not given"
// values.
DataSource source(DataSourceType type, std::string host, std::int64_t port, std::string database,
                  std::optional<std::string> user = std::nullopt) {
  DataSource ds;
  ds.type = type;
  ds.host = std::move(host);
  ds.port = port;
  ds.database = std::move(database);
  ds.username = std::move(user);
  return ds;
}

TEST(BuildUrlTest, EachKindHasItsForm) {
  struct Case {
    DataSource ds;
    std::optional<std::string> password;
    std::optional<std::string> url;
  };
  using T = DataSourceType;
  // The rows cover default and explicit ports, an absent and an empty password, and a password
  // with reserved characters, a blank, a plus and a two-byte letter. Snowflake is given 443 and
  // must drop it; with an empty user it has no URL. The last three kinds reach the default branch.
  const std::vector<Case> cases = {
      {source(T::MYSQL, "", 0, "sales"), std::nullopt, "mysql+pymysql://:@localhost:3306/sales"},
      {source(T::POSTGRESQL, "db", 6543, "d", "u"), "p", "postgresql+psycopg2://u:p@db:6543/d"},
      {source(T::POSTGRESQL, "db", 0, "d"), "", "postgresql+psycopg2://:@db:5432/d"},
      {source(T::CLICKHOUSE, "ch", 0, "d"), std::nullopt, "clickhouse+http://:@ch:8123/d"},
      {source(T::ORACLE, "o", 0, "d", "u"), std::nullopt, "oracle+cx_oracle://u:@o:1521/d"},
      {source(T::MYSQL, "h", 1, "d", "a@b:c/d e"), "a@b:c/d e+%~é",
       "mysql+pymysql://a@b:c/d e:a%40b%3Ac%2Fd+e%2B%25~%C3%A9@h:1/d"},
      {source(T::SQLITE, "", 0, "data/a.db"), std::nullopt, "sqlite:///data/a.db"},
      {source(T::SQLITE, "h", 5, ""), std::nullopt, std::nullopt},
      {source(T::DUCKDB, "", 0, ""), std::nullopt, "duckdb:///:memory:"},
      {source(T::DUCKDB, "", 0, "data/files/a.duckdb"), "x", "duckdb:///data/files/a.duckdb"},
      {source(T::SNOWFLAKE, "acct", 443, "db", "u"), "p", "snowflake://u:p@acct/db"},
      {source(T::SNOWFLAKE, "acct", 443, "db", ""), "p", std::nullopt},
      {source(T::BIGQUERY, "", 0, "proj"), std::nullopt, "bigquery://proj"},
      {source(T::BIGQUERY, "", 0, ""), std::nullopt, std::nullopt},
      {source(T::TSQL, "h", 1433, "d"), std::nullopt, std::nullopt},
      {source(T::REDSHIFT, "h", 5439, "d"), std::nullopt, std::nullopt},
      {source(T::GAUSSDB, "h", 1, "d"), std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    // The expected URL is printed on failure, since it tells which row broke.
    EXPECT_EQ(build_url(c.ds, c.password), c.url) << c.url.value_or("<none>");
  }
}

}  // namespace
}  // namespace ostrel::server::quality
