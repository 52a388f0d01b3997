// CREATE TABLE options: engine, character set, comment and the like onto the table node, and
// the INHERITS parents and PARTITION BY columns that later phases act on.
#include <algorithm>
#include <string>

#include "ostrel/lineage/resolver/visitors/ddl_visitor/ddl_visitor.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;

namespace {

// The option's value as SQL, or null when it has none.
Json option_value(const sqlkit::Expr& property) {
  const sqlkit::Expr* value = property.this_();
  if (value == nullptr) return nullptr;
  return value->sql();
}

}  // namespace

// Removes one matching outer pair and nothing inside it: 'it''s' becomes it''s with the doubled
// quote kept. A lone quote is too short to be a pair and comes back unchanged.
std::string DdlVisitor::strip_enclosing_quotes(const std::string& text) {
  if (text.size() >= 2 && text.front() == text.back() &&
      (text.front() == '\'' || text.front() == '"')) {
    return text.substr(1, text.size() - 2);
  }
  return text;
}

void DdlVisitor::apply_table_options(CreateTableWork& work) {
  Json& metadata = work.tbl_node->metadata.edit();
  for (const sqlkit::Expr* property : property_list(work.props)) {
    if (property->is(exp::EngineProperty)) {
      // As with the other options here, the key is written even when the property has no value,
      // and then holds null.
      metadata["engine"] = option_value(*property);
    } else if (property->is(exp::AutoIncrementProperty)) {
      metadata["auto_increment"] = option_value(*property);
    } else if (property->is(exp::CharacterSetProperty)) {
      metadata["character_set"] = option_value(*property);
    } else if (property->is(exp::CollateProperty)) {
      metadata["collation"] = option_value(*property);
    } else if (property->is(exp::SchemaCommentProperty)) {
      Json value = option_value(*property);
      // The value is SQL text that still carries its quotes, hence the stripping. A comment
      // property without a value clears the description.
      work.tbl_node->description =
          value.is_string() ? std::optional(strip_enclosing_quotes(value.get<std::string>()))
                            : std::nullopt;
    } else if (property->is(exp::RowFormatProperty)) {
      metadata["row_format"] = option_value(*property);
    } else if (property->is(exp::InheritsProperty)) {
      for (const sqlkit::Expr* parent : property->expressions()) {
        if (parent != nullptr && parent->is(exp::Table)) {
          work.inherits_parents.push_back(table_node_fqn(*parent));
        }
      }
    } else if (property->is(exp::PartitionedByProperty)) {
      metadata["partition_by"] = option_value(*property);
      const sqlkit::Expr* keys = property->this_();
      if (keys == nullptr) continue;
      // The search goes inside expressions, so PARTITION BY year(d) marks d, while partition_by
      // above keeps the whole expression. ColumnDef covers keys declared with a type in the clause
      // itself.
      for (const sqlkit::Expr* column : keys->find_all({exp::Column, exp::ColumnDef}, false)) {
        std::string name = name_or_sql(*column);
        auto& marks = work.partition_cols_to_mark;
        // A column used twice, as in year(d), month(d), is listed once, in order of first use.
        if (std::find(marks.begin(), marks.end(), name) == marks.end()) marks.push_back(name);
      }
    }
  }
}

}  // namespace ostrel::lineage::resolver
