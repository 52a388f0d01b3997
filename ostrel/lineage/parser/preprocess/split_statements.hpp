#pragma once
// A procedure body cut into its top-level statements, each marked conditional when it stands
// inside or opens a control-flow construct or an exception section: the routine scanners'
// splitter in the plain reading this package offers.
#include <string_view>
#include <vector>

#include "ostrel/lineage/source/stored_procedure/scanners/statement_splitter.hpp"

namespace ostrel::lineage::parser::preprocess {

using source::stored_procedure::StatementEntry;

// Only "$$" quotes (a "$tag$" is text), and any mention of EXCEPTION outside quotes opens an
// exception section that every bare END closes.
inline constexpr source::stored_procedure::SplitOptions kPlainSplitOptions{
    .dollar_quoting = source::stored_procedure::DollarQuoting::double_dollar,
    .exception_sections = source::stored_procedure::ExceptionSections::any_mention};

// Semicolons inside quotes, $$ sections and nested BEGIN ... END blocks do not cut.
inline std::vector<StatementEntry> split_statements(std::string_view body) {
  return source::stored_procedure::split_statements(body, kPlainSplitOptions);
}

}  // namespace ostrel::lineage::parser::preprocess
