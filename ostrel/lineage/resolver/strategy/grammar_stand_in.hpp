#pragma once
// For a grammar not linked into this build: files the parser's own `Parent` dialect under the
// grammar's key while nothing else is registered there, so that strategies naming the key parse
// and tokenize as the parent dialect. The grammar's own registration replaces it.
#include <string>

#include "sqlkit/dialects/dialect.hpp"

namespace ostrel::lineage::resolver {

template <class Parent>
void register_stand_in_grammar(const std::string& key) {
  if (sqlkit::Dialect::get(key) == nullptr) sqlkit::Dialect::register_dialect<Parent>(key);
}

}  // namespace ostrel::lineage::resolver
