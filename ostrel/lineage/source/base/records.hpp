#pragma once
// The records an adapter for a non-SQL source hands back: extracted SQL blocks with their kind,
// place and context, table-level hints, warnings and output facts.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/lineage/models/graph.hpp"
#include "ostrel/util/json.hpp"

namespace ostrel::lineage::source {

enum class SqlBlockType { STATIC, DYNAMIC, BRANCH, UNKNOWN };

std::string_view to_string(SqlBlockType type);
SqlBlockType sql_block_type_from_string(std::string_view text);  // throws InvalidValue
std::string repr(SqlBlockType type);                             // "SqlBlockType.STATIC"
const std::array<SqlBlockType, 4>& sql_block_type_values();
// The confidence a block of this kind gets when none is given.
double default_confidence(SqlBlockType type);

struct SourceLocation {
  int line_start = 0;
  int line_end = 0;
  int col_start = 0;
  int col_end = 0;
  int char_start = 0;
  int char_end = 0;
};

struct SqlBlock {
  // A confidence of exactly 1.0 on a block that is not STATIC stands for "not given" and becomes
  // the kind's default; later changes to the fields are kept as they are.
  explicit SqlBlock(std::string sql, std::string dialect = {},
                    SqlBlockType block_type = SqlBlockType::STATIC, double confidence = 1.0,
                    SourceLocation location = {}, Json context = Json::object());

  std::string sql;
  std::string dialect;
  SqlBlockType block_type;
  double confidence;
  SourceLocation location;
  Json context;
};

struct SourceInput {
  // Throws InvalidValue when both content and file_path are empty.
  explicit SourceInput(std::string content = {}, std::string file_path = {},
                       std::string dialect = {}, Json metadata = Json::object());

  std::string content;
  std::string file_path;
  std::string dialect;
  Json metadata;
};

struct LineageHint {
  std::string source_fqn;
  std::string target_fqn;
  double confidence = 1.0;
  Json context = Json::object();
};

struct SourceResult {
  std::vector<SqlBlock> sql_blocks{};
  std::vector<ParseWarning> warnings{};
  std::vector<LineageHint> lineage_hints{};
  Json metadata = Json::object();

  void add_block(SqlBlock block);
  void add_warning(ParseWarning warning);
  void add_hint(LineageHint hint);

  // Views into sql_blocks, in their order, computed on every call; they stay valid until
  // sql_blocks next changes.
  std::vector<const SqlBlock*> static_blocks() const;
  std::vector<const SqlBlock*> dynamic_blocks() const;
  std::vector<const SqlBlock*> branch_blocks() const;
  bool has_dynamic_sql() const;

 private:
  std::vector<const SqlBlock*> blocks_of(SqlBlockType type) const;
};

}  // namespace ostrel::lineage::source
