// libFuzzer target over the whole analysis, as the command line and the server run it: any text,
// under any name the dialect registry accepts ("auto" included), is parsed, resolved and turned
// into the analysis result, whose JSON text is written out. The first input byte picks the name,
// as in registry_parse_fuzz. Bad input may only end as warnings in the result: an exception that
// leaves the analysis is a finding, but for a failing adapter rewrite, which its callers report
// as a failed analysis of the whole text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <typeinfo>

#include "fuzz/fuzzed_dialect.hpp"
#include "ostrel/lineage/analysis/analysis.hpp"
#include "ostrel/util/errors.hpp"

namespace {

[[noreturn]] void fail(const std::string& dialect, const std::exception& error) {
  std::fprintf(stderr, "the analysis under %s raised %s: %s\n", dialect.c_str(),
               typeid(error).name(), error.what());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string& dialect = ostrel::fuzzing::fuzzed_dialect(data[0]);
  std::string_view sql(reinterpret_cast<const char*>(data + 1), size - 1);
  try {
    std::size_t written = 0;
    ostrel::lineage::analysis::analyse(
        std::string(sql), dialect,
        {.json = ostrel::lineage::analysis::ResultText{
             .indent = 2,
             .sink = [&written](std::string_view piece) { written += piece.size(); }}});
    if (written == 0) std::abort();
  } catch (const ostrel::Error&) {
    // A failing adapter rewrite fails the whole text, as documented.
  } catch (const std::exception& error) {
    fail(dialect, error);
  }
  return 0;
}
