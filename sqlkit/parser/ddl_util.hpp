#pragma once
// Small helpers shared by the DDL rules.
#include <string>
#include <string_view>
#include <vector>

#include "sqlkit/parser/parser.hpp"

namespace sqlkit::ddl {

// A matcher's result as the reference stores it: True when it matched, None otherwise.
inline Value matched(bool ok) { return ok ? Value(true) : Value(); }

// A node's list argument as a vector, so that it may be iterated while nodes move elsewhere.
inline Exprs list_of(const Expr* node, ArgKey key) {
  auto items = node->arg(key).list();
  return Exprs(items.begin(), items.end());
}

// Texts as a TextList value; `views` must outlive the value's use.
inline Value text_list(const std::vector<std::string>& texts, std::vector<std::string_view>& views) {
  views.assign(texts.begin(), texts.end());
  return Value::texts(views);
}

}  // namespace sqlkit::ddl
