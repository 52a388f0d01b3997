#pragma once
// Builds the harvested records of one data source under its FQN scheme: the data source's prefix
// and "::", then the engine's namespace layers and the object's name joined by ".".
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "ostrel/ingestion/core/harvest.hpp"

namespace ostrel::ingestion::core {

// Where an object lives: its database and schema (empty where the engine has no such layer).
struct ObjectPath {
  std::string database{};
  std::string schema{};
  std::string name{};
};

struct ColumnSpec {
  std::string name{};
  std::string data_type{};
  bool is_nullable = true;
  std::optional<std::string> default_value{};
  bool is_primary_key = false;
};

class HarvestBuilder {
 public:
  // `dialect` picks the namespace layers (DIALECT_HIERARCHY); an empty prefix adds no "::" part.
  HarvestBuilder(std::string prefix, std::string_view dialect);

  std::string fqn(const ObjectPath& path) const;

  void add_database(const std::string& name);
  void add_schema(const std::string& database, const std::string& schema);
  void add_table(const ObjectPath& path, std::optional<std::string> ddl = std::nullopt);
  // `query` is the view's SELECT; the ddl is its CREATE VIEW text.
  void add_view(const ObjectPath& path, std::string query, std::string ddl);
  void add_materialized_view(const ObjectPath& path, std::string query, std::string ddl);
  // Columns of a table or view not added before are dropped.
  void add_column(const ObjectPath& table, ColumnSpec column);
  void mark_primary_key(const ObjectPath& table, const std::string& column);
  void add_index(const ObjectPath& table, const std::string& name, std::vector<std::string> columns,
                 bool is_unique, bool is_primary, std::string definition);
  void add_constraint(const ObjectPath& table, const std::string& name,
                      catalog::ConstraintType type, std::vector<std::string> columns,
                      std::optional<ObjectPath> referenced = std::nullopt,
                      std::vector<std::string> referenced_columns = {});
  void add_routine(const ObjectPath& path, bool is_function, std::string definition,
                   std::optional<std::string> return_type, std::string language);
  void add_trigger(const ObjectPath& path, const std::string& table, std::string timing,
                   std::string event, std::string definition);

  // An object the source could not describe, left out of the harvest; the reason becomes one of
  // the harvest's warnings.
  void skip(const ObjectPath& path, std::string_view reason);

  // The records with every table's and view's columns in place.
  Harvest take();

 private:
  using Key = std::tuple<std::string, std::string, std::string>;
  static Key key_of(const ObjectPath& path) { return {path.database, path.schema, path.name}; }
  catalog::TableAsset* relation(const ObjectPath& path);

  std::string prefix_;
  bool has_database_ = true;
  bool has_schema_ = true;
  Harvest harvest_;
  std::map<Key, std::shared_ptr<catalog::TableAsset>> relations_;
  std::map<std::string, bool> seen_;
};

}  // namespace ostrel::ingestion::core
