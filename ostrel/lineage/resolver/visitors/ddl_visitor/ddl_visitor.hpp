#pragma once
// CREATE, DROP, ALTER, COPY and COMMENT into lineage: the catalogue objects a script defines and
// the columns that feed them.
#include <set>
#include <string>
#include <string_view>

#include "ostrel/lineage/resolver/core/statement_visitor/statement_visitor.hpp"

namespace ostrel::lineage::resolver {

class DdlVisitor : public StatementVisitor {
 public:
  using StatementVisitor::StatementVisitor;
  friend class StatementVisitor;

  // ---- naming shared by both halves
  // Catalog, database (or the run's default database) and name of a Table node, as written.
  std::string _table_fqn(const sqlkit::Expr& tbl) const;
  static std::string _expr_text(const sqlkit::Expr& expr);
  // The type's name followed by its parameters in parentheses.
  static std::string _data_type_str(const sqlkit::Expr& data_type);
  void _apply_foreign_key(const std::string& tbl_fqn, const sqlkit::Expr& col_def,
                          const std::string& constraint_name = "");

  // ---- ALTER: the driver and its action handlers
  void visit_alter(const sqlkit::Expr& stmt, Scope& scope) override;
  // Adds a column of `tbl_fqn` with the lineage of its generating expression, if any.
  LineageNode& _add_column_with_computed(const std::string& tbl_fqn, const sqlkit::Expr& col_def);
  void _apply_table_option(const std::string& table_fqn, const sqlkit::Expr& prop);

  // ---- COPY and LOAD DATA
  void visit_copy(const sqlkit::Expr& stmt, Scope& scope) override;
  // The columns of `src_fqn` for a table created as a copy of its structure: no lineage.
  void _copy_table_structure(const std::string& tgt_fqn, const LineageNode& tgt_node,
                             const std::string& src_fqn, Scope& scope);

  // ---- SET SEARCH_PATH, unparsed commands, COMMENT ON
  // Commands the parser keeps unparsed that carry no lineage and deserve no warning.
  static const std::set<std::string, std::less<>>& _KNOWN_PG_COMMANDS();
  void visit_command(const sqlkit::Expr& stmt, Scope& scope) override;
  void visit_comment(const sqlkit::Expr&, Scope&) override {}
  void visit_set(const sqlkit::Expr& stmt, Scope& scope) override;

 private:
  // The statement an ALTER action belongs to, and its target as the actions so far left it.
  struct AlterTarget {
    const sqlkit::Expr& stmt;
    std::string old_table;
    NodeType node_type = NodeType::TABLE;
  };
  void alter_modify_column(const sqlkit::Expr& action, const AlterTarget& target);
  void alter_column(const sqlkit::Expr& action, const AlterTarget& target);
  void alter_drop_column(const sqlkit::Expr& action, const AlterTarget& target);
  void alter_add_constraint(const sqlkit::Expr& action, const AlterTarget& target);
  void alter_add_index(const sqlkit::Expr& index, const AlterTarget& target);
  void alter_drop_index(const sqlkit::Expr& action, const AlterTarget& target);
  void alter_drop_foreign_key(const sqlkit::Expr& action, const AlterTarget& target);
  void alter_partition_by(const sqlkit::Expr& action, const AlterTarget& target);
  void alter_rename_column(const sqlkit::Expr& action, const AlterTarget& target);
  void alter_set_schema(const sqlkit::Expr& action, const AlterTarget& target);
  // Partitions and inheritance: membership and history in table metadata, and columns copied
  // from the parent so that later statements find them on the table itself.
  void attach_partition(const sqlkit::Expr& action, const AlterTarget& target);
  void merge_partitions(const sqlkit::Expr& action, const AlterTarget& target);
  void split_partition(const sqlkit::Expr& action, const AlterTarget& target);
  void no_inherit(const sqlkit::Expr& action, const AlterTarget& target);
  void detach_partition(const sqlkit::Expr& action, const AlterTarget& target);
  void validate_constraint(const sqlkit::Expr& action, const AlterTarget& target);
  void rename_constraint(const sqlkit::Expr& action, const AlterTarget& target);
  std::string operand_fqn(const sqlkit::Expr* operand) const;
  LineageNode& partition_node(const std::string& fqn, const Json& metadata);
  void copy_column(const LineageNode& source, const std::string& receiving_fqn,
                   bool unless_present);
  // The named table's columns other than "*", in graph order.
  std::vector<LineageNode*> table_columns(const std::string& table_fqn) const;
  // The rename forms that reach no earlier handler; may move the target to its new name.
  void alter_rename(const sqlkit::Expr& action, AlterTarget& target);
  void rename_event(const std::string& new_name, const AlterTarget& target);
  void rename_table(const sqlkit::Expr& action, const std::string& new_table, AlterTarget& target);
  // Hands the edges leaving `from` (its RENAME edges aside) to `to`, each with its texts,
  // positions and metadata; the old edges leave the graph but keep their keys.
  void move_outgoing_edges(const LineageNode& from, const LineageNode& to);
  LineageNode& column_of(const std::string& table_fqn, std::string_view name);

  void load_data(const sqlkit::Expr& stmt, Scope& scope);
  void copy_table(const sqlkit::Expr& stmt, const sqlkit::Expr& table,
                  const std::vector<const sqlkit::Expr*>& columns);
  void copy_query(const sqlkit::Expr& stmt, const sqlkit::Expr& query, Scope& scope);
};

// The text of a node's name, or its SQL when it has none.
std::string name_or_sql(const sqlkit::Expr& node);

}  // namespace ostrel::lineage::resolver
