#pragma once
// A catalog connection over SOCI, for SQLite files and PostgreSQL and MySQL/MariaDB servers. Its
// cursors run row-returning statements, which is all the catalog lookups send.
// Statements run outside any transaction (autocommit), so one failed statement cannot leave the
// session refusing the next.
#include <memory>
#include <string>
#include <string_view>

#include "ostrel/catalog/providers/catalog_connection.hpp"

namespace soci {
class session;
}

namespace ostrel::catalog::providers {

enum class SociBackend { SQLITE3, POSTGRESQL, MYSQL };

// A value of a connection string, 'quoted' with backslashes and single quotes escaped by a
// backslash (libpq's and SOCI's MySQL rules), so blanks and "=" inside it start no other
// parameter.
std::string soci_quoted_value(std::string_view value);

class SociCatalogConnection : public CatalogConnection {
 public:
  // Throws InternalError when the database cannot be opened; the message never repeats the
  // connection string, which may hold a password.
  SociCatalogConnection(SociBackend backend, const std::string& connection_string);
  // Keeps the driver's own message, which says why the connection failed, with every
  // occurrence of `password` masked.
  SociCatalogConnection(SociBackend backend, const std::string& connection_string,
                        const std::string& password);
  ~SociCatalogConnection() override;

  std::unique_ptr<CatalogCursor> cursor() override;

 private:
  std::unique_ptr<soci::session> session_;
};

}  // namespace ostrel::catalog::providers
