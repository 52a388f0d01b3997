// Which table metadata a run uses: the caller's provider first, the script's own DDL second.
#include "ostrel/lineage/metadata/ddl_extractor.hpp"
#include "ostrel/lineage/metadata/merged_provider.hpp"
#include "ostrel/lineage/metadata/script_ddl_provider.hpp"
#include "ostrel/lineage/resolver/run/phases.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::resolver {

// Gives back the caller's provider, one over the script's own tables, or both merged, and on the
// way refills the run's table index and column hints.
MetadataProviderPtr build_effective_metadata(RunState& run, const NormalizedAST& ast,
                                             const MetadataProviderPtr& metadata) {
  metadata::ScriptTables declared = metadata::DdlExtractor(run.case_folding).extract_shapes(ast);

  // Entries go in with try_emplace, so the first declaration of a key keeps it: after a.emp and
  // b.emp, the bare key emp stands for a.emp. Clearing first keeps keys of an earlier fill from
  // winning.
  run.table_index.clear();
  for (const TableMeta& table : declared.registry.tables()) {
    std::vector<std::string> parts;
    for (const std::string* part : {&table.database, &table.schema_name, &table.table}) {
      if (!part->empty()) parts.push_back(*part);
    }
    if (parts.empty()) continue;
    std::string dotted = text::join(parts, ".");
    run.table_index.try_emplace(folded_table_key(parts.back(), run.context), dotted);
    // The whole name too: HR.Employees declared is the table hr.employees reads.
    if (parts.size() > 1)
      run.table_index.try_emplace(folded_table_key(dotted, run.context), dotted);
  }

  run.column_hints = {};
  extract_column_hints(run, ast);

  // Without declared tables the caller's provider goes back as it came, which may be null.
  if (declared.registry.tables().empty()) return metadata;
  // This moves declared away, so the index and the empty check must come before it.
  auto from_ddl = std::make_shared<const metadata::ScriptDdlMetadataProvider>(
      std::move(declared), run.statement_position);
  if (!metadata) return from_ddl;
  return std::make_shared<const metadata::MergedMetadataProvider>(metadata, from_ddl);
}

}  // namespace ostrel::lineage::resolver
