#pragma once
// What a catalogue knows about tables and their columns, and the in-memory registry that finds a
// table from a partly qualified name under a case folding.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ostrel/lineage/models/enums.hpp"
#include "ostrel/util/json.hpp"

namespace ostrel::lineage {

struct ColumnMeta {
  std::string name{};
  std::string data_type{};
  bool is_nullable = true;
  bool is_primary_key = false;
  bool is_foreign_key = false;
  std::string references{};  // what a foreign key refers to, as the filling provider writes it
  std::string comment{};
  int ordinal = 0;

  static ColumnMeta from_json(const Json& input);
  Json to_json() const;
};

struct TableMeta {
  std::string datasource{};
  std::string database{};
  std::string schema_name{};  // JSON alias "schema"
  std::string table{};
  ObjectType object_type = ObjectType::TABLE;
  std::string view_definition{};
  std::string comment{};
  std::vector<ColumnMeta> columns{};
  std::vector<std::string> tags{};

  // The non-empty layers among database, schema and table joined by ".".
  std::string path() const;
  // "datasource::path" with a data source, else `path()`.
  std::string fqn() const;
  std::vector<std::string> column_names() const;

  // Reads "schema" or "schema_name" (the former wins when both are present).
  static TableMeta from_json(const Json& input);
  Json to_json(bool by_alias = false) const;
};

// Tables filed under their folded fqn, path, schema.table or database.table, and bare name; the
// last table added wins a shared key. Lookups fall back from the most to the least qualified key,
// the bare name always last.
class MetadataRegistry {
 public:
  explicit MetadataRegistry(std::vector<TableMeta> tables = {},
                            CaseFolding case_folding = CaseFolding::LOWER);

  static MetadataRegistry from_json(const Json& input);
  Json to_json(bool by_alias = false) const;

  const std::vector<TableMeta>& tables() const { return tables_; }
  CaseFolding case_folding() const { return case_folding_; }

  void add_table(TableMeta table);

  // The stored record (changes through it reach the registry), or null. Empty qualifiers count
  // as absent. Pointers stay valid until the next add_table.
  TableMeta* find_table(std::string_view table, std::string_view schema = "",
                        std::string_view database = "", std::string_view datasource = "");
  const TableMeta* find_table(std::string_view table, std::string_view schema = "",
                              std::string_view database = "",
                              std::string_view datasource = "") const;

  // Null for a table not held; the table's own (possibly empty) column list otherwise.
  std::vector<ColumnMeta>* get_columns(std::string_view table, std::string_view schema = "",
                                       std::string_view database = "",
                                       std::string_view datasource = "");
  const std::vector<ColumnMeta>* get_columns(std::string_view table, std::string_view schema = "",
                                             std::string_view database = "",
                                             std::string_view datasource = "") const;

 private:
  void _rebuild_index();
  const TableMeta* lookup(std::string_view table, std::string_view schema,
                          std::string_view database, std::string_view datasource) const;

  std::vector<TableMeta> tables_;
  CaseFolding case_folding_;
  std::unordered_map<std::string, std::size_t> index_;  // folded key -> position in tables_
};

}  // namespace ostrel::lineage
