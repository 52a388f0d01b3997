// libFuzzer target: any text, under any dialect, must tokenize, parse and generate without a
// crash, a hang or a leak. The first input byte picks the dialect.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "sqlkit/api/sqlkit.hpp"

namespace {

const std::vector<std::string>& dialect_keys() {
  static const std::vector<std::string> keys = sqlkit::Dialect::registered_names();
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto& keys = dialect_keys();
  const sqlkit::Dialect& dialect = sqlkit::Dialect::get_or_raise(keys[data[0] % keys.size()]);
  std::string_view sql(reinterpret_cast<const char*>(data + 1), size - 1);
  for (auto level : {sqlkit::ErrorLevel::IMMEDIATE, sqlkit::ErrorLevel::IGNORE}) {
    try {
      std::vector<std::string> diagnostics;
      sqlkit::ParseResult parsed = sqlkit::parse(sql, dialect, level, &diagnostics);
      for (const sqlkit::Expr* statement : parsed.statements) {
        if (statement == nullptr) continue;
        (void)statement->dump();
        (void)sqlkit::generate(statement, dialect);
      }
    } catch (const std::exception&) {
      // Rejecting text, with any error, is fine; crashing or hanging on it is not.
    }
  }
  return 0;
}
