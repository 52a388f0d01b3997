#pragma once
// The one output format of every procedural style parser: the text left for the SQL grammar,
// statements taken out of routine bodies, and side data for the resolver.
#include <string>
#include <vector>

#include "ostrel/lineage/parser/styles/routine_yield.hpp"
#include "ostrel/lineage/protocol/side_data.hpp"
#include "ostrel/lineage/protocol/statement_facts.hpp"

namespace ostrel::lineage::parser::styles {

// Each field goes to the side-data key of the same name, except warnings ("style_warnings"); the
// facts of single statements go with those statements.
struct StyleParseResult {
  // The input with each recognised routine removed, emptied or replaced by a one-line comment;
  // empty means "parse the input unchanged".
  std::string working_sql{};
  std::vector<protocol::SubprogramMeta> subprograms{};
  std::vector<protocol::PackageVariable> pkg_variables{};
  std::vector<protocol::VariableEdge> pkg_var_edges{};
  // Single statements out of routine bodies, to be parsed as ordinary SQL after the working
  // text, and the facts of each (as many as there are statements, or none).
  std::vector<std::string> extra_statements{};
  std::vector<protocol::StatementFacts> extra_statement_facts{};
  // The facts of statements the working text holds, by where they stand in it.
  std::vector<protocol::PlacedFacts> working_sql_facts{};
  protocol::OwnedNodes extra_ast_nodes{};
  std::vector<protocol::ControlCondition> loop_conditions{};
  std::vector<protocol::AlterEventUpdate> alter_event_updates{};
  std::vector<protocol::ServerDefinition> server_defs{};
  protocol::TextMap trigger_tables{};
  std::vector<protocol::TriggerInfo> trigger_info{};
  std::vector<protocol::StyleWarning> warnings{};
  // One per routine a body reader read; the hand-off to the grammar warns of the silent ones.
  std::vector<RoutineYield> routine_yields{};

  // Stores each non-empty side-data field under its key where `extra` has no entry yet; an
  // entry already there is never replaced. working_sql and extra_statements are never stored.
  void merge_into_extra(protocol::SideData& extra) const;
};

}  // namespace ostrel::lineage::parser::styles
