// PROCEDURE | FUNCTION name (parameters) [properties] IS | AS [declarations] BEGIN ... END
// [name], declared inside a block without CREATE. The header is parsed; the body is kept as its
// source text, from the first token after IS or AS through the END that closes it.
#include <string>

#include "ostrel/lineage/parser/dialects/gaussdb/grammar/blocks.hpp"
#include "ostrel/lineage/parser/dialects/gaussdb/grammar/parser.hpp"
#include "ostrel/lineage/parser/dialects/shared_nodes.hpp"

namespace ostrel::lineage::parser::dialects {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using sqlkit::Expr;
using TT = sqlkit::TokenType;

sqlkit::Expr* GaussDBParser::parse_nested_subprogram() {
  const Token* keyword = prev_token;
  std::string kind = upper(keyword->text);

  Expr* header = parse_user_defined_function(keyword->token_type);
  if (header == nullptr || !header->is(exp::UserDefinedFunction)) {
    return parse_as_command(keyword);
  }
  parse_properties();
  if (!match_token(TT::IS) && !match_token(TT::ALIAS)) return parse_as_command(keyword);
  parse_properties();

  const Token* first = present(curr_token) ? curr_token : nullptr;
  const Token* last = nullptr;
  std::string joined;  // the body's token texts, for a parse given no source text
  gaussdb_blocks::BlockScanner scanner;
  bool closed = false;
  while (present(curr_token) && !closed) {
    closed = scanner.feed(token_list, static_cast<size_t>(token_index));
    if (!closed || curr_token->token_type != TT::SEMICOLON) last = curr_token;
    joined += (joined.empty() ? "" : " ") + curr_token->text;
    advance_cursor();
  }
  // END name: the subprogram's name after its closing END belongs to the body.
  if (closed && present(curr_token) && curr_token->token_type != TT::SEMICOLON) {
    last = curr_token;
    joined += " " + curr_token->text;
    advance_cursor();
  }
  match_token(TT::SEMICOLON);
  if (last == nullptr) last = first;

  std::string_view body =
      sql_.empty() || first == nullptr ? std::string_view(joined) : source(*first, *last);
  Expr* body_text = body.empty() ? nullptr : string_literal(body);
  return build(procedural_nodes().NestedSubprogram,
               {{key::this_, header}, {key::expression, body_text}, {key::kind, kind}});
}

}  // namespace ostrel::lineage::parser::dialects
