// PROCEDURE | FUNCTION name (parameters) [properties] IS | AS [declarations] BEGIN ... END
// [name], declared inside a block without CREATE. The header is parsed; the body is kept as its
// source text, from the first token after IS or AS through the END that closes it.
#include <string>

#include "ostrel/lineage/parser/dialects/gaussdb/blocks.hpp"
#include "ostrel/lineage/parser/dialects/gaussdb/parser.hpp"
#include "ostrel/lineage/parser/dialects/shared_nodes.hpp"

namespace ostrel::lineage::parser::dialects {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using sqlkit::Expr;
using TT = sqlkit::TokenType;

sqlkit::Expr* GaussDBParser::_parse_nested_subprogram() {
  const Token* keyword = _prev;
  std::string kind = upper(keyword->text);

  Expr* header = _parse_user_defined_function(keyword->token_type);
  if (header == nullptr || !header->is(exp::UserDefinedFunction)) {
    return _parse_as_command(keyword);
  }
  _parse_properties();
  if (!_match(TT::IS) && !_match(TT::ALIAS)) return _parse_as_command(keyword);
  _parse_properties();

  const Token* first = present(_curr) ? _curr : nullptr;
  const Token* last = nullptr;
  std::string joined;  // the body's token texts, for a parse given no source text
  gaussdb_blocks::BlockScanner scanner;
  bool closed = false;
  while (present(_curr) && !closed) {
    closed = scanner.feed(_tokens, static_cast<size_t>(_index));
    if (!closed || _curr->token_type != TT::SEMICOLON) last = _curr;
    joined += (joined.empty() ? "" : " ") + _curr->text;
    _advance();
  }
  // END name: the subprogram's name after its closing END belongs to the body.
  if (closed && present(_curr) && _curr->token_type != TT::SEMICOLON) {
    last = _curr;
    joined += " " + _curr->text;
    _advance();
  }
  _match(TT::SEMICOLON);
  if (last == nullptr) last = first;

  std::string_view body =
      sql_.empty() || first == nullptr ? std::string_view(joined) : _source(*first, *last);
  Expr* body_text = body.empty() ? nullptr : string_literal(body);
  return build(procedural_nodes().NestedSubprogram,
               {{key::this_, header}, {key::expression, body_text}, {key::kind, kind}});
}

}  // namespace ostrel::lineage::parser::dialects
