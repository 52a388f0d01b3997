// The decode of a request body's JSON by the size of its objects: time per member stays flat as
// objects widen (linear decode), where the JSON library's own decode of the same text grows with
// the width (each key looked up among the earlier ones). The widest case is the shape of a 60 MB
// analysis body whose unused key holds 606 objects of 9,999 members.
#include <benchmark/benchmark.h>

#include <string>

#include "ostrel/server/api/routers/body_json.hpp"
#include "ostrel/server/api/routers/route_support.hpp"

namespace {

using ostrel::Json;
namespace routers = ostrel::server::api::routers;

// `objects` objects of `members` members under an unused key of an analysis body.
std::string body_of(int objects, int members) {
  std::string out = R"({"sql": "SELECT 1", "dialect": "mysql", "unused": [)";
  for (int o = 0; o < objects; ++o) {
    out += '{';
    for (int m = 0; m < members; ++m) {
      out += "\"k" + std::to_string(m) + "\":0";
      if (m + 1 < members) out += ',';
    }
    out += o + 1 < objects ? "}," : "}";
  }
  return out + "]}";
}

void set_counters(benchmark::State& state, const std::string& text, int members) {
  state.counters["members"] = static_cast<double>(state.range(0)) * members;
  state.counters["ns_per_member"] = benchmark::Counter(
      static_cast<double>(state.range(0)) * members,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_BodyDecode(benchmark::State& state) {
  const int members = static_cast<int>(state.range(1));
  const std::string text = body_of(static_cast<int>(state.range(0)), members);
  for (auto _ : state) {
    routers::BodyJson body =
        routers::decode_body_json(text, {.max_nesting = routers::MAX_BODY_NESTING});
    benchmark::DoNotOptimize(body);
  }
  set_counters(state, text, members);
}
BENCHMARK(BM_BodyDecode)
    ->Args({1000, 10})
    ->Args({10, 1000})
    ->Args({1, 9999})
    ->Args({606, 9999})
    ->Unit(benchmark::kMillisecond);

// The library's decode, which the body reader replaced; widest cases left out (minutes).
void BM_LibraryDecode(benchmark::State& state) {
  const int members = static_cast<int>(state.range(1));
  const std::string text = body_of(static_cast<int>(state.range(0)), members);
  for (auto _ : state) {
    Json value = Json::parse(text);
    benchmark::DoNotOptimize(value);
  }
  set_counters(state, text, members);
}
BENCHMARK(BM_LibraryDecode)
    ->Args({1000, 10})
    ->Args({10, 1000})
    ->Args({1, 9999})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
