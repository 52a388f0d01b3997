#pragma once
// The side data of a parsed script (NormalizedAST::extra): what dialect adapters and procedural
// style parsers hand to the resolver beside the statements. One member per side-data key; a key
// is present when its member is set, even to an empty value.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ostrel/lineage/protocol/adapter_payload.hpp"
#include "ostrel/lineage/protocol/package_variable.hpp"
#include "ostrel/lineage/protocol/style_records.hpp"
#include "ostrel/lineage/protocol/variable_edge.hpp"

namespace sqlkit {
class Arena;
class Expr;
}  // namespace sqlkit

namespace ostrel::lineage::protocol {

// Syntax nodes together with the arenas that own them, so the nodes live as long as the holder.
struct OwnedNodes {
  std::vector<sqlkit::Expr*> nodes{};
  std::vector<std::shared_ptr<sqlkit::Arena>> arenas{};
  // The routine whose body each node was read from, one for one as far as it goes; "" for none.
  std::vector<std::string> routines{};

  bool empty() const { return nodes.empty(); }
  void add(sqlkit::Expr* node, std::shared_ptr<sqlkit::Arena> arena, std::string routine) {
    routines.resize(nodes.size());
    nodes.push_back(node);
    arenas.push_back(std::move(arena));
    routines.push_back(std::move(routine));
  }
  // Drops the nodes from `count` on.
  void keep_first(std::size_t count) {
    nodes.resize(count);
    if (routines.size() > count) routines.resize(count);
  }
};

struct SideData {
  // Old-style keys of the payload conversion.
  std::optional<std::vector<SubprogramMeta>> subprograms{};
  std::optional<std::vector<VariableMeta>> variables{};  // read before "pkg_vars"
  std::optional<std::vector<VariableMeta>> pkg_vars{};   // as a payload writes them
  std::optional<std::vector<CallGraphEdge>> call_graph{};
  std::optional<std::vector<TriggerInfo>> trigger_info{};

  // Keys the style parsers' merge writes (beside subprograms and trigger_info above).
  std::optional<std::vector<PackageVariable>> pkg_variables{};
  std::optional<std::vector<VariableEdge>> pkg_var_edges{};
  std::optional<TextMap> trigger_tables{};  // trigger function -> table
  std::optional<std::vector<ControlCondition>> loop_conditions{};
  std::optional<OwnedNodes> extra_ast_nodes{};  // ready-made nodes placed ahead of the statements
  std::optional<std::vector<StyleWarning>> style_warnings{};
  std::optional<std::vector<AlterEventUpdate>> alter_event_updates{};
  std::optional<std::vector<ServerDefinition>> server_defs{};
  // The Oracle adapter's declared PL/SQL variables: lower-cased name -> "PLSQL".
  std::optional<TextMap> oracle_variables{};

  // "__payload__": a ready typed payload.
  std::optional<AdapterPayload> payload{};

  // No key present.
  bool empty() const;
};

// A new payload holding what `extra` has: subprograms, call_graph and trigger_info as they are,
// variables from "variables" when present, else "pkg_vars".
AdapterPayload payload_from_extra(const SideData& extra);

// A new side-data record holding, for each key the payload has, subprograms, pkg_vars (the
// payload's variables), call_graph and trigger_info.
SideData extra_from_payload(const AdapterPayload& payload);

}  // namespace ostrel::lineage::protocol
