#pragma once
// The script's own tables as one statement of it sees them: each in the shape the last CREATE or
// ALTER before that statement left it, and a table the script declares only later in its first
// shape, so that forward references still resolve. The statement is read at every lookup, so one
// provider serves a whole run without a copy of the tables per statement.
#include <cstddef>
#include <memory>

#include "ostrel/lineage/metadata/base.hpp"
#include "ostrel/lineage/metadata/ddl_extractor.hpp"

namespace ostrel::lineage::metadata {

class ScriptDdlMetadataProvider : public MetadataProvider {
 public:
  // Past the last statement, or beyond any, a table is in its final shape.
  static constexpr std::size_t kScriptEnd = static_cast<std::size_t>(-1);

  // `statement` is the position in the script's statement list of the statement being read,
  // owned by the run that moves it on.
  ScriptDdlMetadataProvider(ScriptTables tables, std::shared_ptr<const std::size_t> statement);

  ColumnList get_columns(std::string_view table, std::string_view schema = "",
                         std::string_view database = "",
                         std::string_view datasource = "") const override;
  std::optional<lineage::ObjectType> get_object_type(
      std::string_view table, std::string_view schema = "", std::string_view database = "",
      std::string_view datasource = "") const override;
  // The script's DDL declares no view text.
  std::optional<std::string> get_view_definition(std::string_view table,
                                                 std::string_view schema = "",
                                                 std::string_view database = "",
                                                 std::string_view datasource = "") const override;

 private:
  const TableShape* shape_of(std::string_view table, std::string_view schema,
                             std::string_view database, std::string_view datasource) const;

  ScriptTables tables_;
  std::shared_ptr<const std::size_t> statement_;
};

}  // namespace ostrel::lineage::metadata
