// JSON paths in string literals ('$.a[0]') parsed into JSONPath nodes, as sqlglot's jsonpath
// module does for the operators and functions that take a path.
#include <memory>

#include "sqlkit/parser/parser.hpp"
#include "sqlkit/tokens/tokenizer.hpp"

namespace sqlkit {
namespace {

using TT = TokenType;

// The tokenizer of JSON paths: punctuation only, every word a VAR, whole numbers.
const Tokenizer& json_path_tokenizer() {
  // Built on the first call and never destroyed, so the reference stays usable even while other
  // statics are torn down at exit.
  static const Tokenizer& tokenizer = *new Tokenizer([] {
    auto tables = std::make_shared<Tokenizer::Tables>();
    tables->keywords = {{"..", TT::DOT}};
    tables->single_tokens = {{'(', TT::L_PAREN},   {')', TT::R_PAREN}, {'[', TT::L_BRACKET},
                             {']', TT::R_BRACKET}, {':', TT::COLON},   {',', TT::COMMA},
                             {'-', TT::DASH},      {'.', TT::DOT},     {'?', TT::PLACEHOLDER},
                             {'@', TT::PARAMETER}, {'\'', TT::QUOTE},  {'"', TT::QUOTE},
                             {'$', TT::DOLLAR},    {'*', TT::STAR}};
    tables->quotes = {{"'", "'"}};
    tables->identifiers = {{"\"", "\""}};
    tables->comments = {{"--", ""}, {"/*", "*/"}};
    tables->identifier_escapes = "\\";
    tables->string_escapes = "\\";
    tables->numbers_can_have_decimals = false;
    return Tokenizer(tables);
  }());
  return tokenizer;
}

// A path part's value: a key text, a node (wildcard, script, filter), a number, or false.
struct Literal {
  // kFalse, the default, means that no literal was found; a parsed 0 is kNumber with the text "0".
  enum Kind { kFalse, kText, kNode, kNumber } kind = kFalse;
  std::string text;  // the key, or the number's digits
  Expr* node = nullptr;
};

// A one-shot reader: the constructor tokenizes the path and parse() walks the tokens once. Token
// offsets index into path_, so the text behind that view must outlive the object. Nodes come from
// the arena of the Parser passed in, and every syntax error leaves as a ParseError thrown by
// fail().
class JsonPathParser {
 public:
  JsonPathParser(Parser& parser, std::string_view path)
      : p_(parser), path_(path), tokens_(json_path_tokenizer().tokenize(path)) {}

  Expr* parse() {
    // The path always starts at the root, so that "field" is "$.field".
    match(TT::DOLLAR);
    Exprs expressions = {p_.make(exp::JSONPathRoot)};

    while (curr() != TT::NONE) {
      if (match(TT::DOT) || match(TT::COLON)) {
        // "." and ".." share the type DOT, so the text of the token just consumed is what tells
        // them apart.
        bool recursive = prev().text == "..";
        Value value;
        std::string key;
        if (match_var()) {
          key = parse_var_text();
          value = Value::text_in(p_.arena(), key);
        } else if (match(TT::IDENTIFIER)) {
          key = prev().text;
          value = Value::text_in(p_.arena(), key);
        } else if (match(TT::STAR)) {
          value = Value(p_.make(exp::JSONPathWildcard));
        }

        if (recursive) {
          // The value may still be empty here: a ".." with no key after it, as in "$..[0]", is
          // accepted, and the bracket is read by the next turn of the loop.
          expressions.push_back(p_.make(exp::JSONPathRecursive, {{key::this_, value}}));
        } else if (value.kind() == ArgKind::Node ||
                   (value.kind() == ArgKind::Text && !key.empty())) {
          expressions.push_back(p_.make(exp::JSONPathKey, {{key::this_, value}}));
        } else if (!p_.dialect().json_path_single_dot_is_wildcard) {
          // Reached when nothing usable follows the dot, as in "$.[0]" or an empty quoted key.
          // Where the dialect allows a lone dot, no node is added for it and the loop goes on with
          // the next token.
          fail("Expected key name or * after DOT");
        }
      } else if (match(TT::L_BRACKET)) {
        expressions.push_back(parse_bracket());
      } else if (match_var()) {
        // A word needs no dot before it, so "a.b" gives the same nodes as "$.a.b".
        std::string key_text = parse_var_text();
        expressions.push_back(p_.make(exp::JSONPathKey, {{key::this_, key_text}}));
      } else if (match(TT::IDENTIFIER)) {
        expressions.push_back(p_.make(exp::JSONPathKey, {{key::this_, prev().text}}));
      } else if (match(TT::STAR)) {
        expressions.push_back(p_.make(exp::JSONPathWildcard));
      } else {
        fail("Unexpected TokenType." + std::string(to_string(tokens_[i_].token_type)));
      }
    }
    return p_.make(exp::JSONPath, {{key::expressions, expressions}});
  }

 private:
  // NONE stands for the end of the tokens, so match() cannot step past the last one.
  TokenType curr() const { return i_ < tokens_.size() ? tokens_[i_].token_type : TT::NONE; }
  // Valid only after at least one token has been consumed.
  const Token& prev() const { return tokens_[i_ - 1]; }
  bool match(TokenType type) {
    if (curr() != type) return false;
    ++i_;
    return true;
  }
  // A word of a key: a VAR, or a dash where the dialect's keys may hold dashes.
  bool match_var() {
    return match(TT::VAR) || (p_.dialect().json_path_dash_is_var && match(TT::DASH));
  }
  void expect(TokenType type) {
    if (!match(type)) fail("Expected TokenType." + std::string(to_string(type)));
  }
  // The index reported is that of the token, not a character offset in the path.
  [[noreturn]] void fail(const std::string& message) const {
    throw ParseError(message + " at index " + std::to_string(i_) + ": " + std::string(path_));
  }

  // Numbers are stored as text too, so "[0]" and "['0']" differ in the node built around the
  // value, not in the value.
  Value value_of(const Literal& literal) {
    switch (literal.kind) {
      case Literal::kText:
      case Literal::kNumber:
        return Value::text_in(p_.arena(), literal.text);
      case Literal::kNode:
        return Value(literal.node);
      case Literal::kFalse:
        return Value(false);
    }
    return Value();
  }

  // When nothing matches, the result is kFalse and no token is consumed; the caller decides
  // whether an absent literal is allowed.
  Literal parse_literal() {
    Literal out;
    if (match(TT::STRING) || match(TT::IDENTIFIER)) {
      out.kind = Literal::kText;
      out.text = prev().text;
      return out;
    }
    if (match(TT::STAR)) {
      out.kind = Literal::kNode;
      out.node = p_.make(exp::JSONPathWildcard);
      return out;
    }
    if (match(TT::PLACEHOLDER) || match(TT::L_PAREN)) {
      bool script = prev().text == "(";
      size_t start = i_;
      while (true) {
        // Reading a nested bracket through parse_bracket() keeps its "]" from ending the scan; an
        // error inside it still throws.
        if (match(TT::L_BRACKET)) parse_bracket();  // nested, thrown away
        if (curr() == TT::R_BRACKET || curr() == TT::NONE) break;
        ++i_;
      }
      // Token ends are inclusive, so the end of the closing "]" is its own offset and the
      // substring stops just before it. For "[(@.length-1)]" the range is 2 to 13 and the text is
      // "@.length-1)": the opening parenthesis is left out and the closing one kept. For
      // "[?(@.a)]" it is "(@.a)".
      int end = i_ < tokens_.size() ? tokens_[i_].end : tokens_.back().end;
      int from = start < tokens_.size() ? tokens_[start].start : end;
      std::string text(
          path_.substr(static_cast<size_t>(from), static_cast<size_t>(std::max(end - from, 0))));
      out.kind = Literal::kNode;
      out.node = p_.make(script ? exp::JSONPathScript : exp::JSONPathFilter, {{key::this_, text}});
      return out;
    }

    std::string number = match(TT::DASH) ? "-" : "";
    if (match(TT::NUMBER)) number += prev().text;
    if (!number.empty()) {
      out.kind = Literal::kNumber;
      // int(): no leading zeros.
      bool negative = number[0] == '-';
      std::string digits = negative ? number.substr(1) : number;
      size_t first = digits.find_first_not_of('0');
      // Working on text means a long number cannot overflow. "-007" becomes "-7", while "000" and
      // "-0" both become "0".
      digits = first == std::string::npos ? (digits.empty() ? "" : "0") : digits.substr(first);
      out.text = (negative && digits != "0" ? "-" : "") + digits;
      return out;
    }
    return out;
  }

  // A literal, or a slice start:end:step; `is_slice` tells which.
  Literal parse_slice(Expr*& slice) {
    slice = nullptr;
    Literal start = parse_literal();
    std::optional<Literal> end;
    std::optional<Literal> step;
    if (match(TT::COLON)) end = parse_literal();
    // If the first colon was missing this test fails as well, so a step implies an end.
    if (match(TT::COLON)) step = parse_literal();
    if (!end && !step) return start;
    // A bound left blank after its colon is false, while one whose colon is missing is an empty
    // Value: "[1:]" gives start "1", end false and no step.
    slice = p_.make(exp::JSONPathSlice, {{key::start, value_of(start)},
                                         {key::end, end ? value_of(*end) : Value()},
                                         {key::step, step ? value_of(*step) : Value()}});
    return {};
  }

  // Expects the "[" to be consumed already and reads through the matching "]".
  Expr* parse_bracket() {
    Expr* slice = nullptr;
    Literal literal = parse_slice(slice);

    if (slice == nullptr && literal.kind == Literal::kFalse) fail("Cannot have empty segment");

    // The first entry is kept whatever its value, so "[0]" and "['']" work. Later entries that are
    // absent, an empty text or 0 are dropped: "[0,1]" is a union of two, but "[1,0]" keeps just
    // "1".
    std::vector<Value> indexes = {slice != nullptr ? Value(slice) : value_of(literal)};
    Literal last = literal;
    Expr* last_slice = slice;
    while (match(TT::COMMA)) {
      last_slice = nullptr;
      last = parse_slice(last_slice);
      if (last_slice != nullptr) {
        indexes.push_back(Value(last_slice));
      } else if (last.kind != Literal::kFalse &&
                 !(last.kind == Literal::kText && last.text.empty()) &&
                 !(last.kind == Literal::kNumber && last.text == "0")) {
        indexes.push_back(value_of(last));
      }
    }

    Expr* node = nullptr;
    if (indexes.size() == 1) {
      if (last_slice == nullptr && last.kind == Literal::kText) {
        // "['a']" thus yields the same kind of node as ".a".
        node = p_.make(exp::JSONPathKey, {{key::this_, indexes[0]}});
      } else if (last_slice == nullptr && last.kind == Literal::kNode &&
                 last.node->is({exp::JSONPathScript, exp::JSONPathFilter})) {
        node = p_.make(exp::JSONPathSelector, {{key::this_, indexes[0]}});
      } else {
        // Numbers, wildcards and slices end up here.
        node = p_.make(exp::JSONPathSubscript, {{key::this_, indexes[0]}});
      }
    } else {
      Exprs parts;
      // No false value can be in the list: a missing first entry has already failed, and later
      // ones were not added.
      for (const Value& v : indexes) {
        if (v.kind() == ArgKind::Node) {
          parts.push_back(v.node());
        } else {
          // Keys and numbers in a union are kept as their texts.
          parts.push_back(p_.make(exp::JSONPathKey, {{key::this_, v}}));
        }
      }
      node = p_.make(exp::JSONPathUnion, {{key::expressions, parts}});
    }

    // Leftover tokens, as in "[1 2]", are caught here.
    expect(TT::R_BRACKET);
    return node;
  }

  // Consecutive words make one key (BigQuery allows '$. a b c ').
  std::string parse_var_text() {
    // Called just after match_var() took the first word, so i_ - 2 is the token before that word,
    // or negative if the word opens the path.
    int64_t prev_index = static_cast<int64_t>(i_) - 2;
    while (match_var()) {
    }
    // The key is cut from the raw path, from just after the previous token up to the next one, so
    // spaces are kept: in "$.a b.c" the range 2 to 5 gives "a b", and "$. a" gives " a".
    size_t start = prev_index < 0 ? 0 : static_cast<size_t>(tokens_[prev_index].end + 1);
    if (i_ >= tokens_.size()) return std::string(path_.substr(std::min(start, path_.size())));
    size_t to = static_cast<size_t>(tokens_[i_].start);
    return std::string(path_.substr(start, to > start ? to - start : 0));
  }

  Parser& p_;
  std::string_view path_;
  std::vector<Token> tokens_;
  size_t i_ = 0;
};

// Tests for a leading SQL/JSON mode word, after whitespace and in lower case. This parser reads
// "lax" in "lax $.a" as a key and then fails at the "$", so such paths need to be told apart from
// malformed ones.
bool starts_with_lax_or_strict(std::string_view text) {
  size_t first = text.find_first_not_of(" \t\n\r\f\v");
  if (first == std::string_view::npos) return false;
  text = text.substr(first);
  return text.rfind("lax", 0) == 0 || text.rfind("strict", 0) == 0;
}

}  // namespace

// Never lets a path error out: the result is a JSONPath node, or the argument unchanged when it is
// null, not a literal, or does not parse.
Expr* Parser::do_to_json_path(Expr* path) {
  if (path == nullptr || !path->is(exp::Literal)) return path;
  std::string text(path->name());
  // A bare number is an array index: 0 is parsed as "[0]" and becomes a subscript.
  if (path->is_number()) text = "[" + text + "]";
  try {
    return JsonPathParser(*this, text).parse();
  } catch (const ParseError& e) {
    // The failure is logged at most, not added to errors_, so a bad path does not stop the
    // statement.
    if (dialect().strict_json_path_syntax && !starts_with_lax_or_strict(text)) {
      diagnostics_.push_back("Invalid JSON path syntax. " + std::string(e.what()));
    }
  }
  return path;
}

}  // namespace sqlkit
