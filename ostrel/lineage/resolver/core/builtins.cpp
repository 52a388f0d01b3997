#include "ostrel/lineage/resolver/core/builtins.hpp"

#include "ostrel/util/text.hpp"

namespace ostrel::lineage::resolver {

const std::map<std::string, std::set<std::string>, std::less<>>& BUILTIN_IDENTIFIERS() {
  static const std::map<std::string, std::set<std::string>, std::less<>> table = {
      {"hive", {"GROUPING__ID"}},
      {"spark", {"GROUPING__ID"}},
      {"presto", {"GROUPING__ID"}},
      {"oracle", {"LEVEL", "ORA_ROWSCN", "ROWID", "ROWNUM"}},
      {"gaussdb",
       {"ANALYZE", "CONNECT_BY_ISCYCLE", "CONNECT_BY_ISLEAF", "CURRENT_DATE", "CURRENT_ROLE",
        "CURRENT_TIME", "CURRENT_TIMESTAMP", "CURRVAL", "DBTIMEZONE", "LEVEL", "LOCALTIME",
        "LOCALTIMESTAMP", "NEXTVAL", "ROWNUM", "SESSIONTIMEZONE", "SYSDATE", "SYSTIMESTAMP", "USER",
        "VACUUM"}},
      {"postgresql", {}},
  };
  return table;
}

bool is_builtin_identifier(std::string_view name, std::string_view dialect) {
  const auto& table = BUILTIN_IDENTIFIERS();
  auto entry = table.find(text::lower(dialect));
  if (entry == table.end() || entry->second.empty()) return false;
  return entry->second.contains(text::upper(name));
}

bool is_niladic_function(std::string_view name) {
  static constexpr std::string_view names[] = {
      "CURRENT_DATE", "CURRENT_TIME", "CURRENT_TIMESTAMP", "CURRENT_USER", "LOCALTIMESTAMP",
      "SESSION_USER", "SYSDATE",      "SYSTIMESTAMP",      "USER"};
  // Asked for every bare column name: compared in place, without a copy.
  auto same = [name](std::string_view upper) {
    if (name.size() != upper.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
      char c = name[i];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (c != upper[i]) return false;
    }
    return true;
  };
  for (std::string_view upper : names) {
    if (same(upper)) return true;
  }
  return false;
}

}  // namespace ostrel::lineage::resolver
