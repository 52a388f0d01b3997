#pragma once
// The result of parsing one SQL text in one dialect: the statements in source order, the text as
// the caller gave it, the adapter's canonical name, the parse problems and the side data for the
// resolver.
#include <memory>
#include <string>
#include <vector>

#include "ostrel/lineage/models.hpp"
#include "ostrel/lineage/protocol/protocol.hpp"
#include "ostrel/lineage/protocol/statement_facts.hpp"
#include "sqlkit/tree/expr.hpp"

namespace ostrel::lineage::parser {

struct NormalizedAST {
  std::vector<sqlkit::Expr*> statements{};
  std::string raw_sql{};  // before any preprocessing or rewriting
  std::string dialect{};  // the adapter's canonical name, not the parser dialect key
  std::vector<ParseWarning> warnings{};
  protocol::SideData extra{};
  // The procedural facts of each statement, in the statements' order; a statement past its end
  // has none.
  std::vector<protocol::StatementFacts> statement_facts{};
  // Owners of the statement nodes: a record keeps its trees alive however it is copied.
  std::vector<std::shared_ptr<sqlkit::Arena>> arenas{};
  // The arenas of `arenas` that hold trees of `statements` and nothing else (each part of a long
  // script parsed apart has its own): a reader handed the record for good may let each go once
  // it is done with the statements in it.
  std::vector<const sqlkit::Arena*> statement_arenas{};

  // The first statement, or null.
  sqlkit::Expr* first() const { return statements.empty() ? nullptr : statements.front(); }

  // The facts of the statement at `position`; empty facts when there are none.
  const protocol::StatementFacts& facts_of(std::size_t position) const;

  // The stored payload, else one converted afresh from the old-style side-data keys.
  protocol::AdapterPayload get_payload() const;
  // Stores `payload` and writes its side-data form into the keys that are still free.
  void set_payload(protocol::AdapterPayload payload);
};

}  // namespace ostrel::lineage::parser
