#pragma once
// The blocks every SQLite store writes again otherwise: one row by its id, one row deleted by its
// id, and a body run in a transaction that commits when the body returns.
#include <SQLiteCpp/SQLiteCpp.h>

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace ostrel::storage {

// The row of `table` whose id is `id`, as `read` makes it of the statement; none when no row has
// that id. `table` is one of the store's own names, never a caller's text.
template <typename Read>
auto find_by_id(SQLite::Database& db, std::string_view table, std::string_view id, Read&& read)
    -> std::optional<std::remove_cvref_t<std::invoke_result_t<Read&, SQLite::Statement&>>> {
  SQLite::Statement select(db, "SELECT * FROM " + std::string(table) + " WHERE id = ?");
  select.bind(1, std::string(id));
  if (!select.executeStep()) return std::nullopt;
  return read(select);
}

// Runs `body` in a transaction that commits when it returns; a throw rolls it back.
template <typename Body>
decltype(auto) in_transaction(SQLite::Database& db, Body&& body) {
  SQLite::Transaction transaction(db);
  if constexpr (std::is_void_v<std::invoke_result_t<Body&>>) {
    body();
    transaction.commit();
  } else {
    auto result = body();
    transaction.commit();
    return result;
  }
}

// Deletes the row of `table` whose id is `id` in a transaction of its own; whether one went.
bool delete_by_id(SQLite::Database& db, std::string_view table, std::string_view id);

}  // namespace ostrel::storage
