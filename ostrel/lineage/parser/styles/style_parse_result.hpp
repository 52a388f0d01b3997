#pragma once
// The one output format of every procedural style parser: the text left for the SQL grammar,
// statements taken out of routine bodies, and side data for the resolver.
#include <string>
#include <vector>

#include "ostrel/lineage/protocol/side_data.hpp"
#include "ostrel/util/json.hpp"

namespace ostrel::lineage::parser::styles {

// The fields still held as JSON hold objects with the keys the style parsers document; each field
// goes to the side-data key of the same name, except goto_info ("goto_analysis") and warnings
// ("style_warnings").
struct StyleParseResult {
  // The input with each recognised routine removed, emptied or replaced by a one-line comment;
  // empty means "parse the input unchanged".
  std::string working_sql{};
  Json subprograms = Json::array();
  std::vector<protocol::PackageVariable> pkg_variables{};
  std::vector<protocol::VariableEdge> pkg_edges{};
  std::vector<protocol::VariableEdge> pkg_var_edges{};
  Json cross_proc = Json::object();
  // Single statements out of routine bodies, to be parsed as ordinary SQL.
  std::vector<std::string> extra_statements{};
  std::vector<std::string> extra_statement_subprograms{};
  protocol::OwnedNodes extra_ast_nodes{};
  std::vector<std::string> conditional_dml{};
  std::vector<protocol::BranchCondition> branch_conditions{};
  std::vector<protocol::ControlCondition> loop_conditions{};
  std::vector<protocol::AlterEventUpdate> alter_event_updates{};
  Json server_defs = Json::array();
  std::vector<std::string> exception_dml{};
  protocol::TextMap trigger_tables{};
  Json trigger_info = Json::array();
  protocol::TextMap dml_subprogram_map{};
  Json goto_info = Json::array();
  std::vector<protocol::RecordConstructor> gaussdb_ctor{};
  std::vector<protocol::StyleWarning> warnings{};

  // Stores each non-empty side-data field under its key where `extra` has no entry yet; an
  // entry already there is never replaced. working_sql and extra_statements are never stored.
  void merge_into_extra(protocol::SideData& extra) const;
};

}  // namespace ostrel::lineage::parser::styles
