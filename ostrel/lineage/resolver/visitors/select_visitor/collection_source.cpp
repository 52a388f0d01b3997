// Oracle TABLE(collection) in FROM: the rows of a nested table or varray, whose columns are the
// fields of the collection's element type as the script's CREATE TYPE statements declare them.
// Each field column is fed by that field of the collection (or, for CAST(MULTISET(query) AS
// type), by the query's output at its position); without known fields one "*" column carries
// the whole collection.
#include <algorithm>
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

// Looks for the fields of the collection's element type first, then for fields declared under the
// type's own name. If item_tab has the element type item, the fields of item are returned. An
// empty or unknown type gives an empty list, which callers treat as fields not known.
std::vector<std::string> SelectVisitor::collection_element_fields(
    std::string_view collection_type) const {
  if (collection_type.empty()) return {};
  const std::string type = text::lower(collection_type);
  const auto& fields = graph().composite_type_fields;
  if (auto element = graph().composite_type_element.find(type);
      element != graph().composite_type_element.end()) {
    if (auto found = fields.find(element->second);
        found != fields.end() && !found->second.empty()) {
      return found->second;
    }
  }
  auto found = fields.find(type);
  return found == fields.end() ? std::vector<std::string>{} : found->second;
}

// Returns false, with graph and scope untouched, when the table is not a call to TABLE. Otherwise
// it gathers the input nodes and the type name, makes the output columns with their edges, and
// registers the result in the scope.
bool SelectVisitor::register_oracle_table_unnest(const sqlkit::Expr& tbl, Scope& scope) {
  const sqlkit::Expr* call = tbl.this_();
  if (call == nullptr || !call->is(exp::Anonymous) || !call->arg(key::this_).is_text() ||
      text::lower(call->arg(key::this_).text()) != "table") {
    return false;
  }
  // The first non-empty one of alias, name and "t" is used. It names the subquery node, prefixes
  // its columns and is the name under which the scope finds them.
  std::string source(tbl.alias());
  if (source.empty()) source = std::string(tbl.name());
  if (source.empty()) source = "t";
  graph().add_node({.type = NodeType::SUBQUERY, .name = source, .fqn = source, .table = source});

  std::vector<LineageNode*> collections;
  std::string collection_type;
  bool multiset = false;
  auto collect = [&](const sqlkit::Expr& expr) {
    for (const ResolvedNode& input : resolver().resolve(&expr, scope)) {
      if (input.node != nullptr) collections.push_back(input.node);
    }
  };
  for (const sqlkit::Expr* arg : call->expressions()) {
    if (arg == nullptr) continue;
    if (arg->is(exp::Cast)) {
      // From here on, inputs are matched to fields by position instead of through field nodes of
      // the collection.
      multiset = true;
      if (const sqlkit::Expr* to = arg->arg(key::to).node();
          to != nullptr && to->is(exp::DataType)) {
        // The type name is taken from the kind argument when there is one, whether stored as a
        // node or as text, and otherwise from the data type's own name.
        if (sqlkit::Arg kind = to->find_arg(key::kind); !kind.is_null()) {
          collection_type = kind.is_node() ? name_or_sql(*kind.node()) : std::string(kind.text());
        } else if (!to->name().empty()) {
          collection_type = std::string(to->name());
        }
      }
      const sqlkit::Expr* operand = arg->this_();
      // Looks through one function call, such as MULTISET(query), to its first argument. If what
      // remains is not a query, the whole cast is resolved instead.
      if (operand != nullptr && operand->is(exp::Anonymous) && !operand->expressions().empty() &&
          operand->expressions().front() != nullptr) {
        operand = operand->expressions().front();
      }
      collect(operand != nullptr && operand->is({exp::Select, exp::Subquery}) ? *operand : *arg);
      continue;
    }
    std::size_t before = collections.size();
    collect(*arg);
    // Only the nodes this argument added are examined, and the first non-empty data type wins. A
    // type found earlier is not replaced.
    for (std::size_t i = before; i < collections.size() && collection_type.empty(); ++i) {
      if (collections[i]->data_type && !collections[i]->data_type->empty()) {
        collection_type = *collections[i]->data_type;
      }
    }
  }

  std::vector<std::string> fields = collection_element_fields(collection_type);
  // Without declared fields, the names of the inputs stand in for them: a query that outputs a and
  // b gives the columns a and b.
  if (multiset && fields.empty()) {
    for (const LineageNode* input : collections) fields.push_back(input->name);
  }
  ColumnMap columns;
  if (!fields.empty()) {
    std::string type = text::lower(collection_type);
    // The key for the field data types: the element type when one is known, otherwise the type
    // itself.
    std::string element = type;
    if (auto found = graph().composite_type_element.find(type);
        found != graph().composite_type_element.end() && !found->second.empty()) {
      element = found->second;
    }
    for (const std::string& field : fields) {
      LineageNode& column = graph().add_node({.type = NodeType::COLUMN,
                                              .name = field,
                                              .fqn = source + "." + field,
                                              .table = source,
                                              .parent_id = source});
      // The map key is in lower case, while the node keeps the field's spelling as declared.
      columns.insert_or_assign(text::lower(field), &column);
      if (!multiset && !collections.empty()) {
        // The first collection supplies the fields; its field nodes are named after it, so field
        // qty of a collection with fqn pkg.items becomes pkg.items.qty.
        const LineageNode& collection = *collections.front();
        std::string field_fqn = collection.fqn + "." + field;
        // A field node that already exists is reused, so its data type is looked up only when the
        // node has to be made.
        LineageNode* field_node = graph().get_node_by_fqn(field_fqn);
        if (field_node == nullptr) {
          std::optional<std::string> data_type;
          if (auto types = graph().composite_type_dtypes.find(element);
              types != graph().composite_type_dtypes.end()) {
            if (auto found = types->second.find(field);
                found != types->second.end() && !found->second.empty()) {
              data_type = found->second;
            }
          }
          field_node = &graph().add_node({.type = NodeType::FIELD,
                                          .name = field,
                                          .fqn = field_fqn,
                                          .table = collection.fqn,
                                          .parent_id = collection.table,
                                          .data_type = std::move(data_type)});
        }
        bridge().add_edge({.source_id = field_node->id, .target_id = column.id});
      } else if (multiset) {
        // The field's index in the list selects the input: the second field takes collections[1].
        // A type with more fields than the query has outputs leaves the remaining columns without
        // a source.
        std::size_t at = std::find(fields.begin(), fields.end(), field) - fields.begin();
        if (at < collections.size()) {
          bridge().add_edge({.source_id = collections[at]->id, .target_id = column.id});
        }
      }
    }
  } else if (!collections.empty()) {
    // Reached when neither a declaration nor a cast supplied any field names. The star column
    // takes an edge from every input, since nothing tells their parts apart.
    LineageNode& star = graph().add_node({.type = NodeType::COLUMN,
                                          .name = "*",
                                          .fqn = source + ".*",
                                          .table = source,
                                          .parent_id = source});
    columns.insert_or_assign("*", &star);
    for (const LineageNode* collection : collections) {
      bridge().add_edge({.source_id = collection->id, .target_id = star.id});
    }
    // A field the query reads (l.qty) is part of the collection too.
    for (const std::string& field : fields_read_through(tbl, source)) {
      // Such a column is fed by the collections as a whole, because no field node is known to link
      // it to.
      LineageNode& column = graph().add_node({.type = NodeType::COLUMN,
                                              .name = field,
                                              .fqn = source + "." + field,
                                              .table = source,
                                              .parent_id = source});
      columns.insert_or_assign(text::lower(field), &column);
      for (const LineageNode* collection : collections) {
        bridge().add_edge({.source_id = collection->id, .target_id = column.id});
      }
    }
  }
  // Registered last because the column map is moved into the table source and must be complete by
  // then.
  scope.register_table(TableSource::create({.name = source,
                                            .columns = std::move(columns),
                                            .fqn = source,
                                            .is_physical = false,
                                            .is_tvf = true,
                                            .is_direct_reference = false,
                                            .node_type = "SUBQUERY"}));
  return true;
}

}  // namespace ostrel::lineage::resolver
