// libFuzzer target: any text, under any dialect, must tokenize, parse and generate without a
// crash, a hang, a leak or an error from outside sqlkit's error root. The first input byte picks
// the dialect.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <typeinfo>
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
    } catch (const sqlkit::SqlkitError&) {
      // Rejecting text with sqlkit's errors is fine; crashing, hanging or raising anything
      // else (which callers do not expect) is not.
    } catch (const std::exception& error) {
      std::fprintf(stderr, "sqlkit raised %s: %s\n", typeid(error).name(), error.what());
      std::abort();
    }
  }
  return 0;
}
