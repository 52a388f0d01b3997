#pragma once
// The one road from a script's text to the analysis result that the command line prints and the
// analysis routes answer: parse, resolve, write. Callers add their own steps between the stages
// (logging, saving, warnings of their own) through the options.
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ostrel/lineage/exporters/analyze_response.hpp"
#include "ostrel/lineage/metadata/base.hpp"
#include "ostrel/lineage/models.hpp"
#include "ostrel/lineage/parser/base/normalized_ast.hpp"

namespace ostrel::lineage::analysis {

enum class Stage { PARSE, RESOLVE };

// Where and how the result's JSON text is written.
struct ResultText {
  int indent = -1;  // compact without blanks when negative
  // Threads for the selection and the text of a large result; the text stays the same.
  unsigned threads = 1;
  // Takes the text in order, in pieces of about a megabyte.
  std::function<void(std::string_view)> sink{};
};

struct AnalysisOptions {
  // The caller's table metadata; none: the script's own DDL only.
  std::shared_ptr<const metadata::MetadataProvider> metadata{};
  // Sees the parsed script before it is resolved.
  std::function<void(const parser::NormalizedAST&)> parsed{};
  // Sees the graph before its result is written, and may add to it.
  std::function<void(LineageGraph&)> resolved{};
  // Sees a failure of the parse or of the resolution and may throw one of the caller's own
  // instead; when it returns, the failure goes on to the caller as it is.
  std::function<void(Stage, const std::exception&)> failed{};
  // Where the result goes; none: nothing is written.
  std::optional<ResultText> json{};
};

// What a run leaves: the graph and what its written result showed, in one place, since `shown`
// points into `graph`.
struct Analysis {
  LineageGraph graph{};
  std::optional<exporters::ShownGraph> shown{};
};

// Parses `sql` as `dialect` ("auto" picks one), drops the text once parsed (the parse keeps its
// own copy, which the graph takes over), resolves it and writes the result.
std::unique_ptr<Analysis> analyse(std::string sql, std::string_view dialect,
                                  const AnalysisOptions& options = {});

// The result's JSON text of a graph, written from the graph's own records; what it showed is
// returned, for a caller that keeps it.
exporters::ShownGraph write_result(const LineageGraph& graph, const ResultText& text);

}  // namespace ostrel::lineage::analysis
