// CREATE TABLE t AS table_function(...) takes the structure of the function's result (a remote
// table's, a file's); CREATE TABLE t CLONE AS s takes s's structure and its rows.
#include <string>

#include "ostrel/lineage/parser/dialects/clickhouse/grammar_parser.hpp"
#include "sqlkit/tree/builders.hpp"

namespace ostrel::lineage::parser::dialects {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using sqlkit::Expr;
using TT = sqlkit::TokenType;

namespace {

// The name a part of a remote table's address gives: db, 'db', db.t or 'db.t'.
std::string address_part(const Expr* argument) {
  if (argument == nullptr) return {};
  if (argument->is(exp::Literal) || argument->is(exp::Column) || argument->is(exp::Identifier)) {
    return std::string(argument->name());
  }
  return {};
}

// The table remote('host', db, t), remote('host', 'db.t'), cluster('c', db, t) and their kin
// read, as db.t; null for any other source.
Expr* remote_table(sqlkit::Parser& p, const Expr* source) {
  const Expr* call = source == nullptr ? nullptr : source->this_();
  if (call == nullptr || !call->is(exp::Anonymous)) return nullptr;
  const std::string name = sqlkit::Parser::upper(call->name());
  if (name != "REMOTE" && name != "REMOTESECURE" && name != "CLUSTER" &&
      name != "CLUSTERALLREPLICAS") {
    return nullptr;
  }
  const auto arguments = call->expressions();
  std::string db = arguments.size() > 1 ? address_part(arguments[1]) : std::string();
  std::string table = arguments.size() > 2 ? address_part(arguments[2]) : std::string();
  if (table.empty() && db.find('.') != std::string::npos) {
    table = db.substr(db.find('.') + 1);
    db = db.substr(0, db.find('.'));
  }
  if (table.empty()) return nullptr;
  Expr* read = p.make(exp::Table, {{key::this_, sqlkit::to_identifier(p.arena(), table)}});
  if (!db.empty()) read->set(key::db, sqlkit::to_identifier(p.arena(), db));
  return read;
}

}  // namespace

Expr* CustomClickHouseParser::parse_table_copy() {
  const int64_t start = token_index;
  const bool replace = match_pair(TT::OR, TT::REPLACE);
  if (!match_token(TT::TABLE)) {
    retreat_to(start);
    return nullptr;
  }
  const bool exists = match_text_seq({"IF", "NOT", "EXISTS"});
  Expr* name = parse_table_parts(true);
  Expr* cluster = nullptr;
  if (match_text_seq({"ON", "CLUSTER"}, false)) {
    advance_cursor();
    cluster = parse_on_property();
  }
  const bool clone = match_text_seq({"CLONE", "AS"});
  const bool from_function =
      !clone && match_token(TT::ALIAS, false) && present(next_token) &&
      next_token->token_type == TT::VAR && token_index + 2 < tokens_size &&
      token_list[static_cast<std::size_t>(token_index + 2)].token_type == TT::L_PAREN;
  if (name == nullptr || (!clone && !from_function)) {
    retreat_to(start);
    return nullptr;
  }
  if (from_function) advance_cursor();
  // No alias: ENGINE = ... follows the source.
  static const sqlkit::TokenSet kNoAlias;
  Expr* source = parse_table(false, false, &kNoAlias);
  if (Expr* read = remote_table(*this, source)) {
    source = read;
  } else if (from_function) {
    // A file's or a URL's columns are not known here: the table stands without a source.
    source = nullptr;
  }
  Expr* properties = parse_properties();
  // A clone's rows are the source's, read as the CREATE ... AS SELECT * it amounts to.
  Expr* expression =
      clone && source != nullptr
          ? make(exp::Select, {{key::expressions, sqlkit::Exprs{make(exp::Star)}},
                               {key::from_, make(exp::From, {{key::this_, source}})}})
          : source;
  return build(exp::Create, {{key::this_, name},
                             {key::kind, "TABLE"},
                             {key::replace, replace ? sqlkit::ValueRef(true) : sqlkit::ValueRef()},
                             {key::exists, exists ? sqlkit::ValueRef(true) : sqlkit::ValueRef()},
                             {key::cluster, cluster},
                             {key::expression, expression},
                             {key::properties, properties}});
}

}  // namespace ostrel::lineage::parser::dialects
