#pragma once
// Learns the tables a script declares (CREATE TABLE with a column list, ALTER TABLE column
// changes) before any lineage is resolved, so a query anywhere in the script can see them.
#include <string>
#include <tuple>

#include "ostrel/lineage/models/table_metadata.hpp"
#include "ostrel/lineage/parser/base/normalized_ast.hpp"
#include "sqlkit/tree/expr.hpp"

namespace ostrel::catalog::providers {

// (database, schema, table) of a table node, empty where absent. Two parts are schema.table.
std::tuple<std::string, std::string, std::string> _tbl_name_parts(const sqlkit::Expr* table);

// One column definition as catalogued: declared type in the neutral dialect, column-level key,
// nullability and reference.
lineage::ColumnMeta _extract_col_def(const sqlkit::Expr* column_def);

class DdlExtractor {
 public:
  explicit DdlExtractor(lineage::CaseFolding case_folding = lineage::CaseFolding::LOWER)
      : case_folding_(case_folding) {}

  // The script's tables in the order each was first recorded, names as written; the registry
  // folds with this extractor's case folding.
  lineage::MetadataRegistry extract(const lineage::parser::NormalizedAST& ast) const;

 private:
  lineage::CaseFolding case_folding_;
};

}  // namespace ostrel::catalog::providers
