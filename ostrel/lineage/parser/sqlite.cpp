#include "ostrel/lineage/parser/sqlite.hpp"

namespace ostrel::lineage::parser {

std::string SQLiteAdapter::name() const { return "sqlite"; }

std::vector<std::string> SQLiteAdapter::aliases() const { return {"sqlite", "sqlite3"}; }

}  // namespace ostrel::lineage::parser
