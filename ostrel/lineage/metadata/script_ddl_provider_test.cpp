/*
 * Parses small PostgreSQL scripts, extracts their table shapes and checks what
 * ScriptDdlMetadataProvider answers at chosen statement positions. ScriptTablesAt shares one
 * position with its provider: columns sets it before asking, and it stays there for direct calls
 * through provider(). Positions count from 0 over all statements, reads included.
 */
#include "ostrel/lineage/metadata/script_ddl_provider.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ostrel/lineage/parser/registry/registry.hpp"

namespace ostrel::lineage::metadata {
namespace {

// Column names of `table` as the provider answers them with the statement at `position` read.
class ScriptTablesAt {
 public:
  explicit ScriptTablesAt(std::string_view sql,
                          lineage::CaseFolding folding = lineage::CaseFolding::LOWER)
      : position_(std::make_shared<std::size_t>(0)),
        provider_(DdlExtractor(folding).extract_shapes(
                      lineage::parser::get_default_registry()->parse(sql, "postgres")),
                  position_) {}

  std::vector<std::string> columns(std::size_t position, std::string_view table,
                                   std::string_view schema = "") {
    *position_ = position;
    ColumnList found = provider_.get_columns(table, schema);
    // A marker in place of null lets an unknown table be compared as a plain name list and told
    // from an empty one.
    if (!found) return {"(unknown)"};
    std::vector<std::string> names;
    for (const lineage::ColumnMeta& column : *found) names.push_back(column.name);
    return names;
  }

  ScriptDdlMetadataProvider& provider() { return provider_; }

 private:
  // Must stay before provider_: members are initialised in declaration order, and the provider is
  // built from this pointer.
  std::shared_ptr<std::size_t> position_;
  ScriptDdlMetadataProvider provider_;
};

using Names = std::vector<std::string>;

TEST(ScriptDdlMetadataProvider, EachStatementSeesTheShapeTheDdlBeforeItLeft) {
  // 0: CREATE, 1: read, 2: ADD + RENAME in one statement, 3: read, 4: DROP, 5: read,
  // 6: a redefinition, 7: read.
  ScriptTablesAt script(
      "CREATE TABLE t (a INT, b INT); SELECT 1; "
      "ALTER TABLE t ADD COLUMN c INT, RENAME COLUMN a TO a2; SELECT 1; "
      "ALTER TABLE t DROP COLUMN b; SELECT 1; CREATE TABLE t (z INT); SELECT 1;");
  struct Row {
    std::size_t position;
    Names columns;
  };
  // Position 2 still shows a and b because the ALTER there counts only for later statements;
  // position 0 has no shape before it and falls back to the first.
  for (const Row& row :
       {Row{0, {"a", "b"}}, Row{1, {"a", "b"}}, Row{2, {"a", "b"}}, Row{3, {"a2", "b", "c"}},
        Row{5, {"a2", "c"}}, Row{7, {"z"}}, Row{ScriptDdlMetadataProvider::kScriptEnd, {"z"}}}) {
    EXPECT_EQ(script.columns(row.position, "t"), row.columns) << "statement " << row.position;
  }
}

TEST(ScriptDdlMetadataProvider, ATableDeclaredLaterIsReadInItsFirstShape) {
  ScriptTablesAt script("SELECT 1; CREATE TABLE s.t (a INT); ALTER TABLE s.t ADD COLUMN b INT;");
  // The CREATE is statement 1, so nothing lies before 0 and the first shape, without b, is the
  // answer.
  EXPECT_EQ(script.columns(0, "t", "s"), (Names{"a"}));
  EXPECT_EQ(script.columns(0, "nowhere"), (Names{"(unknown)"}));
  // Position 3 is one past the last statement, so the ALTER at 2 counts. T and S are found under
  // the LOWER folding.
  EXPECT_EQ(script.columns(3, "T", "S"), (Names{"a", "b"}));
}

TEST(ScriptDdlMetadataProvider, TheKindFollowsTheShape) {
  ScriptTablesAt script("CREATE TEMPORARY TABLE t (a INT); SELECT 1; CREATE TABLE t (a INT);");
  // Called for its effect on the position; the names are not needed.
  script.columns(1, "t");
  EXPECT_EQ(script.provider().get_object_type("t"), lineage::ObjectType::TEMP_TABLE);
  script.columns(3, "t");
  EXPECT_EQ(script.provider().get_object_type("t"), lineage::ObjectType::TABLE);
  EXPECT_EQ(script.provider().get_view_definition("t"), std::nullopt);
}

}  // namespace
}  // namespace ostrel::lineage::metadata
