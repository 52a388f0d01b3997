/*
 * Works out which columns a pivot clause yields and pairs each with the name it had before the
 * alias renamed it. One helper per clause form returns the columns made and fills a set of the
 * columns read; pivot_output_columns then drops the read ones from the incoming columns, appends
 * the made ones, applies the alias names by position and merges equal names.
 */
#include "sqlkit/tree/pivot.hpp"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "sqlkit/tree/node_class.hpp"

namespace sqlkit {
namespace {

void add_column_names(const Expr& root, std::unordered_set<std::string>& names) {
  for (const Expr* column : root.find_all(exp::Column)) names.emplace(column->output_name());
}

// UNPIVOT: the name columns of the IN fields, then the value columns; the IN lists are read.
std::vector<std::string> unpivot_outputs(const Expr& pivot, std::unordered_set<std::string>& read) {
  // For a field name IN (a, b) with the value val, the outputs are name, val and the columns read
  // are a, b.
  std::vector<std::string> outputs;
  for (const Expr* field : pivot.arg(key::fields).list()) {
    if (field == nullptr || !field->is(exp::In)) continue;
    if (const Expr* name = field->this_(); name != nullptr && name->is(exp::Identifier)) {
      outputs.emplace_back(name->name());
    }
    // The entries count as read even when the left side of the IN was no identifier and gave no
    // output.
    for (const Expr* entry : field->expressions()) {
      if (entry != nullptr) add_column_names(*entry, read);
    }
  }
  for (const Expr* value : pivot.expressions()) {
    if (value == nullptr) continue;
    // A tuple of value columns gives one output for each identifier in it.
    if (value->is(exp::Tuple)) {
      for (const Expr* item : value->expressions()) {
        if (item != nullptr && item->is(exp::Identifier)) outputs.emplace_back(item->name());
      }
    } else if (value->is(exp::Identifier)) {
      outputs.emplace_back(value->name());
    }
  }
  return outputs;
}

// PIVOT: the columns the parser named, else the aggregates' names; every column inside is read.
std::vector<std::string> pivot_outputs(const Expr& pivot, std::unordered_set<std::string>& read) {
  // This searches the whole clause, so columns in the aggregates and in the fields are both marked
  // as read.
  add_column_names(pivot, read);
  std::vector<std::string> outputs;
  for (const Expr* column : pivot.arg(key::columns).list()) {
    if (column != nullptr) outputs.emplace_back(column->output_name());
  }
  if (outputs.empty()) {
    for (const Expr* aggregate : pivot.expressions()) {
      if (aggregate != nullptr) outputs.emplace_back(aggregate->alias_or_name());
    }
  }
  return outputs;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> pivot_output_columns(
    const Expr& pivot, std::span<const std::string> pre_pivot_columns) {
  std::unordered_set<std::string> read;
  std::vector<std::string> outputs =
      pivot.arg(key::unpivot).truthy() ? unpivot_outputs(pivot, read) : pivot_outputs(pivot, read);
  if (read.empty() || outputs.empty()) return {};

  // With incoming id, a, b, read a, b and outputs name, val, this becomes id, name, val. An alias
  // list of just x then gives x, name, val, and the first pair is (x, id).
  std::vector<std::string> pre_rename;
  for (const std::string& column : pre_pivot_columns) {
    if (!read.contains(column)) pre_rename.push_back(column);
  }
  pre_rename.insert(pre_rename.end(), outputs.begin(), outputs.end());

  std::vector<std::string> post_rename = pre_rename;
  if (const Expr* alias = pivot.arg(key::alias).node(); alias != nullptr) {
    std::span<Expr* const> renames = alias->find_arg(key::columns).list();
    std::size_t n = std::min(renames.size(), post_rename.size());
    // Names beyond the output count are dropped, as a zip of the two lists drops them.
    for (std::size_t i = 0; i < n; ++i) {
      // A null item still uses up its position and renames that column to an empty string.
      post_rename[i] = renames[i] != nullptr ? std::string(renames[i]->name()) : std::string();
    }
  }

  std::vector<std::pair<std::string, std::string>> result;
  std::unordered_map<std::string, std::size_t> place;
  for (std::size_t i = 0; i < pre_rename.size(); ++i) {
    // The map keeps the index of each name's pair; the current result size is the slot the new
    // pair is about to take. Renamed x, y, x over a, b, c gives (x, c), (y, b).
    auto [found, added] = place.try_emplace(post_rename[i], result.size());
    if (added) {
      result.emplace_back(post_rename[i], pre_rename[i]);
    } else {
      result[found->second].second = pre_rename[i];
    }
  }
  return result;
}

}  // namespace sqlkit
