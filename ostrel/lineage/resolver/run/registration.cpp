// Every object the side data declares becomes a node before any statement is resolved:
// variables outside routines, package, routine and block variables with their containers, and
// every subprogram with its return node and parameters. The registry `proc_variables` is how
// later phases find them.
#include <unordered_set>

#include "ostrel/lineage/resolver/run/graph_access.hpp"
#include "ostrel/lineage/resolver/run/phases.hpp"
#include "ostrel/lineage/resolver/run/side_fields.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::resolver {

namespace {

// Packages with this prefix stand for anonymous blocks and get a BLOCK node instead of a PACKAGE
// node.
constexpr const char* kAnonBlockPrefix = "__anon_block_";

// One pass over the side data. It borrows the run, the script and the return type map, so all
// three must outlive it; register_declared_objects builds and runs it in one expression.
class Registration {
 public:
  // Side data that is absent becomes a null pointer, and each step that reads it returns at once.
  Registration(RunState& run, const NormalizedAST& ast,
               const std::map<std::string, std::string>& func_return_types)
      : run_(run),
        subprograms_(ast.extra.subprograms ? &*ast.extra.subprograms : nullptr),
        variables_(ast.extra.pkg_variables ? &*ast.extra.pkg_variables : nullptr),
        func_return_types_(func_return_types) {
    if (ast.extra.oracle_variables) {
      oracle_variables_ = &*ast.extra.oracle_variables;
    }
  }

  void run() {
    // Parameter names come first because they filter the outside variables. Container variables
    // precede subprograms so that a return node or parameter already declared there is reused and
    // not added twice.
    collect_parameter_names();
    register_outside_variables();
    register_container_variables();
    register_anonymous_blocks();
    register_subprograms();
  }

 private:
  // A node found under this name counts only when its id is the same text.
  bool has_node_with_id(const std::string& id) const {
    const LineageNode* node = find_node(run_, id);
    return node != nullptr && node->id == id;
  }

  LineageNode& append(LineageNode node) { return append_node(run_, std::move(node)); }

  // The registry holds the address of the graph's node, so nodes must stay where they are while it
  // is in use.
  void remember(const std::string& key, LineageNode& node) {
    run_.proc_variables.insert_or_assign(key, &node);
  }
  // A bare name belongs to whoever registers it first. If f and g both have a parameter x, "x"
  // stays with f.x and the other is reached as g.x.
  void remember_if_free(const std::string& key, LineageNode& node) {
    if (!run_.proc_variables.contains(key)) remember(key, node);
  }

  // Names from all routines go into one lower-cased set, with no record of which routine they came
  // from.
  void collect_parameter_names() {
    if (subprograms_ == nullptr) return;
    for (const protocol::SubprogramMeta& record : *subprograms_) {
      if (!record.parameters) continue;
      for (const protocol::ParameterMeta& parameter : *record.parameters) {
        param_names_.insert(text::lower(field_text(parameter.name)));
      }
    }
  }

  void register_outside_variables() {
    if (oracle_variables_ == nullptr) return;
    for (const auto& [name, unused] : oracle_variables_->entries) {
      // The parameter test ignores case: P_IN is left out when some routine has a parameter p_in.
      if (run_.proc_variables.contains(name) || param_names_.contains(text::lower(name))) continue;
      LineageNode& node = append({.type = NodeType::VARIABLE,
                                  .name = name,
                                  .fqn = col_fqn("__variables__", name),
                                  .table = "__variables__",
                                  .parent_id = std::string("__variables__"),
                                  .direction = std::string("LOCAL")});
      // Filed under the bare name alone, which also keeps a later container variable of that name
      // from taking the key.
      remember(name, node);
    }
  }

  void register_package(const std::string& package) {
    std::string lowered = text::lower(package);
    // The set is tried first, so the graph is searched once per package; Pkg1 and PKG1 share the
    // node pkg1.
    if (!registered_packages_.insert(lowered).second || has_node_with_id(lowered)) return;
    append({.type = NodeType::PACKAGE, .name = lowered, .fqn = lowered, .table = lowered});
  }

  // Package pkg with subprogram p gives pkg.p, either one alone gives itself, and neither gives
  // __package_vars__.
  static std::string container_of(const std::string& package, const std::string& subprogram) {
    if (!package.empty() && !subprogram.empty()) return package + "." + subprogram;
    if (!subprogram.empty()) return subprogram;
    if (!package.empty()) return package;
    return "__package_vars__";
  }

  // RETURN counts because a function's result is modelled as a PARAMETER node.
  static bool is_parameter_direction(const std::string& direction) {
    std::string upper = text::upper(direction);
    return upper == "IN" || upper == "OUT" || upper == "INOUT" || upper == "IN OUT" ||
           upper == "RETURN";
  }

  void register_container_variables() {
    if (variables_ == nullptr) return;
    for (const protocol::PackageVariable& entry : *variables_) {
      std::string name = field_text(entry.name);
      std::string package = field_text(entry.package);
      std::string subprogram = field_text(entry.subprogram);
      std::string direction = field_text(entry.direction, "LOCAL");
      // Such an entry declares the package itself and yields no variable.
      if (direction == "PACKAGE_CONTAINER") {
        register_package(package);
        continue;
      }
      std::string container = container_of(package, subprogram);
      std::string fqn = col_fqn(container, name);
      // The first entry for an fqn wins; a repeat changes neither the node nor its metadata.
      if (run_.proc_variables.contains(fqn)) continue;

      // Only values the entry really gives are recorded, so a missing direction leaves no key here
      // although the node itself says LOCAL.
      Json metadata = Json::object();
      if (entry.direction && !entry.direction->empty()) metadata["direction"] = *entry.direction;
      if (entry.package && !entry.package->empty()) metadata["package"] = *entry.package;
      if (entry.subprogram && !entry.subprogram->empty()) {
        metadata["subprogram"] = *entry.subprogram;
      }
      if (entry.builtin) metadata["builtin"] = true;
      // Only package-level variables bring in the package node. A routine's variable hangs under
      // its routine, and blocks are handled in a pass of their own.
      if (!package.empty() && subprogram.empty() && !package.starts_with(kAnonBlockPrefix)) {
        register_package(package);
      }
      // Any direction outside the parameter set, say CONSTANT, makes a VARIABLE marked LOCAL; the
      // written word then survives in the metadata alone.
      bool parameter = !direction.empty() && is_parameter_direction(direction);
      LineageNode& node = append({.type = parameter ? NodeType::PARAMETER : NodeType::VARIABLE,
                                  .name = name,
                                  .fqn = fqn,
                                  .table = container,
                                  .parent_id = container,
                                  .direction = parameter ? direction : std::string("LOCAL"),
                                  .metadata = std::move(metadata)});
      // The full name is the reliable key and the bare one a convenience for the first owner.
      remember(fqn, node);
      remember_if_free(name, node);
    }
  }

  void register_anonymous_blocks() {
    if (variables_ == nullptr) return;
    std::set<std::string> blocks;
    for (const protocol::PackageVariable& entry : *variables_) {
      std::string package = field_text(entry.package);
      // An entry that names a subprogram belongs to that routine and does not declare a block.
      if (package.empty() || !field_text(entry.subprogram).empty() ||
          !package.starts_with(kAnonBlockPrefix)) {
        continue;
      }
      // A block with several variables gets one node.
      if (!blocks.insert(package).second || has_node_with_id(package)) continue;
      append({.type = NodeType::BLOCK, .name = package, .fqn = package, .table = package});
    }
  }

  // Reuse needs both the exact id and a routine type, so a package or table of that name is not
  // taken for the routine.
  LineageNode* subprogram_node(const std::string& name) const {
    LineageNode* node = find_node(run_, name);
    if (node == nullptr || node->id != name) return nullptr;
    bool routine = node->type == NodeType::PROCEDURE || node->type == NodeType::FUNCTION ||
                   node->type == NodeType::EVENT;
    return routine ? node : nullptr;
  }

  LineageNode& ensure_subprogram_node(const protocol::SubprogramMeta& record,
                                      const std::string& name, const std::string& kind,
                                      NodeType type) {
    // An existing node is returned as it is: kind, package and schedule of a later record with the
    // same name are not merged in.
    if (LineageNode* existing = subprogram_node(name)) return *existing;
    // hr.get_salary splits into database hr and name get_salary. With one part, or three as in
    // a.b.c, the database stays empty and the whole text is the name.
    std::vector<std::string> parts = text::split(name, ".");
    std::string database = parts.size() == 2 ? parts[0] : "";
    std::string short_name = parts.size() == 2 ? parts[1] : name;
    Json metadata = Json::object();
    std::string package = field_text(record.package);
    if (!package.empty()) metadata["package_id"] = package;
    if (kind == "EVENT" && record.schedule)
      metadata["schedule"] = protocol::to_json(*record.schedule);
    return append({.id = name,
                   .type = type,
                   .name = short_name,
                   .fqn = name,
                   .table = name,
                   .database = database,
                   .metadata = std::move(metadata)});
  }

  void register_return_node(const std::string& name, const LineageNode& routine) {
    std::string return_fqn = col_fqn(name, "__return__");
    std::string return_type;
    // The map's keys are lower-cased, so the name is too before the lookup.
    if (auto found = func_return_types_.find(text::lower(name));
        found != func_return_types_.end()) {
      return_type = found->second;
    }
    // A variable entry with direction RETURN may have made this node already. It only gains a type
    // if it has none; a declared type is never overwritten.
    if (LineageNode* const* existing = run_.proc_variables.find(return_fqn)) {
      LineageNode& node = **existing;
      if (!return_type.empty() && node.data_type.value_or("").empty()) node.data_type = return_type;
      return;
    }
    LineageNode& node = append(
        {.type = NodeType::PARAMETER,
         .name = "__return__",
         .fqn = return_fqn,
         .table = name,
         .parent_id = routine.fqn,
         .data_type = return_type.empty() ? std::nullopt : std::optional<std::string>(return_type),
         .direction = std::string("RETURN")});
    remember(return_fqn, node);
  }

  void register_parameters(const protocol::SubprogramMeta& record, const std::string& name,
                           const LineageNode& routine) {
    if (!record.parameters) return;
    int position = 0;
    for (const protocol::ParameterMeta& parameter : *record.parameters) {
      // Counted before the skip below, so positions stay true: if the first of two parameters is
      // already registered, the second still gets 2.
      ++position;
      std::string parameter_name = field_text(parameter.name);
      std::string fqn = col_fqn(name, parameter_name);
      // The node made from a variable entry stays as it is, without an ordinal from here.
      if (run_.proc_variables.contains(fqn)) continue;
      LineageNode& node = append({.type = NodeType::PARAMETER,
                                  .name = parameter_name,
                                  .fqn = fqn,
                                  .table = name,
                                  .parent_id = routine.fqn,
                                  .data_type = field_text(parameter.data_type),
                                  .direction = field_text(parameter.direction, "IN"),
                                  .ordinal = position});
      remember(fqn, node);
      remember_if_free(parameter_name, node);
    }
  }

  void register_subprograms() {
    if (subprograms_ == nullptr) return;
    for (const protocol::SubprogramMeta& record : *subprograms_) {
      std::string name = field_text(record.name);
      std::string kind = field_text(record.kind, "PROCEDURE");
      // Any kind other than FUNCTION and EVENT is treated as a procedure.
      NodeType type = kind == "FUNCTION" ? NodeType::FUNCTION
                      : kind == "EVENT"  ? NodeType::EVENT
                                         : NodeType::PROCEDURE;
      LineageNode& routine = ensure_subprogram_node(record, name, kind, type);
      if (type == NodeType::FUNCTION) register_return_node(name, routine);
      register_parameters(record, name, routine);
      // Comes last for each record because linking needs the routine's return node and parameters
      // in the registry.
      if (type == NodeType::FUNCTION) link_single_return(run_, record);
    }
  }

  RunState& run_;
  const std::vector<protocol::SubprogramMeta>* subprograms_;
  const std::vector<protocol::PackageVariable>* variables_;
  const protocol::TextMap* oracle_variables_ = nullptr;
  const std::map<std::string, std::string>& func_return_types_;
  std::unordered_set<std::string> param_names_;
  std::unordered_set<std::string> registered_packages_;
};

}  // namespace

void register_declared_objects(RunState& run, const NormalizedAST& ast,
                               const std::map<std::string, std::string>& func_return_types) {
  Registration(run, ast, func_return_types).run();
}

}  // namespace ostrel::lineage::resolver
