/*
 * Registers the node classes that the GaussDB grammar adds to sqlkit's tree and hands them out as
 * one set of pointers. The first call to gaussdb_nodes() runs every definition, and later calls
 * return the same set, so the parser, the generator's tables and the class checks all compare
 * identical pointers.
 */
#include <string_view>
#include <vector>

#include "ostrel/lineage/parser/dialects/gaussdb/grammar/gaussdb.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

using sqlkit::ArgType;
using sqlkit::NodeClass;
namespace exp = sqlkit::exp;

constexpr std::string_view kModule = "ostrel.lineage.parser.dialects.gaussdb";

// `listed` classes are found by name through sqlkit's node namespace.
const NodeClass* define(std::string_view name, std::vector<const NodeClass*> bases,
                        std::vector<ArgType> arg_types, bool listed = false,
                        std::string_view module = kModule) {
  sqlkit::NodeClassOptions options;
  options.module = std::string(module);
  // A name that sqlkit can already find is not listed a second time; the class is still registered
  // and reachable through its pointer.
  options.listed = listed && sqlkit::find_node_class(name) == nullptr;
  return sqlkit::register_node_class(name, bases, arg_types, options);
}

// The flag beside each argument name tells whether the argument is required.
GaussDBNodes define_all() {
  GaussDBNodes n{};
  n.PartitionRangeStartEnd =
      define("PartitionRangeStartEnd", {exp::Expression},
             {{"this", true}, {"start", false}, {"end", false}, {"every", false}});
  n.RowMovementProperty =
      define("RowMovementProperty", {exp::Property}, {{gaussdb_keys::kEnable, true}});
  n.TableSpaceProperty = define("TableSpaceProperty", {exp::Property}, {{"this", true}});
  n.LocalProperty = define("LocalProperty", {exp::Property}, {});
  n.PartialClusterKey = define("PartialClusterKey", {exp::Expression}, {{"expressions", true}});
  n.ExecuteImmediate = define("ExecuteImmediate", {exp::Expression},
                              {{"this", true}, {"using", false}, {"into", false}});
  n.OpenFor = define("OpenFor", {exp::Expression},
                     {{"this", true}, {"expression", true}, {"using", false}});
  n.Explain = define("Explain", {exp::Expression}, {{"this", true}}, true);
  n.PartitionByHashProperty =
      define("PartitionByHashProperty", {exp::Property},
             {{"partition_expressions", true}, {"create_expressions", true}}, true);
  // The second base makes the node count as an aggregate function wherever code tests for AggFunc.
  n.RatioToReport = define("RatioToReport", {exp::Expression, exp::AggFunc}, {{"this", true}},
                           false, "ostrel.lineage.parser.dialects.gaussdb.functions");
  return n;
}

}  // namespace

const GaussDBNodes& gaussdb_nodes() {
  // Initialising a function static runs once, even with concurrent first calls, so no class is
  // registered twice from here.
  static const GaussDBNodes nodes = define_all();
  return nodes;
}

}  // namespace ostrel::lineage::parser::dialects
