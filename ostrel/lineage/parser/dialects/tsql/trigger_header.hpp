#pragma once
// The header of a T-SQL DML trigger (CREATE [OR ALTER] | ALTER TRIGGER name ON table
// {FOR | AFTER | INSTEAD OF} events AS), which the grammar reads only as a command, built from
// its tokens; and the trigger's `inserted` and `deleted` rows read as its table.
#include <cstddef>
#include <optional>
#include <vector>

#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::parser::tsql {

struct TriggerCreate {
  sqlkit::Expr* create = nullptr;          // Create of kind TRIGGER, its body still to be set
  std::vector<std::string> table_parts{};  // the trigger table's name, catalog first; or none
};

// The trigger's Create node in `arena` from the tokens before the body's AS at `as` (without a
// table for a trigger on a database or server); nothing for a header the tokens do not spell.
std::optional<TriggerCreate> trigger_create(const std::vector<sqlkit::Token>& tokens,
                                            std::size_t as, sqlkit::Arena& arena);

// Every table reference to `inserted` or `deleted` in `body` becomes the trigger's table under
// that name (or the alias written), so that the rows read the table's columns.
void read_trigger_rows(sqlkit::Expr& body, const std::vector<std::string>& table_parts,
                       sqlkit::Arena& arena);

}  // namespace ostrel::lineage::parser::tsql
