/*
 * Implements the records of extracted SQL: conversion between block kinds and their names, the
 * defaults and checks applied when a block or an input is built, and the filtered views of a
 * result. The kind of a block drives most of it, since it decides both the default confidence and
 * the view the block appears in.
 */
#include "ostrel/lineage/source/base/records.hpp"

#include <utility>

#include "ostrel/util/errors.hpp"

namespace ostrel::lineage::source {

namespace {
// The name lookup walks this list, so a new kind must be added here as well as in to_string, or
// its name would be rejected.
constexpr std::array<SqlBlockType, 4> kTypes{SqlBlockType::STATIC, SqlBlockType::DYNAMIC,
                                             SqlBlockType::BRANCH, SqlBlockType::UNKNOWN};
}  // namespace

std::string_view to_string(SqlBlockType type) {
  switch (type) {
    case SqlBlockType::STATIC:
      return "STATIC";
    case SqlBlockType::DYNAMIC:
      return "DYNAMIC";
    case SqlBlockType::BRANCH:
      return "BRANCH";
    case SqlBlockType::UNKNOWN:
      break;
  }
  return "UNKNOWN";
}

// Compares with the names to_string gives, so the match is exact and case-sensitive: "STATIC" is
// accepted, "static" throws.
SqlBlockType sql_block_type_from_string(std::string_view text) {
  for (SqlBlockType type : kTypes) {
    if (to_string(type) == text) return type;
  }
  throw InvalidValue("'" + std::string(text) + "' is not a valid SqlBlockType");
}

std::string repr(SqlBlockType type) { return "SqlBlockType." + std::string(to_string(type)); }

const std::array<SqlBlockType, 4>& sql_block_type_values() { return kTypes; }

double default_confidence(SqlBlockType type) {
  switch (type) {
    case SqlBlockType::STATIC:
      return 1.0;
    case SqlBlockType::DYNAMIC:
      return 0.3;
    case SqlBlockType::BRANCH:
      return 0.7;
    case SqlBlockType::UNKNOWN:
      break;
  }
  return 0.5;
}

SqlBlock::SqlBlock(std::string sql_text, std::string dialect_name, SqlBlockType type,
                   double given_confidence, SourceLocation where, Json block_context)
    : sql(std::move(sql_text)),
      dialect(std::move(dialect_name)),
      block_type(type),
      confidence(given_confidence),
      location(where),
      context(std::move(block_context)) {
  // A DYNAMIC block given 1.0 ends up with 0.3, while one given 0.9 keeps it. Full confidence on
  // such a block can only be set on the field after construction.
  if (block_type != SqlBlockType::STATIC && confidence == 1.0) {
    confidence = default_confidence(block_type);
  }
}

SourceInput::SourceInput(std::string content_text, std::string path, std::string dialect_name,
                         Json caller_metadata)
    : content(std::move(content_text)),
      file_path(std::move(path)),
      dialect(std::move(dialect_name)),
      metadata(std::move(caller_metadata)) {
  // Tests the members, not the parameters, which have been moved from by now.
  if (content.empty() && file_path.empty()) {
    throw InvalidValue("SourceInput requires either 'content' or 'file_path'");
  }
}

void SourceResult::add_block(SqlBlock block) { sql_blocks.push_back(std::move(block)); }

void SourceResult::add_warning(ParseWarning warning) { warnings.push_back(std::move(warning)); }

void SourceResult::add_hint(LineageHint hint) { lineage_hints.push_back(std::move(hint)); }

// UNKNOWN blocks have no public view of their own; callers find them by going through sql_blocks.
std::vector<const SqlBlock*> SourceResult::blocks_of(SqlBlockType type) const {
  std::vector<const SqlBlock*> out;
  for (const SqlBlock& block : sql_blocks) {
    if (block.block_type == type) out.push_back(&block);
  }
  return out;
}

std::vector<const SqlBlock*> SourceResult::static_blocks() const {
  return blocks_of(SqlBlockType::STATIC);
}

std::vector<const SqlBlock*> SourceResult::dynamic_blocks() const {
  return blocks_of(SqlBlockType::DYNAMIC);
}

std::vector<const SqlBlock*> SourceResult::branch_blocks() const {
  return blocks_of(SqlBlockType::BRANCH);
}

// Stops at the first match instead of building the list dynamic_blocks would return.
bool SourceResult::has_dynamic_sql() const {
  for (const SqlBlock& block : sql_blocks) {
    if (block.block_type == SqlBlockType::DYNAMIC) return true;
  }
  return false;
}

}  // namespace ostrel::lineage::source
