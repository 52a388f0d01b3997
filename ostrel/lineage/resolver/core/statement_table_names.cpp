/*
 * Gives the tables a statement makes for itself names that do not collide across a script.
 * file_script has to run over the script before the first claim, since claim consults the real
 * names it gathers; begin_statement then separates one statement's claims from the next.
 */
#include "ostrel/lineage/resolver/core/statement_table_names.hpp"

#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

bool is_unqualified(const sqlkit::Expr& table) {
  return table.text(key::db).empty() && table.text(key::catalog).empty();
}

}  // namespace

void StatementTableNames::file_script(const std::vector<sqlkit::Expr*>& statements) {
  std::unordered_set<std::string, TextHash, std::equal_to<>> ctes;
  for (const sqlkit::Expr* statement : statements) {
    if (statement == nullptr) continue;
    // CTE names count for their own statement: a name that is a CTE here and a table elsewhere is
    // still filed as real.
    ctes.clear();
    for (const sqlkit::Expr* cte : statement->find_all(exp::CTE)) {
      ctes.insert(text::lower(cte->alias()));
    }
    for (const sqlkit::Expr* table : statement->find_all(exp::Table)) {
      if (!is_unqualified(*table)) continue;
      std::string name = text::lower(table->name());
      if (!name.empty() && !ctes.contains(name)) real_tables_.insert(std::move(name));
    }
  }
}

std::string StatementTableNames::claim(std::string_view wanted) {
  std::string lowered = text::lower(wanted);
  Claim& claim = claims_[lowered];
  // The count tells a fresh entry from a claimed one, as both may hold statement number 0.
  if (claim.statements > 0 && claim.statement == statement_) return claim.table;
  claim.statement = statement_;
  ++claim.statements;
  if (claim.statements == 1 && !real_tables_.contains(lowered)) {
    claim.table = std::string(wanted);
  } else {
    // The third statement to claim "tmp" gets "tmp:3".
    claim.table = std::string(wanted) + ":" + std::to_string(claim.statements);
  }
  return claim.table;
}

}  // namespace ostrel::lineage::resolver
