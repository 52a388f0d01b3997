#pragma once
// A bulk save writes its nodes and edges in statements of their own and its Analysis node last:
// rows of an analysis id that no Analysis node carries are a save that did not finish.
#include <string>

#include "ostrel/storage/kuzu_backend/handles.hpp"

namespace ostrel::storage::kuzu {

// Removes the rows of `analysis_id` unless its Analysis node exists.
void remove_unfinished_save(Connection& connection, const std::string& analysis_id);

// Removes an analysis, finished or not, with its rows.
void remove_save(Connection& connection, const std::string& analysis_id);

// Removes the rows of every unfinished save. Only safe while no save runs on the database.
void remove_unfinished_saves(Connection& connection);

}  // namespace ostrel::storage::kuzu
