/*
 * Answers column and kind lookups from the history of shapes a script gave each table. Both go
 * through shape_of, which finds the table in the registry and picks the shape that fits the
 * current statement. That position is shared with the caller, so the same call may answer
 * differently once it moves.
 */
#include "ostrel/lineage/metadata/script_ddl_provider.hpp"

#include <algorithm>
#include <utility>

namespace ostrel::lineage::metadata {

ScriptDdlMetadataProvider::ScriptDdlMetadataProvider(ScriptTables tables,
                                                     std::shared_ptr<const std::size_t> statement)
    : tables_(std::move(tables)), statement_(std::move(statement)) {}

const TableShape* ScriptDdlMetadataProvider::shape_of(std::string_view table,
                                                      std::string_view schema,
                                                      std::string_view database,
                                                      std::string_view datasource) const {
  const lineage::TableMeta* found =
      tables_.registry.find_table(table, schema, database, datasource);
  if (found == nullptr) return nullptr;
  // The shape lists run parallel to the registry's tables, so the offset of the found entry is its
  // index in shapes. This needs find_table to return a pointer into tables() itself, and both
  // lists to keep the same order.
  const auto index = static_cast<std::size_t>(found - tables_.registry.tables().data());
  const std::vector<TableShape>& shapes = tables_.shapes[index];
  if (shapes.empty()) return nullptr;
  const std::size_t statement = statement_ ? *statement_ : kScriptEnd;
  // The last shape made before the statement; a statement itself sees the shape before it.
  auto after = std::partition_point(shapes.begin(), shapes.end(), [&](const TableShape& shape) {
    // The search is binary, so shapes must be in ascending order of since.
    return shape.since < statement;
  });
  // With shapes since 0, 2 and 4, statement 3 gets the one from 2, and statement 2 still the one
  // from 0. Nothing precedes statement 0, so it gets the first.
  return after == shapes.begin() ? &shapes.front() : &*(after - 1);
}

ColumnList ScriptDdlMetadataProvider::get_columns(std::string_view table, std::string_view schema,
                                                  std::string_view database,
                                                  std::string_view datasource) const {
  const TableShape* shape = shape_of(table, schema, database, datasource);
  return shape == nullptr ? nullptr : shape->columns;
}

std::optional<lineage::ObjectType> ScriptDdlMetadataProvider::get_object_type(
    std::string_view table, std::string_view schema, std::string_view database,
    std::string_view datasource) const {
  const TableShape* shape = shape_of(table, schema, database, datasource);
  if (shape == nullptr) return std::nullopt;
  return shape->object_type;
}

std::optional<std::string> ScriptDdlMetadataProvider::get_view_definition(std::string_view,
                                                                          std::string_view,
                                                                          std::string_view,
                                                                          std::string_view) const {
  // Absent rather than empty, so a MergedMetadataProvider with this one as primary goes on to its
  // secondary.
  return std::nullopt;
}

}  // namespace ostrel::lineage::metadata
