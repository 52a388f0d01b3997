#pragma once
// The little a live-database provider needs of a connection: a cursor that executes one
// statement with bound values, reads all its rows with their column names, and closes.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ostrel::catalog::providers {

// A statement whose values bind, in order, to its "?" markers; nothing is spliced into the text.
struct CatalogStatement {
  std::string sql;
  std::vector<std::string> values{};
};

// One value in its text form (numbers as decimal digits); absent for SQL NULL.
using CatalogValue = std::optional<std::string>;
using CatalogRow = std::vector<CatalogValue>;

class CatalogCursor {
 public:
  virtual ~CatalogCursor() = default;
  virtual void execute(const CatalogStatement& statement) = 0;
  virtual std::vector<CatalogRow> fetch_all() = 0;
  // The last statement's result columns, in order; known even when it returned no row.
  virtual std::vector<std::string> column_names() const = 0;
  virtual void close() = 0;
};

class CatalogConnection {
 public:
  virtual ~CatalogConnection() = default;
  virtual std::unique_ptr<CatalogCursor> cursor() = 0;
};

}  // namespace ostrel::catalog::providers
