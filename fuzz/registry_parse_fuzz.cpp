// libFuzzer target over the front end: any text, under any name the dialect registry accepts
// ("auto" included), goes through the adapter's rewrite, the style parsers and the grammars. The
// first input byte picks the name. Beyond not crashing, hanging or leaking, `parse` may only
// raise what its callers catch as a failed parse of the whole text: a failing adapter rewrite.
// Text the tokenizer cannot read is a warning of the statement that holds it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <typeinfo>

#include "fuzz/fuzzed_dialect.hpp"
#include "ostrel/lineage/parser/registry/registry.hpp"
#include "ostrel/util/errors.hpp"
#include "sqlkit/tokens/errors.hpp"

namespace {

using ostrel::lineage::parser::DialectRegistry;

// Read from the registry at start-up, so that adapters added later are fuzzed without a change.
[[noreturn]] void fail(const char* kind, const std::exception& error) {
  std::fprintf(stderr, "parse raised %s (%s): %s\n", kind, typeid(error).name(), error.what());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string& dialect = ostrel::fuzzing::fuzzed_dialect(data[0]);
  std::string_view sql(reinterpret_cast<const char*>(data + 1), size - 1);
  std::shared_ptr<const DialectRegistry> registry = ostrel::lineage::parser::get_default_registry();
  try {
    (void)registry->parse(sql, dialect);
  } catch (const ostrel::Error&) {
    // So does a failing adapter rewrite.
  } catch (const sqlkit::SqlkitError& error) {
    fail("a statement-level parser error", error);
  } catch (const std::exception& error) {
    fail("an undocumented exception", error);
  }
  return 0;
}
