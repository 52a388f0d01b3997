// Expressions: the precedence chain from assignment down to unary operators, atoms, columns and
// their operators (dots, brackets, casts, JSON arrows), literals, placeholders, intervals,
// lambdas, CASE and IF, aliases and identifiers.
#include <charconv>

#include "sqlkit/parser/builders.hpp"
#include "sqlkit/parser/parser.hpp"
#include "sqlkit/tree/builders.hpp"

namespace sqlkit {
namespace {

using TT = TokenType;

// The parts of a Column in order catalog, db, table, name.
Exprs column_parts(const Expr* column) {
  Exprs parts;
  for (ArgKey k : {key::catalog, key::db, key::table, key::this_}) {
    if (Expr* part = column->arg(k).node()) parts.push_back(part);
  }
  return parts;
}

bool is_unwrapped_query(const Expr* e) { return e->is({exp::Select, exp::SetOperation}); }

// Literal.to_py() as text: an integer loses leading zeros, other numbers keep their text.
std::string number_to_py_text(std::string_view text) {
  bool negative = !text.empty() && text[0] == '-';
  std::string_view digits = negative || (!text.empty() && text[0] == '+') ? text.substr(1) : text;
  if (digits.empty()) return std::string(text);
  for (char c : digits) {
    if ((c < '0' || c > '9') && c != '_') return std::string(text);
  }
  std::string out;
  for (char c : digits) {
    if (c != '_') out += c;
  }
  size_t first = out.find_first_not_of('0');
  out = first == std::string::npos ? "0" : out.substr(first);
  if (negative && out != "0") out = "-" + out;
  return out;
}

bool is_ascii_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Whether `text` starts like a day-time interval with its units left out ('1 2:30'), as
// re.match of \s*-?\s*\d+(?:\.\d+)?\s+(?:-?(?:\d+:)?\d+:\d+(?:\.\d+)?|-?(?:\d+:){1,2}|:) does;
// every alternative but the last begins with -?\d+: so that prefix decides.
bool looks_like_day_time_interval(std::string_view text) {
  size_t i = 0;
  auto skip_spaces = [&] {
    while (i < text.size() && is_space(text[i])) ++i;
  };
  auto digits = [&] {
    size_t start = i;
    while (i < text.size() && is_digit(text[i])) ++i;
    return i > start;
  };
  skip_spaces();
  if (i < text.size() && text[i] == '-') ++i;
  skip_spaces();
  if (!digits()) return false;
  if (i + 1 < text.size() && text[i] == '.' && is_digit(text[i + 1])) {
    ++i;
    digits();
  }
  size_t before_spaces = i;
  skip_spaces();
  if (i == before_spaces) return false;
  if (i < text.size() && text[i] == ':') return true;
  if (i < text.size() && text[i] == '-') ++i;
  return digits() && i < text.size() && text[i] == ':';
}

struct IntervalPart {
  std::string value;
  std::string unit;
};

// The matches of \s*(-?[0-9]+(?:\.[0-9]+)?)\s*([a-zA-Z]+)\s* over `text`, as re.findall gives.
std::vector<IntervalPart> interval_string_parts(std::string_view text) {
  std::vector<IntervalPart> parts;
  size_t pos = 0;
  while (pos <= text.size()) {
    bool found = false;
    for (size_t start = pos; start < text.size() && !found; ++start) {
      size_t i = start;
      while (i < text.size() && is_space(text[i])) ++i;
      size_t value_start = i;
      if (i < text.size() && text[i] == '-') ++i;
      size_t digits = i;
      while (i < text.size() && is_digit(text[i])) ++i;
      if (i == digits) continue;
      if (i + 1 < text.size() && text[i] == '.' && is_digit(text[i + 1])) {
        ++i;
        while (i < text.size() && is_digit(text[i])) ++i;
      }
      size_t value_end = i;
      while (i < text.size() && is_space(text[i])) ++i;
      size_t unit_start = i;
      while (i < text.size() && is_ascii_alpha(text[i])) ++i;
      if (i == unit_start) continue;
      size_t unit_end = i;
      while (i < text.size() && is_space(text[i])) ++i;
      parts.push_back({std::string(text.substr(value_start, value_end - value_start)),
                       std::string(text.substr(unit_start, unit_end - unit_start))});
      pos = i;
      found = true;
    }
    if (!found) break;
  }
  return parts;
}

// Whether upper(text) may be "AT" (of AT TIME ZONE, matched by text): ASCII bytes decide as
// far as they go, as in _match_text_seq.
bool may_upper_to_at(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) return true;
    if (i >= 2 || (c & ~0x20U) != static_cast<unsigned char>("AT"[i])) return false;
  }
  return text.size() == 2;
}

}  // namespace

// ----- the precedence chain -----

Expr* Parser::_parse_expression() { return _parse_alias(_parse_assignment()); }

Expr* Parser::_parse_chain_operand(ChainLevel level, ParserRule next_level) {
  Expr* operand = _parse_unary();
  const Token* token = _curr;
  if (!derived_->chain_followers[level].contains(token->token_type) &&
      (token->token_type == TT::STRING || !may_upper_to_at(token->text))) {
    return operand;
  }
  pending_operand_ = operand;
  has_pending_operand_ = true;
  return next_level(*this);
}

Expr* Parser::_parse_assignment() {
  Expr* this_ =
      _parse_chain_operand(kAssignmentLevel, [](Parser& p) { return p._parse_disjunction(); });
  if (this_ == nullptr && tables_->assignment.contains(_next->token_type)) {
    // <non-identifier token> := <expr>
    const Token* token = _advance_any(true);
    this_ = column(*arena_, token ? std::string_view(_prev->text) : std::string_view());
  }

  while (_match_set(tables_->assignment)) {
    if (this_ != nullptr && this_->is(exp::Column) && column_parts(this_).size() == 1) {
      this_ = this_->this_();
    }
    const NodeClass* cls = tables_->assignment[_prev->token_type];
    const std::vector<std::string>& comments = _prev_comments();
    // Assignments nest to the right, each one outside its operand's nesting.
    const NestingGuard nesting(*this);
    Expr* rhs = _parse_assignment();
    this_ = build(cls, {{key::this_, this_}, {key::expression, rhs}}, &comments);
  }
  return this_;
}

// `this <op> operand` for each operator of `table`, left to right.
#define SQLKIT_BINARY_LOOP(table, operand)                                        \
  while (_match_set(tables_->table)) {                                            \
    const NodeClass* cls = tables_->table[_prev->token_type];                     \
    const std::vector<std::string>& comments = _prev_comments();                  \
    Expr* rhs = operand();                                                        \
    this_ = build(cls, {{key::this_, this_}, {key::expression, rhs}}, &comments); \
  }

#define SQLKIT_BINARY_LEVEL(method, table, level, operand)                            \
  Expr* Parser::method() {                                                            \
    Expr* this_ = _parse_chain_operand(level, [](Parser& p) { return p.operand(); }); \
    SQLKIT_BINARY_LOOP(table, operand)                                                \
    return this_;                                                                     \
  }

SQLKIT_BINARY_LEVEL(_parse_disjunction, disjunction, kDisjunctionLevel, _parse_conjunction)
SQLKIT_BINARY_LEVEL(_parse_conjunction, conjunction, kConjunctionLevel, _parse_equality)
SQLKIT_BINARY_LEVEL(_parse_equality, equality, kEqualityLevel, _parse_comparison)
SQLKIT_BINARY_LEVEL(_parse_comparison, comparison, kComparisonLevel, _parse_range)

// The tightest level, under the chain's shortcut (see _parse_chain_operand).
Expr* Parser::_parse_exponent() {
  Expr* this_ = _parse_unary();
  SQLKIT_BINARY_LOOP(exponent, _parse_unary)
  return this_;
}
#undef SQLKIT_BINARY_LEVEL
#undef SQLKIT_BINARY_LOOP

Expr* Parser::_parse_range(Expr* this_) {
  if (this_ == nullptr)
    this_ = _parse_chain_operand(kRangeLevel, [](Parser& p) { return p._parse_bitwise(); });
  bool negate = _match(TT::NOT);

  if (_match_set(tables_->range_parsers)) {
    // The right side of IN, LIKE, ... is parsed outside the operand's own nesting.
    const NestingGuard nesting(*this);
    Expr* expression = tables_->range_parsers[_prev->token_type](*this, this_);
    if (expression == nullptr) return this_;
    this_ = expression;
  } else if (_match(TT::ISNULL) || (negate && _match(TT::NULL_))) {
    this_ = build(exp::Is, {{key::this_, this_}, {key::expression, make(exp::Null)}});
  }

  // Postgres supports ISNULL and NOTNULL for conditions.
  if (_match(TT::NOTNULL)) {
    this_ = build(exp::Is, {{key::this_, this_}, {key::expression, make(exp::Null)}});
    this_ = build(exp::Not, {{key::this_, this_}});
  }

  if (negate) this_ = _negate_range(this_);

  if (_match(TT::IS)) this_ = _parse_is(this_);

  return this_;
}

Expr* Parser::_negate_range(Expr* this_) {
  if (this_ == nullptr) return this_;
  Expr* expression = this_->is(exp::Escape) ? this_->this_() : this_;
  if (expression != nullptr && expression->is({exp::Like, exp::ILike})) {
    expression->set(key::negate, true);
    return this_;
  }
  return build(exp::Not, {{key::this_, this_}});
}

Expr* Parser::_parse_is(Expr* this_) {
  int64_t index = _index - 1;
  bool negate = _match(TT::NOT);

  if (_match_text_seq({"DISTINCT", "FROM"})) {
    const NodeClass* cls = negate ? exp::NullSafeEQ : exp::NullSafeNEQ;
    Expr* rhs = _parse_bitwise();
    return build(cls, {{key::this_, this_}, {key::expression, rhs}});
  }

  Expr* expression = nullptr;
  if (_match(TT::JSON)) {
    Value kind;
    std::string kind_text;
    if (_match_texts(tables_->is_json_predicate_kind)) {
      kind_text = upper(_prev->text);
      kind = Value::text_in(arena(), kind_text);
    }
    Value with;
    if (_match_text_seq("WITH")) {
      with = Value(true);
    } else if (_match_text_seq("WITHOUT")) {
      with = Value(false);
    }
    bool unique = _match(TT::UNIQUE);
    _match_text_seq("KEYS");
    expression = build(exp::JSON, {{key::this_, kind}, {key::with_, with}, {key::unique, unique}});
  } else {
    expression = _parse_null();
    if (expression == nullptr) expression = _parse_bitwise();
    if (expression == nullptr) {
      _retreat(index);
      return nullptr;
    }
  }

  this_ = build(exp::Is, {{key::this_, this_}, {key::expression, expression}});
  if (negate) this_ = build(exp::Not, {{key::this_, this_}});
  return _parse_column_ops(this_);
}

Expr* Parser::_parse_in(Expr* this_, bool alias) {
  Expr* unnest = _parse_unnest(false);
  if (unnest != nullptr) {
    return build(exp::In, {{key::this_, this_}, {key::unnest, unnest}});
  }
  if (_match_set(TokenSet{TT::L_PAREN, TT::L_BRACKET})) {
    bool matched_l_paren = _prev->token_type == TT::L_PAREN;
    Exprs expressions = _parse_csv([&] { return _parse_select_or_expression(alias); });

    if (expressions.size() == 1 && expressions[0]->is(exp::Query)) {
      Expr* query = _parse_query_modifiers(expressions[0]);
      Expr* subquery = make(exp::Subquery, {{key::this_, query}});
      this_ = build(exp::In, {{key::this_, this_}, {key::query, subquery}});
    } else {
      this_ = build(exp::In, {{key::this_, this_}, {key::expressions, expressions}});
    }

    if (matched_l_paren) {
      _match_r_paren(this_);
    } else if (!_match(TT::R_BRACKET, true, this_)) {
      raise_error("Expecting ]");
    }
    return this_;
  }
  Expr* field = _parse_column();
  return build(exp::In, {{key::this_, this_}, {key::field, field}});
}

Expr* Parser::_parse_between(Expr* this_) {
  Value symmetric;
  if (_match_text_seq("SYMMETRIC")) {
    symmetric = Value(true);
  } else if (_match_text_seq("ASYMMETRIC")) {
    symmetric = Value(false);
  }
  Expr* low = _parse_bitwise();
  _match(TT::AND);
  Expr* high = _parse_bitwise();
  return build(
      exp::Between,
      {{key::this_, this_}, {key::low, low}, {key::high, high}, {key::symmetric, symmetric}});
}

Expr* Parser::_parse_escape(Expr* this_) {
  if (!_match(TT::ESCAPE)) return this_;
  Expr* escape = _parse_string();
  if (escape == nullptr) escape = _parse_null();
  return build(exp::Escape, {{key::this_, this_}, {key::expression, escape}});
}

Expr* Parser::_parse_interval_span(Expr* this_) {
  // Day-time spans with omitted units only exist where the dialect allows them.
  bool units_omitted = false;
  if (this_ != nullptr && this_->is_string() && tables_->supports_omitted_interval_span_unit &&
      looks_like_day_time_interval(this_->name())) {
    int64_t index = _index;
    Expr* first_unit = _parse_var(true, nullptr, true);
    Expr* second_unit = nullptr;
    if (first_unit != nullptr && _match_text_seq("TO"))
      second_unit = _parse_var(true, nullptr, true);
    units_omitted = !(first_unit && second_unit);
    _retreat(index);
  }

  Expr* unit = nullptr;
  if (!units_omitted) {
    unit = _parse_function();
    if (unit == nullptr && (_curr->token_type == TT::VAR ||
                            dialect().valid_interval_units.contains(upper(_curr->text)))) {
      unit = _parse_var(true, nullptr, true);
    }
  }

  // Canonical form INTERVAL '5' DAY, so that intervals transpile easily.
  if (this_ != nullptr && this_->is_number()) {
    std::string text;
    if (this_->is(exp::Literal)) {
      text = number_to_py_text(this_->name());
    } else {
      text = "-" + number_to_py_text(this_->this_() ? this_->this_()->name() : "");
    }
    this_ = string_literal(text);
  } else if (this_ != nullptr && this_->is_string()) {
    auto parts = interval_string_parts(this_->name());
    if (!parts.empty() && unit != nullptr) {
      // The unit was part of the string: give back the eagerly parsed one.
      unit = nullptr;
      _retreat(_index - 1);
    }
    if (parts.size() == 1) {
      this_ = string_literal(parts[0].value);
      std::string unit_name = upper(parts[0].unit);
      unit = build(exp::Var, {{key::this_, unit_name}});
    }
  }

  if (tables_->interval_spans && _match_text_seq("TO")) {
    Expr* end = _parse_function();
    if (end == nullptr) end = _parse_var(true, nullptr, true);
    unit = build(exp::IntervalSpan, {{key::this_, unit}, {key::expression, end}});
  }

  return build(exp::Interval, {{key::this_, this_}, {key::unit, unit}});
}

Expr* Parser::_parse_interval(bool require_interval) {
  int64_t index = _index;

  if (!_match(TT::INTERVAL) && require_interval) return nullptr;

  Expr* this_ = _match(TT::STRING, false) ? _parse_primary() : _parse_term();

  if (this_ == nullptr ||
      (this_->is(exp::Column) && this_->arg(key::table).is_null() && this_->this_() &&
       !this_->this_()->arg(key::quoted).boolean() && present(_curr) &&
       !dialect().valid_interval_units.contains(upper(_curr->text)))) {
    _retreat(index);
    return nullptr;
  }

  Expr* interval = _parse_interval_span(this_);

  index = _index;
  _match(TT::PLUS);

  // INTERVAL 'v1' u1 [+] ... [+] 'vn' un is a sum of intervals.
  if (_match_set(TokenSet{TT::STRING, TT::NUMBER}, false)) {
    // The sum nests to the right, one level per interval.
    const NestingGuard nesting(*this);
    Expr* rest = _parse_interval(false);
    return build(exp::Add, {{key::this_, interval}, {key::expression, rest}});
  }

  _retreat(index);
  return interval;
}

Expr* Parser::_parse_bitwise() {
  Expr* this_ = _parse_chain_operand(kBitwiseLevel, [](Parser& p) { return p._parse_term(); });

  while (true) {
    if (_match_set(tables_->bitwise)) {
      const NodeClass* cls = tables_->bitwise[_prev->token_type];
      Expr* rhs = _parse_term();
      this_ = build(cls, {{key::this_, this_}, {key::expression, rhs}});
    } else if (dialect().dpipe_is_string_concat && _match(TT::DPIPE)) {
      Expr* rhs = _parse_term();
      this_ = build(exp::DPipe, {{key::this_, this_},
                                 {key::expression, rhs},
                                 {key::safe, !dialect().strict_string_concat}});
    } else if (_match(TT::DQMARK)) {
      Expr* rhs = _parse_term();
      Exprs rest;
      if (rhs != nullptr) rest.push_back(rhs);
      this_ = build(exp::Coalesce, {{key::this_, this_}, {key::expressions, rest}});
    } else if (_match_pair(TT::LT, TT::LT)) {
      Expr* rhs = _parse_term();
      this_ = build(exp::BitwiseLeftShift, {{key::this_, this_}, {key::expression, rhs}});
    } else if (_match_pair(TT::GT, TT::GT)) {
      Expr* rhs = _parse_term();
      this_ = build(exp::BitwiseRightShift, {{key::this_, this_}, {key::expression, rhs}});
    } else {
      break;
    }
  }
  return this_;
}

Expr* Parser::_parse_term() {
  Expr* this_ = _parse_chain_operand(kTermLevel, [](Parser& p) { return p._parse_factor(); });

  while (_match_set(tables_->term)) {
    const NodeClass* cls = tables_->term[_prev->token_type];
    const std::vector<std::string>& comments = _prev_comments();
    Expr* expression = _parse_factor();
    this_ = build(cls, {{key::this_, this_}, {key::expression, expression}}, &comments);

    if (this_->is(exp::Collate)) {
      // Keep collations such as pg_catalog."default" as columns, else an Identifier or Var.
      Expr* expr = this_->expression();
      if (expr != nullptr && expr->is(exp::Column) && column_parts(expr).size() == 1) {
        Expr* ident = expr->this_();
        if (ident != nullptr && ident->is(exp::Identifier)) {
          this_->set(key::expression,
                     ident->arg(key::quoted).boolean() ? ident : var(ident->name()));
        }
      }
    }
  }
  return this_;
}

Expr* Parser::_parse_factor() {
  auto operand = [&] { return derived_->has_exponent ? _parse_exponent() : _parse_unary(); };
  Expr* this_ = _parse_at_time_zone(operand());

  while (_match_set(tables_->factor)) {
    const NodeClass* cls = tables_->factor[_prev->token_type];
    const std::vector<std::string>& comments = _prev_comments();
    Expr* expression = operand();

    if (expression == nullptr && cls == exp::IntDiv) {
      std::string_view text = _prev->text;
      bool alpha = !text.empty();
      for (char c : text) alpha = alpha && is_ascii_alpha(c);
      if (alpha) {
        // DIV used as a name, not an operator.
        _retreat(_index - 1);
        return this_;
      }
    }

    this_ = build(cls, {{key::this_, this_}, {key::expression, expression}}, &comments);

    if (this_->is(exp::Div)) {
      this_->set(key::typed, dialect().typed_division);
      this_->set(key::safe, dialect().safe_division);
    }
  }
  return this_;
}

Expr* Parser::_parse_unary() {
  if (has_pending_operand_) {
    has_pending_operand_ = false;
    return pending_operand_;
  }
  const NestingGuard nesting(*this);
  if (_match_set(tables_->unary_parsers)) {
    return tables_->unary_parsers[_prev->token_type](*this);
  }
  return _parse_type();
}

Expr* Parser::_parse_type(bool parse_interval, bool fallback_to_identifier) {
  if (!fallback_to_identifier) {
    if (Expr* atom = _parse_atom()) return atom;
  }

  if (parse_interval) {
    if (Expr* interval = _parse_interval()) return _parse_column_ops(interval);
  }

  int64_t index = _index;
  Expr* data_type = _parse_types(true, false, false);

  // BigQuery's inline constructor STRUCT<a INT>(1) is parsed into a Cast.
  if (data_type != nullptr && data_type->is(exp::Cast)) return _parse_column_ops(data_type);

  if (data_type != nullptr) {
    int64_t index2 = _index;
    Expr* this_ = _parse_primary();

    if (this_ != nullptr && this_->is(exp::Literal)) {
      std::string literal(this_->name());
      this_ = _parse_column_ops(this_);

      Arg type_name = data_type->arg(key::this_);
      if (type_name.is_text()) {
        auto it = tables_->type_literal_parsers.find(std::string(type_name.text()));
        if (it != tables_->type_literal_parsers.end()) return it->second(*this, this_, data_type);
      }

      if (tables_->zone_aware_timestamp_constructor && type_name.text() == "TIMESTAMP") {
        // A time zone in the literal makes it a TIMESTAMPTZ.
        size_t colon = literal.find(':');
        bool has_zone = false;
        if (colon != std::string::npos) {
          for (size_t i = colon + 1; i < literal.size(); ++i) {
            char c = literal[i];
            if (is_ascii_alpha(c) || c == '+' || c == '-') has_zone = true;
          }
        }
        if (has_zone) data_type = make(exp::DataType, {{key::this_, "TIMESTAMPTZ"}});
      }

      return build(exp::Cast, {{key::this_, this_}, {key::to, data_type}});
    }

    // DECIMAL(38, 0) consumed more than the type keyword: a data type. A single keyword whose
    // expressions were set by a type converter is retried as a column below.
    if (!data_type->expressions().empty() && index2 - index > 1) {
      _retreat(index2);
      return _parse_column_ops(data_type);
    }

    _retreat(index);
  }

  if (fallback_to_identifier) return _parse_id_var();

  return _parse_column();
}

Expr* Parser::_parse_at_time_zone(Expr* this_) {
  // A loop where the reference recurses: the chain may be as long as the text.
  while (_match_text_seq({"AT", "TIME", "ZONE"})) {
    Expr* zone = _parse_unary();
    this_ = build(exp::AtTimeZone, {{key::this_, this_}, {key::zone, zone}});
  }
  return this_;
}

Expr* Parser::_parse_atom() {
  if (tables_->identifier_tokens.contains(_curr->token_type)) {
    if (Expr* column = _parse_column()) return column;
  }

  const Token* token = _curr;
  TokenType token_type = token->token_type;
  if (!tables_->primary_parsers.contains(token_type)) return nullptr;
  TokenRule primary_parser = tables_->primary_parsers[token_type];

  TokenType next_type = _next->token_type;
  if (tables_->column_operators.contains(next_type) ||
      tables_->column_postfix_tokens.contains(next_type) ||
      (token_type == TT::STRING && next_type == TT::STRING)) {
    return nullptr;
  }

  _advance();
  return primary_parser(*this, *token);
}

// ----- columns -----

Expr* Parser::_parse_column() {
  Expr* column = _parse_column_parts_fast();
  if (column == nullptr) {
    Expr* this_ = _parse_column_reference();
    if (this_ == nullptr) this_ = _parse_bracket(this_);
    column = this_ != nullptr ? _parse_column_ops(this_) : this_;
  }

  if (column != nullptr) {
    if (dialect().supports_column_join_marks) {
      column->set(key::join_mark, _match(TT::JOIN_MARKER));
    }
    if (tables_->colon_is_variant_extract) column = _parse_colon_as_variant_extract(column);
  }
  return column;
}

// The plain dotted names at the cursor, shared by the fast column and table paths. Gives false,
// with the cursor restored, when the names are followed by something only the slow path reads
// (a column operator or postfix for columns, a table postfix for tables) or, for a column, when
// the first name is a no-paren function.
bool Parser::_parse_fast_name_parts(Exprs& parts, std::vector<std::string>& all_comments,
                                    bool column) {
  int64_t index = _index;
  while (_match_set(tables_->identifier_tokens)) {
    const Token* token = _prev;
    const std::vector<std::string>& comments = _prev_comments();

    if (column && parts.empty() && _no_paren_function_parser(token->text) != nullptr) {
      _retreat(index);
      return false;
    }

    bool has_dot = _match(TT::DOT);
    TokenType curr_tt = _curr->token_type;

    if (!has_dot) {
      bool slow = column ? tables_->column_operators.contains(curr_tt) ||
                               tables_->column_postfix_tokens.contains(curr_tt)
                         : tables_->table_postfix_tokens.contains(curr_tt);
      if (slow) {
        _retreat(index);
        return false;
      }
    } else if (!tables_->identifier_tokens.contains(curr_tt)) {
      _retreat(index);
      return false;
    }

    if (!comments.empty()) {
      all_comments.insert(all_comments.end(), comments.begin(), comments.end());
      _clear_prev_comments();
    }

    parts.push_back(expression(
        make(exp::Identifier,
             {{key::this_, token->text}, {key::quoted, token->token_type == TT::IDENTIFIER}}),
        token));

    if (!has_dot) break;
  }
  return true;
}

Expr* Parser::_parse_column_parts_fast() {
  // a, a.b, ... made of plain names only; anything more complex goes the slow way.
  Exprs& parts = name_parts_;
  parts.clear();
  std::vector<std::string> all_comments;
  if (!_parse_fast_name_parts(parts, all_comments, /*column=*/true)) return nullptr;

  if (parts.empty()) return nullptr;

  size_t n = parts.size();
  Expr* column = nullptr;
  if (n == 1) {
    column = make(exp::Column, {{key::this_, parts[0]}});
  } else if (n == 2) {
    column = make(exp::Column, {{key::this_, parts[1]}, {key::table, parts[0]}});
  } else if (n == 3) {
    column =
        make(exp::Column, {{key::this_, parts[2]}, {key::table, parts[1]}, {key::db, parts[0]}});
  } else {
    column = make(exp::Column, {{key::this_, parts[3]},
                                {key::table, parts[2]},
                                {key::db, parts[1]},
                                {key::catalog, parts[0]}});
    for (size_t i = 4; i < n; ++i) {
      column = make(exp::Dot, {{key::this_, column}, {key::expression, parts[i]}});
    }
  }

  if (!all_comments.empty()) column->add_comments(all_comments);
  return column;
}

Expr* Parser::_parse_column_reference() {
  Expr* this_ = _parse_field();
  if (this_ == nullptr && _match(TT::VALUES, false) && tables_->values_followed_by_paren &&
      (!present(_next) || _next->token_type != TT::L_PAREN)) {
    this_ = _parse_id_var();
  }

  if (this_ != nullptr && this_->is(exp::Identifier)) {
    // Comments move from the Identifier up to the Column.
    std::vector<std::string> comments = this_->pop_comments();
    this_ = expression(make(exp::Column, {{key::this_, this_}}), nullptr, &comments);
  }
  return this_;
}

std::pair<Expr*, Exprs> Parser::_build_json_extract(Expr* this_, Exprs path_parts,
                                                    std::optional<bool> escape) {
  if (path_parts.size() > 1) {
    Value escape_value = escape ? Value(*escape) : Value();
    Expr* path = make(exp::JSONPath, {{key::expressions, path_parts}, {key::escape, escape_value}});
    this_ = build(exp::JSONExtract,
                  {{key::this_, this_},
                   {key::expression, path},
                   {key::variant_extract, true},
                   {key::requires_json, tables_->json_extract_requires_json_expression}});
    path_parts = {make(exp::JSONPathRoot)};
  }
  return {this_, std::move(path_parts)};
}

Expr* Parser::_parse_colon_as_variant_extract(Expr* this_) {
  Exprs path_parts = {make(exp::JSONPathRoot)};
  std::optional<bool> escape;
  const TokenSet select_token = {TT::SELECT};

  auto add_key = [&](Expr* name) {
    if (name == nullptr) return;
    if (name->is(exp::Identifier) && name->arg(key::quoted).boolean()) escape = true;
    path_parts.push_back(make(exp::JSONPathKey, {{key::this_, name->name()}}));
  };

  while (_match(TT::COLON)) {
    add_key(_parse_id_var(true, &select_token));

    while (true) {
      if (_match(TT::DOT)) {
        add_key(_parse_id_var(true, &select_token));
      } else if (_match(TT::L_BRACKET)) {
        Expr* bracket_expr = _parse_bracket_key_value();
        if (!_match(TT::R_BRACKET)) raise_error("Expected ]");

        if (bracket_expr != nullptr) {
          if (bracket_expr->is_string()) {
            path_parts.push_back(make(exp::JSONPathKey, {{key::this_, bracket_expr->name()}}));
            escape = true;
          } else if (bracket_expr->is_star()) {
            path_parts.push_back(
                make(exp::JSONPathSubscript, {{key::this_, make(exp::JSONPathWildcard)}}));
          } else if (bracket_expr->is_number()) {
            std::string index = number_to_py_text(bracket_expr->name());
            path_parts.push_back(make(exp::JSONPathSubscript, {{key::this_, index}}));
          } else {
            auto built = _build_json_extract(this_, path_parts, escape);
            this_ = built.first;
            path_parts = std::move(built.second);
            escape.reset();
            this_ = build(exp::Bracket, {{key::this_, this_},
                                         {key::expressions, Exprs{bracket_expr}},
                                         {key::json_access, true}});
          }
        }
      } else if (_match(TT::DCOLON)) {
        auto built = _build_json_extract(this_, path_parts, escape);
        this_ = built.first;
        path_parts = std::move(built.second);
        escape.reset();
        Expr* cast_type = _parse_types();
        if (cast_type != nullptr) {
          this_ = build(exp::Cast, {{key::this_, this_}, {key::to, cast_type}});
        } else {
          raise_error("Expected type after '::'");
        }
      } else {
        break;
      }
    }
  }

  return _build_json_extract(this_, path_parts, escape).first;
}

Expr* Parser::_parse_dcolon() { return _parse_types(); }

Expr* Parser::_parse_column_ops(Expr* this_) {
  while (tables_->brackets.contains(_curr->token_type)) this_ = _parse_bracket(this_);

  const auto& column_operators = tables_->column_operators;
  while (present(_curr)) {
    TokenType op_token = _curr->token_type;
    if (!column_operators.contains(op_token)) break;
    ColumnOperator op = column_operators[op_token];
    _advance();

    Expr* field = nullptr;
    if (tables_->cast_column_operators.contains(op_token)) {
      field = _parse_dcolon();
      if (field == nullptr) raise_error("Expected type");
    } else if (op != nullptr && present(_curr)) {
      field = _parse_column_reference();
      if (field == nullptr) field = _parse_bitwise();
      if (field != nullptr && field->is(exp::Column) && _match(TT::DOT, false)) {
        field = _parse_column_ops(field);
      }
    } else {
      field = _parse_field(true, nullptr, true);
    }

    // Qualified function calls (x.y.FOO()) become Dots leading to the call.
    if (field != nullptr && field->is({exp::Func, exp::Window}) && this_ != nullptr) {
      this_ = this_->transform(
          [&](Expr* n) -> Expr* {
            if (!n->is(exp::Column)) return n;
            Exprs parts = column_parts(n);
            if (parts.size() > 1) {
              Exprs copies;
              for (Expr* part : parts) copies.push_back(part->copy());
              return Dot::build(*arena_, copies);
            }
            return parts.empty() ? n : parts[0];
          },
          false);
    }

    if (op != nullptr) {
      this_ = op(*this, this_, field);
    } else if (this_ != nullptr && this_->is(exp::Column) && this_->arg(key::catalog).is_null()) {
      std::vector<std::string> comments(this_->comments().begin(), this_->comments().end());
      this_ = expression(make(exp::Column, {{key::this_, field},
                                            {key::table, this_->this_()},
                                            {key::db, this_->arg(key::table).node()},
                                            {key::catalog, this_->arg(key::db).node()}}),
                         nullptr, &comments);
    } else if (field != nullptr && field->is(exp::Window)) {
      // The Dots move to the window's function.
      Expr* window_func = build(exp::Dot, {{key::this_, this_}, {key::expression, field->this_()}});
      field->set(key::this_, window_func);
      this_ = field;
    } else {
      this_ = build(exp::Dot, {{key::this_, this_}, {key::expression, field}});
    }

    if (field != nullptr && field->has_comments() && this_ != nullptr) {
      this_->add_comments(field->pop_comments());
    }

    this_ = _parse_bracket(this_);
  }
  return this_;
}

// ----- primaries -----

Expr* Parser::_parse_paren() {
  if (!_match(TT::L_PAREN)) return nullptr;

  const std::vector<std::string>& comments = _prev_comments();
  Expr* query = _parse_select();

  Exprs expressions;
  if (query != nullptr) {
    expressions = {query};
  } else {
    expressions = _parse_expressions();
  }

  Expr* this_ = expressions.empty() ? nullptr : expressions[0];

  if (this_ == nullptr && _match(TT::R_PAREN, false)) {
    this_ = build(exp::Tuple);
  } else if (this_ != nullptr && is_unwrapped_query(this_)) {
    this_ = _parse_subquery(this_, false);
  } else if (this_ != nullptr && this_->is({exp::Subquery, exp::Values})) {
    this_ = _parse_subquery(_parse_query_modifiers(_parse_set_operations(this_)), false);
  } else if (expressions.size() > 1 || _prev->token_type == TT::COMMA) {
    this_ = build(exp::Tuple, {{key::expressions, expressions}});
  } else {
    this_ = build(exp::Paren, {{key::this_, this_}});
  }

  if (this_ != nullptr && !comments.empty()) this_->add_comments(comments);

  _match_r_paren(this_);

  if (this_ != nullptr && this_->is(exp::Paren) && this_->this_() != nullptr &&
      this_->this_()->is(exp::AggFunc)) {
    return _parse_window(this_);
  }
  return this_;
}

Expr* Parser::_parse_primary() {
  if (_match_set(tables_->primary_parsers)) {
    TokenType token_type = _prev->token_type;
    const Token* token = _prev;
    Expr* primary = tables_->primary_parsers[token_type](*this, *token);

    if (token_type == TT::STRING) {
      Exprs expressions = {primary};
      while (_match(TT::STRING)) expressions.push_back(string_literal(_prev->text));
      if (expressions.size() > 1) {
        return build(exp::Concat,
                     {{key::expressions, expressions}, {key::coalesce, dialect().concat_coalesce}});
      }
    }
    return primary;
  }

  if (_match_pair(TT::DOT, TT::NUMBER)) return number_literal("0." + _prev->text);

  return _parse_paren();
}

Expr* Parser::_parse_field(bool any_token, const TokenSet* tokens, bool anonymous_func) {
  Expr* field = nullptr;
  if (anonymous_func) {
    field = _parse_function(nullptr, anonymous_func, true, any_token);
    if (field == nullptr) field = _parse_primary();
  } else {
    field = _parse_primary();
    if (field == nullptr) field = _parse_function(nullptr, anonymous_func, true, any_token);
  }
  if (field != nullptr) return field;
  return _parse_id_var(any_token, tokens);
}

Expr* Parser::_parse_introducer(const Token& token) {
  Expr* literal = _parse_primary();
  if (literal != nullptr) {
    return expression(make(exp::Introducer, {{key::this_, token.text}, {key::expression, literal}}),
                      &token);
  }
  return _identifier_expression(&token);
}

Expr* Parser::_parse_session_parameter() {
  Value kind;
  std::string kind_text;
  Expr* this_ = _parse_id_var();
  if (this_ == nullptr) this_ = _parse_primary();

  if (this_ != nullptr && _match(TT::DOT)) {
    kind_text = std::string(this_->name());
    kind = Value::text_in(arena(), kind_text);
    this_ = _parse_var();
    if (this_ == nullptr) this_ = _parse_primary();
  }
  return build(exp::SessionParameter, {{key::this_, this_}, {key::kind, kind}});
}

// ----- lambdas -----

Expr* Parser::_parse_lambda_arg() { return _parse_id_var(); }

Expr* Parser::_parse_lambda(bool alias) {
  TokenType next_token_type = _next->token_type;

  // Fast path: a simple atom followed by , or )
  if (tables_->lambda_arg_terminators.contains(next_token_type)) {
    if (Expr* atom = _parse_atom()) return atom;
  }

  int64_t index = _index;

  if (_match(TT::L_PAREN)) {
    Exprs expressions = _parse_csv([&] { return _parse_lambda_arg(); });
    if (!_match(TT::R_PAREN)) {
      _retreat(index);
    } else if (_match_set(tables_->lambdas)) {
      return tables_->lambdas[_prev->token_type](*this, expressions);
    } else {
      _retreat(index);
    }
  } else if (tables_->typed_lambda_args || tables_->lambdas.contains(next_token_type)) {
    Exprs expressions;
    if (Expr* arg = _parse_lambda_arg()) expressions.push_back(arg);
    if (_match_set(tables_->lambdas)) {
      return tables_->lambdas[_prev->token_type](*this, expressions);
    }
    _retreat(index);
  }

  Expr* this_ = nullptr;
  if (_match(TT::DISTINCT)) {
    Exprs expressions = _parse_csv([&] { return _parse_disjunction(); });
    this_ = build(exp::Distinct, {{key::expressions, expressions}});
  } else {
    _match(TT::ALL);  // ALL is the default aggregate modifier
    this_ = _parse_select_or_expression(alias);
  }

  return _parse_limit(_parse_respect_or_ignore_nulls(
      _parse_order(_parse_having_max(_parse_respect_or_ignore_nulls(this_)))));
}

Expr* Parser::_replace_lambda(Expr* node, const Exprs& expressions) {
  if (node == nullptr) return node;

  // Lambda parameter name -> its type (or none).
  std::vector<std::pair<std::string, Expr*>> lambda_types;
  for (Expr* e : expressions) {
    if (e == nullptr) continue;
    std::string name(e->name());
    bool seen = false;
    for (auto& entry : lambda_types) {
      if (entry.first == name) {
        entry.second = e->find_arg(key::to).node();
        seen = true;
      }
    }
    if (!seen) lambda_types.emplace_back(name, e->find_arg(key::to).node());
  }
  auto find_type = [&](std::string_view name) -> const std::pair<std::string, Expr*>* {
    for (const auto& entry : lambda_types) {
      if (entry.first == name) return &entry;
    }
    return nullptr;
  };

  std::vector<Expr*> columns;
  for (Expr* column : node->find_all(exp::Column)) columns.push_back(column);

  for (Expr* column : columns) {
    Exprs parts = column_parts(column);
    if (parts.empty()) continue;
    const auto* typ = find_type(parts[0]->name());
    if (typ == nullptr) continue;

    Expr* dot_or_id = nullptr;
    if (column->arg(key::table).truthy()) {
      Exprs copies;
      for (Expr* part : parts) copies.push_back(part->copy());
      Expr* parent = column->parent();
      while (parent != nullptr && parent->is(exp::Dot)) {
        // A dot path cut short by an error keeps no right-hand side under lenient error levels.
        if (parent->expression() == nullptr) break;
        copies.push_back(parent->expression()->copy());
        parent = parent->parent();
      }
      dot_or_id = copies.size() > 1 ? Dot::build(*arena_, copies) : copies[0];
    } else {
      dot_or_id = column->this_();
    }

    if (typ->second != nullptr) {
      dot_or_id = build(exp::Cast, {{key::this_, dot_or_id}, {key::to, typ->second}});
    }

    Expr* parent = column->parent();
    bool replaced = false;
    while (parent != nullptr && parent->is(exp::Dot)) {
      if (parent->parent() == nullptr || !parent->parent()->is(exp::Dot)) {
        parent->replace(dot_or_id);
        replaced = true;
        break;
      }
      parent = parent->parent();
    }
    if (!replaced) {
      if (column == node) {
        node = dot_or_id;
      } else {
        column->replace(dot_or_id);
      }
    }
  }
  return node;
}

// ----- brackets -----

Expr* Parser::_parse_bracket_key_value(bool /*is_map*/) {
  return _parse_slice(_parse_alias(_parse_disjunction(), true));
}

Expr* Parser::_parse_odbc_datetime_literal() {
  _match(TT::VAR);
  const NodeClass* cls = tables_->odbc_datetime_literals.at(lower(_prev->text));
  Expr* node = build(cls, {{key::this_, _parse_string()}});
  if (!_match(TT::R_BRACE)) raise_error("Expected }");
  return node;
}

Expr* Parser::_parse_bracket(Expr* this_) {
  if (!_match_set(tables_->brackets)) return this_;

  bool parse_map = false;
  if (tables_->map_keys_are_arbitrary_expressions && _index >= 2) {
    const Token* map_token = &_tokens[static_cast<size_t>(_index - 2)];
    parse_map = upper(map_token->text) == "MAP";
  }

  TokenType bracket_kind = _prev->token_type;
  if (bracket_kind == TT::L_BRACE && present(_curr) && _curr->token_type == TT::VAR &&
      tables_->odbc_datetime_literals.contains(lower(_curr->text))) {
    return _parse_odbc_datetime_literal();
  }

  Exprs expressions =
      _parse_csv([&] { return _parse_bracket_key_value(bracket_kind == TT::L_BRACE); });

  if (bracket_kind == TT::L_BRACKET && !_match(TT::R_BRACKET)) {
    raise_error("Expected ]");
  } else if (bracket_kind == TT::L_BRACE && !_match(TT::R_BRACE)) {
    raise_error("Expected }");
  }

  if (bracket_kind == TT::L_BRACE) {
    // DuckDB struct literals.
    this_ = build(exp::Struct, {{key::expressions, _kv_to_prop_eq(expressions, parse_map)}});
  } else if (this_ == nullptr) {
    this_ = build_array_constructor(*this, exp::Array, expressions, bracket_kind);
  } else {
    auto it = tables_->array_constructors.find(upper(this_->name()));
    if (it != tables_->array_constructors.end()) {
      return build_array_constructor(*this, it->second, expressions, bracket_kind);
    }
    // Subscripts are stored zero-based. The reference shifts a single subscript whose type is
    // an integer on a value not known to be other than an array: integer literals here.
    int offset = -dialect().index_offset;
    bool typed_non_array = (this_->is(exp::Cast) && this_->arg(key::to).node() != nullptr &&
                            this_->arg(key::to).node()->arg(key::this_).text() != "ARRAY") ||
                           this_->is({exp::Map, exp::VarMap, exp::ToMap, exp::Struct});
    if (offset != 0 && expressions.size() == 1 && !typed_non_array) {
      Expr* e = expressions[0];
      bool negative = e != nullptr && e->is(exp::Neg);
      Expr* literal = negative ? e->this_() : e;
      if (literal != nullptr && literal->is(exp::Literal) && literal->is_int()) {
        long long value = 0;
        std::string_view text = literal->name();
        std::from_chars(text.data(), text.data() + text.size(), value);
        expressions[0] = number_literal(std::to_string((negative ? -value : value) + offset));
      }
    }
    std::vector<std::string> comments = this_->pop_comments();
    this_ = build(exp::Bracket, {{key::this_, this_}, {key::expressions, expressions}}, &comments);
  }

  _add_comments(this_);
  return _parse_bracket(this_);
}

Expr* Parser::_parse_slice(Expr* this_) {
  if (!_match(TT::COLON)) return this_;

  Expr* end = nullptr;
  if (_match_pair(TT::DASH, TT::COLON, false)) {
    _advance();
    end = make(exp::Neg, {{key::this_, number_literal("1")}});
  } else {
    end = _parse_assignment();
  }
  Expr* step = _match(TT::COLON) ? _parse_unary() : nullptr;
  return build(exp::Slice, {{key::this_, this_}, {key::expression, end}, {key::step, step}});
}

// ----- CASE, IF and friends -----

Expr* Parser::_parse_case() {
  if (_match(TT::DOT, false)) {
    // case.* is a valid expression in some dialects.
    _retreat(_index - 1);
    return nullptr;
  }

  Exprs ifs;
  Expr* default_ = nullptr;

  const std::vector<std::string>& comments = _prev_comments();
  Expr* expression = _parse_disjunction();

  while (_match(TT::WHEN)) {
    Expr* this_ = _parse_disjunction();
    _match(TT::THEN);
    Expr* then = _parse_disjunction();
    ifs.push_back(build(exp::If, {{key::this_, this_}, {key::true_, then}}));
  }

  if (_match(TT::ELSE)) default_ = _parse_disjunction();

  if (!_match(TT::END)) {
    if (default_ != nullptr && default_->is(exp::Interval) && default_->this_() != nullptr &&
        upper(default_->this_()->name()) == "END" && default_->this_()->is(exp::Column)) {
      default_ = column(*arena_, "interval");
    } else {
      raise_error("Expected END after CASE", _prev);
    }
  }

  return build(exp::Case, {{key::this_, expression}, {key::ifs, ifs}, {key::default_, default_}},
               &comments);
}

Expr* Parser::_parse_if() {
  if (_match(TT::L_PAREN)) {
    Exprs args = _parse_csv([&] { return _parse_alias(_parse_assignment(), true); });
    Expr* this_ = validate_expression(from_arg_list(*arena_, exp::If, args), &args);
    _match_r_paren();
    return this_;
  }

  int64_t index = _index - 1;

  if (tables_->no_paren_if_commands && index == 0) return _parse_as_command(_prev);

  Expr* condition = _parse_disjunction();
  if (condition == nullptr) {
    _retreat(index);
    return nullptr;
  }

  _match(TT::THEN);
  Expr* true_ = _parse_disjunction();
  Expr* false_ = _match(TT::ELSE) ? _parse_disjunction() : nullptr;
  _match(TT::END);
  return build(exp::If, {{key::this_, condition}, {key::true_, true_}, {key::false_, false_}});
}

Expr* Parser::_parse_next_value_for() {
  if (!_match_text_seq({"VALUE", "FOR"})) {
    _retreat(_index - 1);
    return nullptr;
  }
  Expr* this_ = _parse_column();
  Expr* order = _match(TT::OVER) ? _parse_wrapped([&] { return _parse_order(); }) : nullptr;
  return build(exp::NextValueFor, {{key::this_, this_}, {key::order, order}});
}

Expr* Parser::_parse_comprehension(Expr* this_) {
  int64_t index = _index;
  Expr* expression = _parse_column();
  Expr* position = _match(TT::COMMA) ? _parse_column() : nullptr;

  if (!_match(TT::IN)) {
    _retreat(index - 1);
    return nullptr;
  }
  Expr* iterator = _parse_column();
  Expr* condition = _match_text_seq("IF") ? _parse_disjunction() : nullptr;
  return build(exp::Comprehension, {{key::this_, this_},
                                    {key::expression, expression},
                                    {key::position, position},
                                    {key::iterator, iterator},
                                    {key::condition, condition}});
}

Expr* Parser::_parse_operator(Expr* this_) {
  while (true) {
    if (!_match(TT::L_PAREN)) break;

    std::string op;
    while (present(_curr) && !_match(TT::R_PAREN)) {
      op += _curr->text;
      _advance();
    }

    const std::vector<std::string>& comments = _prev_comments();
    Expr* rhs = _parse_bitwise();
    this_ = build(exp::Operator,
                  {{key::this_, this_}, {key::operator_, op}, {key::expression, rhs}}, &comments);

    if (!_match(TT::OPERATOR)) break;
  }
  return this_;
}

// ----- aliases and names -----

Expr* Parser::_parse_alias(Expr* this_, bool explicit_) {
  // Past the last token there is no alias, nor a clause to look out for.
  if (!present(_curr)) return this_;

  // LIMIT and OFFSET may be clauses or aliases: a clause wins when it parses.
  if (_can_parse_limit_or_offset()) return this_;

  // WINDOW <name> AS (...) is a named-window clause, not an alias.
  if (_can_parse_named_window()) return this_;

  bool any_token = _match(TT::ALIAS);
  // Token comments stay as they are for the whole parse: copied only for an alias.
  const std::vector<std::string>& alias_token_comments = _prev_comments();

  if (explicit_ && !any_token) return this_;

  if (_match(TT::L_PAREN)) {
    Exprs names = _parse_csv([&] { return _parse_id_var(any_token); });
    Expr* aliases = build(exp::Aliases, {{key::this_, this_}, {key::expressions, names}},
                          &alias_token_comments);
    _match_r_paren(aliases);
    return aliases;
  }

  Expr* alias = _parse_id_var(any_token, &tables_->alias_tokens);
  if (alias == nullptr && tables_->string_aliases) alias = _parse_string_as_identifier();

  if (alias != nullptr) {
    std::vector<std::string> comments = alias_token_comments;
    std::vector<std::string> alias_comments = alias->pop_comments();
    comments.insert(comments.end(), alias_comments.begin(), alias_comments.end());
    this_ = build(exp::Alias, {{key::this_, this_}, {key::alias, alias}}, &comments);
    Expr* column = this_->this_();

    // Moves the comment next to the alias in `expr /* comment */ AS alias`.
    if (!this_->has_comments() && column != nullptr && column->has_comments()) {
      this_->set_comments(column->pop_comments());
    }
  }
  return this_;
}

Expr* Parser::_parse_id_var(bool any_token, const TokenSet* tokens) {
  Expr* expression = _parse_identifier();
  if (expression == nullptr && ((any_token && _advance_any()) ||
                                _match_set(tokens != nullptr ? *tokens : tables_->id_var_tokens))) {
    bool quoted = _prev->token_type == TT::STRING;
    expression = _identifier_expression(nullptr, quoted);
  }
  return expression;
}

Expr* Parser::_parse_string() {
  if (_match_set(tables_->string_parsers)) {
    return tables_->string_parsers[_prev->token_type](*this, *_prev);
  }
  return _parse_placeholder();
}

Expr* Parser::_parse_string_as_identifier() {
  if (!_match(TT::STRING)) return nullptr;
  Expr* output = identifier(_prev->text, true);
  output->update_positions(_prev->line, _prev->col, _prev->start, _prev->end);
  return output;
}

Expr* Parser::_parse_number() {
  if (_match_set(tables_->numeric_parsers)) {
    return tables_->numeric_parsers[_prev->token_type](*this, *_prev);
  }
  return _parse_placeholder();
}

Expr* Parser::_parse_identifier() {
  if (_match(TT::IDENTIFIER)) return _identifier_expression(nullptr, true);
  return _parse_placeholder();
}

Expr* Parser::_parse_var(bool any_token, const TokenSet* tokens, bool upper_case) {
  if ((any_token && _advance_any()) || _match(TT::VAR) ||
      (tokens != nullptr && _match_set(*tokens))) {
    std::string text = upper_case ? upper(_prev->text) : _prev->text;
    return build(exp::Var, {{key::this_, text}});
  }
  return _parse_placeholder();
}

Expr* Parser::_parse_var_or_string(bool upper_case) {
  if (Expr* string = _parse_string()) return string;
  return _parse_var(true, nullptr, upper_case);
}

Expr* Parser::_parse_primary_or_var() {
  if (Expr* primary = _parse_primary()) return primary;
  return _parse_var(true);
}

Expr* Parser::_parse_null() {
  if (_match_set(TokenSet{TT::NULL_, TT::UNKNOWN})) {
    return tables_->primary_parsers[TT::NULL_](*this, *_prev);
  }
  return _parse_placeholder();
}

Expr* Parser::_parse_boolean() {
  if (_match(TT::TRUE)) return tables_->primary_parsers[TT::TRUE](*this, *_prev);
  if (_match(TT::FALSE)) return tables_->primary_parsers[TT::FALSE](*this, *_prev);
  return _parse_placeholder();
}

Expr* Parser::_parse_star() {
  if (_match(TT::STAR)) return tables_->primary_parsers[TT::STAR](*this, *_prev);
  return _parse_placeholder();
}

Expr* Parser::_parse_parameter() {
  Expr* this_ = _parse_identifier();
  if (this_ == nullptr) this_ = _parse_primary_or_var();
  return build(exp::Parameter, {{key::this_, this_}});
}

Expr* Parser::_parse_placeholder() {
  if (_match_set(tables_->placeholder_parsers)) {
    Expr* placeholder = tables_->placeholder_parsers[_prev->token_type](*this);
    if (placeholder != nullptr) return placeholder;
    _advance(-1);
  }
  return nullptr;
}

Exprs Parser::_parse_star_op(std::initializer_list<std::string_view> keywords) {
  if (!_match_texts(keywords)) return {};
  if (_match(TT::L_PAREN, false)) {
    return _parse_wrapped_csv([&] { return _parse_expression(); });
  }
  Expr* expression = _parse_alias(_parse_disjunction(), true);
  return expression != nullptr ? Exprs{expression} : Exprs{};
}

Expr* Parser::_parse_star_ops() {
  const Token* star_token = _prev;

  if (_match_text_seq({"COLUMNS", "("}, false)) {
    Expr* this_ = _parse_function();
    if (this_ != nullptr && this_->is(exp::Columns)) this_->set(key::unpack, true);
    return this_;
  }

  Exprs except = _parse_star_op({"EXCEPT", "EXCLUDE"});
  Exprs replace = _parse_star_op({"REPLACE"});
  Exprs rename = _parse_star_op({"RENAME"});
  Expr* star = build(exp::Star, {{key::except_, except.empty() ? Value() : ValueRef(except)},
                                 {key::replace, replace.empty() ? Value() : ValueRef(replace)},
                                 {key::rename, rename.empty() ? Value() : ValueRef(rename)}});
  return star->update_positions(star_token->line, star_token->col, star_token->start,
                                star_token->end);
}

Exprs Parser::_parse_expressions() {
  return _parse_csv([&] { return _parse_expression(); });
}

Expr* Parser::_parse_select_or_expression(bool alias) {
  Expr* this_ = alias ? _parse_alias(_parse_assignment(), true) : _parse_assignment();
  if (Expr* expression = _parse_set_operations(this_)) return expression;
  return _parse_select();
}

Exprs Parser::_parse_wrapped_id_vars(bool optional) {
  return _parse_wrapped_csv([&] { return _parse_id_var(); }, TT::COMMA, optional);
}

Expr* Parser::_to_prop_eq(Expr* expression, int /*index*/) { return expression; }

Exprs Parser::_kv_to_prop_eq(const Exprs& expressions, bool parse_map) {
  Exprs transformed;
  int index = 0;
  for (Expr* e : expressions) {
    bool is_key_value = false;
    for (const NodeClass* cls : tables_->key_value_definitions) {
      if (e->is(cls)) is_key_value = true;
    }
    if (is_key_value) {
      if (e->is(exp::Alias)) {
        e = build(exp::PropertyEQ,
                  {{key::this_, e->arg(key::alias).node()}, {key::expression, e->this_()}});
      }
      if (!e->is(exp::PropertyEQ)) {
        Expr* name = parse_map ? e->this_()
                               : identifier(e->this_() ? e->this_()->name() : std::string_view());
        e = build(exp::PropertyEQ, {{key::this_, name}, {key::expression, e->expression()}});
      }
      Expr* lhs = e->this_();
      if (lhs != nullptr && lhs->is(exp::Column)) lhs->replace(lhs->this_());
    } else {
      e = _to_prop_eq(e, index);
    }
    transformed.push_back(e);
    ++index;
  }
  return transformed;
}

Expr* Parser::binary_range_parser(Parser& p, const NodeClass* cls, Expr* this_, bool reverse_args) {
  Expr* expression = p._parse_bitwise();
  if (reverse_args) std::swap(this_, expression);
  return p._parse_escape(p.build(cls, {{key::this_, this_}, {key::expression, expression}}));
}

}  // namespace sqlkit
