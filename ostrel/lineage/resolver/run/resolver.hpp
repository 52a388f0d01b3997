#pragma once
// The one entry of the lineage engine: a parsed script in, a new lineage graph out. A resolver
// serves one run at a time; every run starts from a reset run state, so nothing of one analysis
// is visible in the next.
#include <memory>
#include <optional>

#include "ostrel/lineage/metadata/base.hpp"
#include "ostrel/lineage/models.hpp"
#include "ostrel/lineage/parser/base/normalized_ast.hpp"

namespace ostrel::lineage::resolver {

struct ReleasableTrees;

class LineageResolver {
 public:
  // `case_folding`, when given, is forced on every run; otherwise each run folds as its script's
  // dialect does. `metadata` is the caller's table metadata, shared and never changed.
  explicit LineageResolver(std::optional<CaseFolding> case_folding = std::nullopt,
                           std::shared_ptr<const metadata::MetadataProvider> metadata = nullptr);
  LineageResolver(const LineageResolver&) = delete;
  LineageResolver& operator=(const LineageResolver&) = delete;

  // One whole analysis of the script. Problems in single statements become warnings on the
  // graph; failures of the phases around the statement loop reach the caller.
  LineageGraph resolve(const parser::NormalizedAST& ast);
  // The same, taking the script's text over into the graph instead of copying it, and letting
  // each run of statements' trees go once its statements are resolved.
  LineageGraph resolve(parser::NormalizedAST&& ast);

 private:
  // The graph of `ast`, all but its script text; `releasable` are arenas of its statements the
  // run holds for good.
  LineageGraph _resolve_phases(const parser::NormalizedAST& ast, ReleasableTrees releasable);

  std::optional<CaseFolding> _user_case_folding;
  std::shared_ptr<const metadata::MetadataProvider> _metadata;
};

}  // namespace ostrel::lineage::resolver
