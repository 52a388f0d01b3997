// Table container nodes and the one "*" column node per table.
#include <algorithm>
#include <tuple>
#include <vector>

#include "ostrel/lineage/resolver/core/graph_builder/graph_builder.hpp"
#include "ostrel/lineage/resolver/core/naming.hpp"
#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::resolver {

// The lookup goes by fqn alone, so a known node is returned whatever its type; only a new one is
// sure to be a TABLE.
LineageNode* GraphBuilder::get_or_create_container(std::string_view table_fqn) {
  if (table_fqn.empty()) return nullptr;
  if (LineageNode* indexed = get_node_by_fqn(table_fqn)) return indexed;
  if (LineageNode* found = scan_external_nodes(table_fqn)) {
    // Filed in the index, so that the next lookup of this name need not turn to the external
    // nodes.
    node_index_.insert_or_assign(table_fqn, found);
    return found;
  }
  std::string name(table_fqn);
  // The name is the part after the last dot: "shop.public.orders" gives "orders", and a name
  // without dots is kept whole.
  if (std::size_t dot = table_fqn.rfind('.'); dot != std::string_view::npos) {
    name = std::string(table_fqn.substr(dot + 1));
  }
  return &add_node({.type = NodeType::TABLE,
                    .name = std::move(name),
                    .fqn = std::string(table_fqn),
                    .table = std::string(table_fqn)});
}

LineageNode& GraphBuilder::get_or_create_star_node(std::string_view table_fqn,
                                                   std::string_view table_name,
                                                   std::string_view database,
                                                   std::string_view schema_name) {
  std::string table(table_fqn);
  // With the default database "shop", "orders" becomes "shop.orders" and its star "shop.orders.*",
  // so both spellings meet in one node.
  if (!table.empty() && table.find('.') == std::string::npos && !context_.default_db.empty()) {
    table = context_.default_db + "." + table;
  }
  std::string star_fqn = table.empty() ? "*" : table + ".*";
  // A hit ignores the other arguments: the names given by the first call stay. Calls with an empty
  // table_fqn all share the key "*".
  if (auto hit = star_nodes_.find(star_fqn); hit != star_nodes_.end()) return *hit->second;

  std::string db(database);
  std::string schema(schema_name);
  // The parts are read from the name only when the caller gave neither, and only from names of two
  // or three parts; a longer one leaves both empty.
  if (db.empty() && schema.empty() && table.find('.') != std::string::npos &&
      std::count(table.begin(), table.end(), '.') <= 2) {
    std::tie(db, schema, std::ignore) = parse_fqn_parts(table);
  }
  // Serves as table and parent id alike; table_name counts only when there is no fqn.
  std::string owner = table.empty() ? std::string(table_name) : table;
  LineageNode& star = add_node({.type = NodeType::COLUMN,
                                .name = "*",
                                .fqn = star_fqn,
                                .table = owner,
                                .schema_name = std::move(schema),
                                .database = std::move(db),
                                .parent_id = owner});
  star_nodes_[star_fqn] = &star;
  return star;
}

}  // namespace ostrel::lineage::resolver
