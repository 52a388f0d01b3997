#pragma once
// Learns the tables a script declares (CREATE TABLE with a column list, ALTER TABLE column
// changes) before any lineage is resolved, so a query anywhere in the script can see them.
#include <cstddef>
#include <string>
#include <tuple>
#include <vector>

#include "ostrel/lineage/metadata/base.hpp"
#include "ostrel/lineage/models/table_metadata.hpp"
#include "ostrel/lineage/parser/base/normalized_ast.hpp"
#include "sqlkit/tree/expr.hpp"

namespace ostrel::lineage::metadata {

// (database, schema, table) of a table node, empty where absent. Two parts are schema.table.
std::tuple<std::string, std::string, std::string> tbl_name_parts(const sqlkit::Expr* table);

// One column definition as catalogued: declared type in the neutral dialect, column-level key,
// nullability and reference.
lineage::ColumnMeta extract_col_def(const sqlkit::Expr* column_def);

// One shape a declared table takes: its kind and columns as the statement at `since` (a position
// in the script's statement list) left them, until the next shape.
struct TableShape {
  std::size_t since = 0;
  lineage::ObjectType object_type = lineage::ObjectType::TABLE;
  ColumnList columns{};
};

// The script's tables, each in its final shape, with every shape each took in script order:
// `shapes[i]` belongs to `registry.tables()[i]` and ends with its final shape.
struct ScriptTables {
  lineage::MetadataRegistry registry{};
  std::vector<std::vector<TableShape>> shapes{};
};

class DdlExtractor {
 public:
  explicit DdlExtractor(lineage::CaseFolding case_folding = lineage::CaseFolding::LOWER)
      : case_folding_(case_folding) {}

  // The script's tables in the order each was first recorded, names as written; the registry
  // folds with this extractor's case folding.
  lineage::MetadataRegistry extract(const lineage::parser::NormalizedAST& ast) const;
  // The same tables with the shapes they take along the script.
  ScriptTables extract_shapes(const lineage::parser::NormalizedAST& ast) const;

 private:
  lineage::CaseFolding case_folding_;
};

}  // namespace ostrel::lineage::metadata
