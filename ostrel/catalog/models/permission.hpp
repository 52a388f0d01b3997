/*
 * Maps each permission to the text that records carry. The two texts of a row differ here:
 * LINEAGE_ANALYZE is the enumerator's name, while "lineage:analyze" is its value.
 */
#pragma once
// Fine-grained permissions; values are "object:action".
#include <string_view>

#include "ostrel/catalog/models/enum_support.hpp"

namespace ostrel::catalog {

enum class Permission {
  ASSET_READ,
  ASSET_CREATE,
  ASSET_UPDATE,
  ASSET_DELETE,
  LINEAGE_READ,
  LINEAGE_ANALYZE,
  TASK_READ,
  TASK_CREATE,
  TASK_EXECUTE,
  TASK_DELETE,
  USER_READ,
  USER_CREATE,
  USER_UPDATE,
  USER_DELETE,
};

}  // namespace ostrel::catalog

namespace ostrel::lineage {

template <>
struct EnumTraits<catalog::Permission> {
  static constexpr std::string_view name = "Permission";
  // A new permission needs its enumerator, a row and a larger size together. A size raised alone
  // still compiles and leaves a pair of empty texts at the end.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 14> members{{
      {"ASSET_READ", "asset:read"},
      {"ASSET_CREATE", "asset:create"},
      {"ASSET_UPDATE", "asset:update"},
      {"ASSET_DELETE", "asset:delete"},
      {"LINEAGE_READ", "lineage:read"},
      {"LINEAGE_ANALYZE", "lineage:analyze"},
      {"TASK_READ", "task:read"},
      {"TASK_CREATE", "task:create"},
      {"TASK_EXECUTE", "task:execute"},
      {"TASK_DELETE", "task:delete"},
      {"USER_READ", "user:read"},
      {"USER_CREATE", "user:create"},
      {"USER_UPDATE", "user:update"},
      {"USER_DELETE", "user:delete"},
  }};
};

}  // namespace ostrel::lineage

namespace ostrel::catalog {

inline Permission permission_from_string(std::string_view text) {
  return lineage::detail::enum_from_string<Permission>(text);
}

}  // namespace ostrel::catalog
