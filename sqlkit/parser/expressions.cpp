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
  // Unset parts are skipped, so a.b gives {a, b}: parts[0] is the outermost qualifier, which
  // replace_lambda looks up, and a size of 1 marks an unqualified column.
  for (ArgKey k : {key::catalog, key::db, key::table, key::this_}) {
    if (Expr* part = column->arg(k).node()) parts.push_back(part);
  }
  return parts;
}

// True for a SELECT or set operation not yet held in a Subquery node; parse_paren uses it to
// decide when parentheses have to add that node.
bool is_unwrapped_query(const Expr* e) { return e->is({exp::Select, exp::SetOperation}); }

// Literal.to_py() as text: an integer loses leading zeros, other numbers keep their text.
std::string number_to_py_text(std::string_view text) {
  // Examples: "-007" gives "-7", "1_000" gives "1000", "+5" gives "5" and "-0" gives "0", while
  // "1.50" comes back unchanged because of its point.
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
  // find_first_not_of gives npos when the digits are all zeros, or when there were just
  // underscores; one zero is kept so that the result is not empty.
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
  // Trace of '1 2:30': the digits 1, a space, the digits 2 and then a colon, so true. '5 days'
  // fails at the second digit run, and '1:30' fails because no space follows the first one.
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
  // The point is taken only with a digit after it, as the optional fraction group of the pattern
  // requires; otherwise the cursor stays on the point and the space check below fails.
  if (i + 1 < text.size() && text[i] == '.' && is_digit(text[i + 1])) {
    ++i;
    digits();
  }
  size_t before_spaces = i;
  skip_spaces();
  if (i == before_spaces) return false;
  // The pattern's last alternative, a lone colon after the spaces. It has to be tested before the
  // optional minus and the digits are consumed.
  if (i < text.size() && text[i] == ':') return true;
  if (i < text.size() && text[i] == '-') ++i;
  return digits() && i < text.size() && text[i] == ':';
}

// One number and unit found in an interval string. Both stay as written, sign, fraction and letter
// case included; parse_interval_span uppercases the unit when it uses it.
struct IntervalPart {
  std::string value;
  std::string unit;
};

// The matches of \s*(-?[0-9]+(?:\.[0-9]+)?)\s*([a-zA-Z]+)\s* over `text`, as re.findall gives.
std::vector<IntervalPart> interval_string_parts(std::string_view text) {
  std::vector<IntervalPart> parts;
  size_t pos = 0;
  // '1 day 2 hours' gives {1, day} and {2, hours}. Each round looks for the next match from `pos`
  // on, trying later start bytes until one fits, so text that matches nothing is skipped over.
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
      // The next search resumes after the trailing spaces. A match holds at least one digit and
      // one letter, so `pos` moves forward and the loop ends.
      pos = i;
      found = true;
    }
    if (!found) break;
  }
  return parts;
}

// Whether upper(text) may be "AT" (of AT TIME ZONE, matched by text): ASCII bytes decide as
// far as they go, as in match_text_seq.
bool may_upper_to_at(std::string_view text) {
  // Clearing bit 0x20 maps 'a' to 'A' and 't' to 'T', so "at" and "At" pass while "A" and "ATX" do
  // not. A non-ASCII byte met before a mismatch answers true: a needless yes just costs the
  // shortcut in parse_chain_operand, whereas a wrong no would leave AT TIME ZONE unread.
  for (size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) return true;
    if (i >= 2 || (c & ~0x20U) != static_cast<unsigned char>("AT"[i])) return false;
  }
  return text.size() == 2;
}

}  // namespace

// ----- the precedence chain -----

Expr* Parser::parse_expression() { return parse_optional_alias(parse_assignment()); }

// Reads one unary operand and, when the token after it cannot continue a tighter level, returns it
// without walking down the whole chain. For `a, b` the assignment level gets `a` back at once.
// chain_followers[level] must therefore hold the tokens that the levels below would consume: an
// operator absent from it is left to the caller's own loop.
Expr* Parser::parse_chain_operand(ChainLevel level, ParserRule next_level) {
  Expr* operand = parse_unary();
  const Token* token = curr_token;
  // AT TIME ZONE is recognised by its text and not by a token type, so the follower set cannot
  // cover it. STRING tokens are exempt, so that a literal 'at' does not count as the keyword.
  if (!derived_->chain_followers[level].contains(token->token_type) &&
      (token->token_type == TT::STRING || !may_upper_to_at(token->text))) {
    return operand;
  }
  // The operand is already consumed, so it is parked for the first parse_unary call that
  // next_level reaches. next_level must get there before it consumes any token. The separate flag
  // is needed because the parked operand may itself be null.
  pending_operand_ = operand;
  has_pending_operand_ = true;
  return next_level(*this);
}

Expr* Parser::parse_assignment() {
  Expr* this_ =
      parse_chain_operand(kAssignmentLevel, [](Parser& p) { return p.parse_disjunction(); });
  // Nothing parsed as an operand although the token after the current one is an assignment
  // operator: the current token, whatever its type, is taken as the name on the left.
  if (this_ == nullptr && tables_->assignment.contains(next_token->token_type)) {
    // <non-identifier token> := <expr>
    const Token* token = advance_any(true);
    this_ = column(*arena_, token ? std::string_view(prev_token->text) : std::string_view());
  }

  while (match_set(tables_->assignment)) {
    // An assignment target is a name and not a column reference: `x := 1` keeps the bare
    // Identifier x, while a qualified target stays a Column.
    if (this_ != nullptr && this_->is(exp::Column) && column_parts(this_).size() == 1) {
      this_ = this_->this_();
    }
    // The class and the comments are read before the right side is parsed, because parsing it
    // moves prev_token away from the operator.
    const NodeClass* cls = tables_->assignment[prev_token->token_type];
    const std::vector<std::string>& comments = prev_comments();
    // Assignments nest to the right, each one outside its operand's nesting.
    const NestingGuard nesting(*this);
    Expr* rhs = parse_assignment();
    this_ = build(cls, {{key::this_, this_}, {key::expression, rhs}}, &comments);
  }
  return this_;
}

// `this <op> operand` for each operator of `table`, left to right.
#define SQLKIT_BINARY_LOOP(table, operand)                                        \
  while (match_set(tables_->table)) {                                             \
    const NodeClass* cls = tables_->table[prev_token->token_type];                \
    const std::vector<std::string>& comments = prev_comments();                   \
    Expr* rhs = operand();                                                        \
    this_ = build(cls, {{key::this_, this_}, {key::expression, rhs}}, &comments); \
  }

// Defines a whole precedence level. The first operand goes through the shortcut of
// parse_chain_operand, later ones call the next tighter method directly. The loop folds to the
// left, so `a OR b OR c` becomes Or(Or(a, b), c).
#define SQLKIT_BINARY_LEVEL(method, table, level, operand)                           \
  Expr* Parser::method() {                                                           \
    Expr* this_ = parse_chain_operand(level, [](Parser& p) { return p.operand(); }); \
    SQLKIT_BINARY_LOOP(table, operand)                                               \
    return this_;                                                                    \
  }

// The order of these lines is the precedence: each level names the next tighter one as its
// operand, so `a OR b AND c` groups as `a OR (b AND c)`. A new level has to be linked into this
// sequence and needs its own follower set.
SQLKIT_BINARY_LEVEL(parse_disjunction, disjunction, kDisjunctionLevel, parse_conjunction)
SQLKIT_BINARY_LEVEL(parse_conjunction, conjunction, kConjunctionLevel, parse_equality)
SQLKIT_BINARY_LEVEL(parse_equality, equality, kEqualityLevel, parse_comparison)
SQLKIT_BINARY_LEVEL(parse_comparison, comparison, kComparisonLevel, parse_range_predicate)

// The tightest level, under the chain's shortcut (see parse_chain_operand).
Expr* Parser::parse_exponent() {
  // This is called from parse_factor, so the first parse_unary may hand back an operand parked by
  // parse_chain_operand. Repeated exponent operators group left to right like the other levels.
  Expr* this_ = parse_unary();
  SQLKIT_BINARY_LOOP(exponent, parse_unary)
  return this_;
}
#undef SQLKIT_BINARY_LEVEL
#undef SQLKIT_BINARY_LOOP

Expr* Parser::parse_range_predicate(Expr* this_) {
  // A caller that has already read the left side passes it in; with null, the operand is parsed
  // here.
  if (this_ == nullptr)
    this_ = parse_chain_operand(kRangeLevel, [](Parser& p) { return p.parse_bitwise(); });
  // The NOT of `a NOT IN (1)` stands before the operator, so it is consumed and remembered first.
  // The predicate is then built in its positive form and negated near the end.
  bool negate = match_token(TT::NOT);

  if (match_set(tables_->range_parsers)) {
    // The right side of IN, LIKE, ... is parsed outside the operand's own nesting.
    const NestingGuard nesting(*this);
    // The handler receives the left operand and builds the predicate around it. If it gives null,
    // the left operand is returned as it is.
    Expr* expression = tables_->range_parsers[prev_token->token_type](*this, this_);
    if (expression == nullptr) return this_;
    this_ = expression;
  } else if (match_token(TT::ISNULL) || (negate && match_token(TT::NULL_))) {
    // In `x NOT NULL` the NOT was consumed above, so this builds `x IS NULL` and the negation
    // below turns it into Not(Is(x, Null)). A plain ISNULL stays positive.
    this_ = build(exp::Is, {{key::this_, this_}, {key::expression, make(exp::Null)}});
  }

  // Postgres supports ISNULL and NOTNULL for conditions.
  if (match_token(TT::NOTNULL)) {
    // `x NOTNULL` gets the same tree as `x IS NOT NULL`: an Is node wrapped in a Not.
    this_ = build(exp::Is, {{key::this_, this_}, {key::expression, make(exp::Null)}});
    this_ = build(exp::Not, {{key::this_, this_}});
  }

  if (negate) this_ = negate_range(this_);

  // The IS test comes last, so it applies to the finished predicate: `a LIKE b IS TRUE` tests the
  // result of the LIKE.
  if (match_token(TT::IS)) this_ = parse_is(this_);

  return this_;
}

// LIKE and ILIKE carry their negation as a flag on the node, other predicates are wrapped in Not.
// Escape is looked through, so `a NOT LIKE 'x' ESCAPE '!'` sets the flag on the inner Like and
// still returns the Escape.
Expr* Parser::negate_range(Expr* this_) {
  if (this_ == nullptr) return this_;
  Expr* expression = this_->is(exp::Escape) ? this_->this_() : this_;
  if (expression != nullptr && expression->is({exp::Like, exp::ILike})) {
    expression->set(key::negate, true);
    return this_;
  }
  return build(exp::Not, {{key::this_, this_}});
}

Expr* Parser::parse_is(Expr* this_) {
  // The caller has just consumed IS, so this is the position of IS itself, kept for the case that
  // no operand follows.
  int64_t index = token_index - 1;
  bool negate = match_token(TT::NOT);

  if (match_text_seq({"DISTINCT", "FROM"})) {
    // The sense is inverted: IS DISTINCT FROM is the null-safe "not equal", and IS NOT DISTINCT
    // FROM the null-safe "equal". NOT picks the class here, so no Not node is added.
    const NodeClass* cls = negate ? exp::NullSafeEQ : exp::NullSafeNEQ;
    Expr* rhs = parse_bitwise();
    return build(cls, {{key::this_, this_}, {key::expression, rhs}});
  }

  Expr* expression = nullptr;
  if (match_token(TT::JSON)) {
    Value kind;
    std::string kind_text;
    if (match_texts(tables_->is_json_predicate_kind)) {
      kind_text = upper(prev_token->text);
      kind = Value::text_in(arena(), kind_text);
    }
    // Three states: unset when neither WITH nor WITHOUT was written, otherwise true or false. A
    // plain bool would lose the difference between WITHOUT and nothing.
    Value with;
    if (match_text_seq("WITH")) {
      with = Value(true);
    } else if (match_text_seq("WITHOUT")) {
      with = Value(false);
    }
    bool unique = match_token(TT::UNIQUE);
    // KEYS is an optional noise word, as in `IS JSON WITH UNIQUE KEYS`; it is skipped and leaves
    // no trace in the node.
    match_text_seq("KEYS");
    expression = build(exp::JSON, {{key::this_, kind}, {key::with_, with}, {key::unique, unique}});
  } else {
    // NULL and UNKNOWN are tried first, then a general operand at the bitwise level, which stops
    // before AND and OR.
    expression = parse_null();
    if (expression == nullptr) expression = parse_bitwise();
    if (expression == nullptr) {
      retreat_to(index);
      return nullptr;
    }
  }

  this_ = build(exp::Is, {{key::this_, this_}, {key::expression, expression}});
  if (negate) this_ = build(exp::Not, {{key::this_, this_}});
  // Column operators still unread at this point apply to the whole test and not to its right
  // operand.
  return parse_column_ops(this_);
}

Expr* Parser::parse_in(Expr* this_, bool alias) {
  // Three right sides are tried in turn: an UNNEST, a list or query in parentheses or brackets,
  // and last a bare column as in `x IN col`. They are stored under different keys (unnest, query
  // or expressions, field), and code that reads an In node has to look at the one that is set.
  Expr* unnest = parse_unnest(false);
  if (unnest != nullptr) {
    return build(exp::In, {{key::this_, this_}, {key::unnest, unnest}});
  }
  if (match_set(TokenSet{TT::L_PAREN, TT::L_BRACKET})) {
    bool matched_l_paren = prev_token->token_type == TT::L_PAREN;
    Exprs expressions = parse_csv([&] { return parse_select_or_expression(alias); });

    // `x IN (SELECT 1)` has one element that is a query: it takes its trailing modifiers, gets a
    // Subquery node and goes under `query`. `x IN (1, 2)`, or a list that mixes in a query, goes
    // under `expressions`.
    if (expressions.size() == 1 && expressions[0]->is(exp::Query)) {
      Expr* query = parse_query_modifiers(expressions[0]);
      Expr* subquery = make(exp::Subquery, {{key::this_, query}});
      this_ = build(exp::In, {{key::this_, this_}, {key::query, subquery}});
    } else {
      this_ = build(exp::In, {{key::this_, this_}, {key::expressions, expressions}});
    }

    // The closer must match the opener that was consumed, which is why the kind was saved before
    // the list moved prev_token.
    if (matched_l_paren) {
      match_r_paren(this_);
    } else if (!match_token(TT::R_BRACKET, true, this_)) {
      raise_error("Expecting ]");
    }
    return this_;
  }
  Expr* field = parse_column();
  return build(exp::In, {{key::this_, this_}, {key::field, field}});
}

Expr* Parser::parse_between(Expr* this_) {
  // Stays unset when neither keyword is written, so an explicit ASYMMETRIC remains distinguishable
  // from the default.
  Value symmetric;
  if (match_text_seq("SYMMETRIC")) {
    symmetric = Value(true);
  } else if (match_text_seq("ASYMMETRIC")) {
    symmetric = Value(false);
  }
  // The bounds are read at the bitwise level, which does not consume AND. In `x BETWEEN 1 AND 2
  // AND y` the first AND separates the bounds and the second is left for the conjunction level.
  Expr* low = parse_bitwise();
  match_token(TT::AND);
  Expr* high = parse_bitwise();
  return build(
      exp::Between,
      {{key::this_, this_}, {key::low, low}, {key::high, high}, {key::symmetric, symmetric}});
}

Expr* Parser::parse_escape(Expr* this_) {
  // Without ESCAPE the predicate passes through untouched, so binary_range_parser can call this
  // after each operator it builds.
  if (!match_token(TT::ESCAPE)) return this_;
  Expr* escape = parse_string();
  if (escape == nullptr) escape = parse_null();
  return build(exp::Escape, {{key::this_, this_}, {key::expression, escape}});
}

Expr* Parser::parse_interval_span(Expr* this_) {
  // Day-time spans with omitted units only exist where the dialect allows them.
  bool units_omitted = false;
  if (this_ != nullptr && this_->is_string() && tables_->supports_omitted_interval_span_unit &&
      looks_like_day_time_interval(this_->name())) {
    // A pure lookahead for `<unit> TO <unit>`: the cursor is restored whatever is found. For '1
    // 2:30' without such a span the units count as omitted, so a following word, such as an alias,
    // is not swallowed as a unit.
    int64_t index = token_index;
    Expr* first_unit = parse_var(true, nullptr, true);
    Expr* second_unit = nullptr;
    if (first_unit != nullptr && match_text_seq("TO")) second_unit = parse_var(true, nullptr, true);
    units_omitted = !(first_unit && second_unit);
    retreat_to(index);
  }

  Expr* unit = nullptr;
  if (!units_omitted) {
    // A function call is tried as the unit first. After that a VAR token, or a token of another
    // type whose text is a known unit, is read as an uppercase Var.
    unit = parse_function();
    if (unit == nullptr && (curr_token->token_type == TT::VAR ||
                            dialect().valid_interval_units.contains(upper(curr_token->text)))) {
      unit = parse_var(true, nullptr, true);
    }
  }

  // Canonical form INTERVAL '5' DAY, so that intervals transpile easily.
  if (this_ != nullptr && this_->is_number()) {
    // Numbers become strings: `INTERVAL 5 DAY` and `INTERVAL '5' DAY` get the same tree. A numeric
    // node that is not a Literal is taken as a negation, so -07 becomes '-7' from its operand's
    // text.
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
      retreat_to(token_index - 1);
    }
    // Exactly one pair is split: '1 day' becomes the value '1' with the unit DAY. A string with
    // several pairs, such as '1 day 2 hours', stays whole and has no separate unit.
    if (parts.size() == 1) {
      this_ = string_literal(parts[0].value);
      std::string unit_name = upper(parts[0].unit);
      unit = build(exp::Var, {{key::this_, unit_name}});
    }
  }

  // `DAY TO SECOND` makes the first unit the start of an IntervalSpan, with the second one as its
  // end.
  if (tables_->interval_spans && match_text_seq("TO")) {
    Expr* end = parse_function();
    if (end == nullptr) end = parse_var(true, nullptr, true);
    unit = build(exp::IntervalSpan, {{key::this_, unit}, {key::expression, end}});
  }

  return build(exp::Interval, {{key::this_, this_}, {key::unit, unit}});
}

Expr* Parser::parse_interval_expr(bool require_interval) {
  int64_t index = token_index;

  // The keyword is consumed when present and may be missing only with require_interval off, which
  // is how the sum below reads its later terms.
  if (!match_token(TT::INTERVAL) && require_interval) return nullptr;

  // A string value is read on its own by parse_primary. Other values go through parse_term, so an
  // arithmetic expression can be the amount.
  Expr* this_ = match_token(TT::STRING, false) ? parse_primary() : parse_term();

  // INTERVAL can also be an ordinary name. If no value follows, or the value is a lone unquoted
  // column and the token after it is no unit, the cursor goes back and the caller tries another
  // reading. `INTERVAL x DAY` passes because DAY is a unit, and `INTERVAL x` at the end of the
  // input passes too.
  if (this_ == nullptr ||
      (this_->is(exp::Column) && this_->arg(key::table).is_null() && this_->this_() &&
       !this_->this_()->arg(key::quoted).boolean() && present(curr_token) &&
       !dialect().valid_interval_units.contains(upper(curr_token->text)))) {
    retreat_to(index);
    return nullptr;
  }

  Expr* interval = parse_interval_span(this_);

  // Saved after the interval and before the optional plus. In `INTERVAL '1' DAY + x` no string or
  // number follows the plus, so it is given back for parse_term to read as ordinary addition.
  index = token_index;
  match_token(TT::PLUS);

  // INTERVAL 'v1' u1 [+] ... [+] 'vn' un is a sum of intervals.
  if (match_set(TokenSet{TT::STRING, TT::NUMBER}, false)) {
    // The sum nests to the right, one level per interval.
    const NestingGuard nesting(*this);
    // `INTERVAL '1' DAY '2' HOUR` becomes Add(1 DAY, 2 HOUR), with or without a plus between the
    // two.
    Expr* rest = parse_interval_expr(false);
    return build(exp::Add, {{key::this_, interval}, {key::expression, rest}});
  }

  retreat_to(index);
  return interval;
}

Expr* Parser::parse_bitwise() {
  Expr* this_ = parse_chain_operand(kBitwiseLevel, [](Parser& p) { return p.parse_term(); });

  // The operators of this loop share one precedence and group left to right. Right operands come
  // from parse_term, so `a << b + 1` shifts by `b + 1`.
  while (true) {
    if (match_set(tables_->bitwise)) {
      const NodeClass* cls = tables_->bitwise[prev_token->token_type];
      Expr* rhs = parse_term();
      this_ = build(cls, {{key::this_, this_}, {key::expression, rhs}});
    } else if (dialect().dpipe_is_string_concat && match_token(TT::DPIPE)) {
      // Reached only where the dialect reads || as string concatenation; `safe` records the
      // opposite of the dialect's strict_string_concat setting on the node.
      Expr* rhs = parse_term();
      this_ = build(exp::DPipe, {{key::this_, this_},
                                 {key::expression, rhs},
                                 {key::safe, !dialect().strict_string_concat}});
    } else if (match_token(TT::DQMARK)) {
      Expr* rhs = parse_term();
      Exprs rest;
      if (rhs != nullptr) rest.push_back(rhs);
      this_ = build(exp::Coalesce, {{key::this_, this_}, {key::expressions, rest}});
    } else if (match_pair(TT::LT, TT::LT)) {
      // The shift is matched as two adjacent LT tokens, here and with GT below, so it needs no
      // token type of its own.
      Expr* rhs = parse_term();
      this_ = build(exp::BitwiseLeftShift, {{key::this_, this_}, {key::expression, rhs}});
    } else if (match_pair(TT::GT, TT::GT)) {
      Expr* rhs = parse_term();
      this_ = build(exp::BitwiseRightShift, {{key::this_, this_}, {key::expression, rhs}});
    } else {
      break;
    }
  }
  return this_;
}

Expr* Parser::parse_term() {
  Expr* this_ = parse_chain_operand(kTermLevel, [](Parser& p) { return p.parse_factor(); });

  while (match_set(tables_->term)) {
    const NodeClass* cls = tables_->term[prev_token->token_type];
    const std::vector<std::string>& comments = prev_comments();
    Expr* expression = parse_factor();
    this_ = build(cls, {{key::this_, this_}, {key::expression, expression}}, &comments);

    if (this_->is(exp::Collate)) {
      // Keep collations such as pg_catalog."default" as columns, else an Identifier or Var.
      Expr* expr = this_->expression();
      // A qualified collation fails the size test and stays a Column. A single name is unwrapped,
      // and quoting decides its form: a quoted one stays an Identifier, an unquoted one becomes a
      // Var.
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

Expr* Parser::parse_factor() {
  // The exponent level is left out when has_exponent is off. Either way the first call ends in
  // parse_unary, as the parked operand needs.
  auto operand = [&] { return derived_->has_exponent ? parse_exponent() : parse_unary(); };
  // AT TIME ZONE is applied before the factor operators are looked for, so it binds tighter than a
  // multiplication that follows it.
  Expr* this_ = parse_at_time_zone(operand());

  while (match_set(tables_->factor)) {
    const NodeClass* cls = tables_->factor[prev_token->token_type];
    const std::vector<std::string>& comments = prev_comments();
    Expr* expression = operand();

    if (expression == nullptr && cls == exp::IntDiv) {
      // No right operand was found, so prev_token is still the operator. If its text is all
      // letters, as in `SELECT a DIV`, it may be a name: it is given back and the left side
      // returned. An operator written in symbols keeps its node with a null right side.
      std::string_view text = prev_token->text;
      bool alpha = !text.empty();
      for (char c : text) alpha = alpha && is_ascii_alpha(c);
      if (alpha) {
        // DIV used as a name, not an operator.
        retreat_to(token_index - 1);
        return this_;
      }
    }

    this_ = build(cls, {{key::this_, this_}, {key::expression, expression}}, &comments);

    if (this_->is(exp::Div)) {
      // How the source dialect divides is stored on the node, so the meaning of the division
      // travels with the tree.
      this_->set(key::typed, dialect().typed_division);
      this_->set(key::safe, dialect().safe_division);
    }
  }
  return this_;
}

Expr* Parser::parse_unary() {
  // Hands back the operand parked by parse_chain_operand. The flag is cleared first, so the next
  // call reads fresh tokens. No nesting guard is taken, because the operand was parsed under one
  // already.
  if (has_pending_operand_) {
    has_pending_operand_ = false;
    return pending_operand_;
  }
  const NestingGuard nesting(*this);
  if (match_set(tables_->unary_parsers)) {
    return tables_->unary_parsers[prev_token->token_type](*this);
  }
  return parse_type();
}

Expr* Parser::parse_type(bool parse_interval, bool fallback_to_identifier) {
  // The readings go from cheap to general: an atom, an interval, a type (perhaps with a literal),
  // and last a name or column. The atom shortcut is skipped when a bare identifier is wanted,
  // since it would give a Column for a name.
  if (!fallback_to_identifier) {
    if (Expr* atom = parse_atom()) return atom;
  }

  if (parse_interval) {
    if (Expr* interval = parse_interval_expr()) return parse_column_ops(interval);
  }

  int64_t index = token_index;
  Expr* data_type = parse_types(true, false, false);

  // BigQuery's inline constructor STRUCT<a INT>(1) is parsed into a Cast.
  if (data_type != nullptr && data_type->is(exp::Cast)) return parse_column_ops(data_type);

  if (data_type != nullptr) {
    // Marks the end of the type. parse_primary below may read on past it, and the type must still
    // be returnable without those tokens.
    int64_t index2 = token_index;
    Expr* this_ = parse_primary();

    if (this_ != nullptr && this_->is(exp::Literal)) {
      // The text is copied now because parse_column_ops may wrap the literal in another node,
      // while the time zone check below needs the original characters.
      std::string literal(this_->name());
      this_ = parse_column_ops(this_);

      Arg type_name = data_type->arg(key::this_);
      // A type with its own literal parser takes over completely; the generic cast below is the
      // fallback.
      if (type_name.is_text()) {
        auto it = tables_->type_literal_parsers.find(std::string(type_name.text()));
        if (it != tables_->type_literal_parsers.end()) return it->second(*this, this_, data_type);
      }

      if (tables_->zone_aware_timestamp_constructor && type_name.text() == "TIMESTAMP") {
        // A time zone in the literal makes it a TIMESTAMPTZ.
        size_t colon = literal.find(':');
        // The scan starts after the first colon, so the dashes of the date do not count.
        // '2020-01-01 12:00:00+02' has a zone through its plus sign, '2020-01-01 12:00:00' has
        // none.
        bool has_zone = false;
        if (colon != std::string::npos) {
          for (size_t i = colon + 1; i < literal.size(); ++i) {
            char c = literal[i];
            if (is_ascii_alpha(c) || c == '+' || c == '-') has_zone = true;
          }
        }
        if (has_zone) data_type = make(exp::DataType, {{key::this_, "TIMESTAMPTZ"}});
      }

      // `DATE '2020-01-01'` is stored as a cast of the string to DATE.
      return build(exp::Cast, {{key::this_, this_}, {key::to, data_type}});
    }

    // DECIMAL(38, 0) consumed more than the type keyword: a data type. A single keyword whose
    // expressions were set by a type converter is retried as a column below.
    if (!data_type->expressions().empty() && index2 - index > 1) {
      // Undoes whatever parse_primary read after the type, so that the column operators are looked
      // for right behind it.
      retreat_to(index2);
      return parse_column_ops(data_type);
    }

    // The keyword was no type here, as with a column called `date`: everything from it on is read
    // again as a name or column.
    retreat_to(index);
  }

  if (fallback_to_identifier) return parse_id_var();

  return parse_column();
}

Expr* Parser::parse_at_time_zone(Expr* this_) {
  // A loop where the reference recurses: the chain may be as long as the text.
  while (match_text_seq({"AT", "TIME", "ZONE"})) {
    // The zone is one unary operand, so in `t AT TIME ZONE 'UTC' || x` the concatenation applies
    // to the converted value. Each pass wraps the previous result, which makes a chain group left
    // to right.
    Expr* zone = parse_unary();
    this_ = build(exp::AtTimeZone, {{key::this_, this_}, {key::zone, zone}});
  }
  return this_;
}

Expr* Parser::parse_atom() {
  if (tables_->identifier_tokens.contains(curr_token->token_type)) {
    if (Expr* column = parse_column()) return column;
  }

  // The token is kept because the cursor moves past it before its handler runs.
  const Token* token = curr_token;
  TokenType token_type = token->token_type;
  if (!tables_->primary_parsers.contains(token_type)) return nullptr;
  TokenRule primary_parser = tables_->primary_parsers[token_type];

  TokenType next_type = next_token->token_type;
  // A literal followed by a column operator, a postfix token or, for strings, another string needs
  // the slower path, which handles those. Null is returned here before the primary is consumed, so
  // the caller can start over from it.
  if (tables_->column_operators.contains(next_type) ||
      tables_->column_postfix_tokens.contains(next_type) ||
      (token_type == TT::STRING && next_type == TT::STRING)) {
    return nullptr;
  }

  advance_cursor();
  return primary_parser(*this, *token);
}

// ----- columns -----

Expr* Parser::parse_column() {
  // The fast path covers plain dotted names and restores the cursor when it gives up, so the
  // general path starts from the same token.
  Expr* column = parse_column_parts_fast();
  if (column == nullptr) {
    Expr* this_ = parse_column_reference();
    // With no value before it, a bracket starts a literal such as `[1, 2]`; parse_brackets builds
    // it from the null passed in.
    if (this_ == nullptr) this_ = parse_brackets(this_);
    column = this_ != nullptr ? parse_column_ops(this_) : this_;
  }

  if (column != nullptr) {
    // The join marker is set before the colon paths are read, because extraction wraps the column
    // and the mark would then land on the outer node.
    if (dialect().supports_column_join_marks) {
      column->set(key::join_mark, match_token(TT::JOIN_MARKER));
    }
    if (tables_->colon_is_variant_extract) column = parse_colon_as_variant_extract(column);
  }
  return column;
}

// The plain dotted names at the cursor, shared by the fast column and table paths. Gives false,
// with the cursor restored, when the names are followed by something only the slow path reads
// (a column operator or postfix for columns, a table postfix for tables) or, for a column, when
// the first name is a no-paren function.
bool Parser::parse_fast_name_parts(Exprs& parts, std::vector<std::string>& all_comments,
                                   bool column) {
  int64_t index = token_index;
  while (match_set(tables_->identifier_tokens)) {
    const Token* token = prev_token;
    const std::vector<std::string>& comments = prev_comments();

    // A word such as CURRENT_DATE is a call without parentheses, so it must not become a column.
    // Just the first name is tested: after a dot the same word is a plain name.
    if (column && parts.empty() && no_paren_function_parser(token->text) != nullptr) {
      retreat_to(index);
      return false;
    }

    bool has_dot = match_token(TT::DOT);
    TokenType curr_tt = curr_token->token_type;

    if (!has_dot) {
      bool slow = column ? tables_->column_operators.contains(curr_tt) ||
                               tables_->column_postfix_tokens.contains(curr_tt)
                         : tables_->table_postfix_tokens.contains(curr_tt);
      if (slow) {
        retreat_to(index);
        return false;
      }
    } else if (!tables_->identifier_tokens.contains(curr_tt)) {
      // A dot followed by something that is no identifier, as in `t.*`, is left to the general
      // path. The cursor returns to the first name, not merely to the dot.
      retreat_to(index);
      return false;
    }

    // Comments are gathered for the caller, which puts them on the finished node. They are cleared
    // at the source, so they do not end up on the Identifier built below as well.
    if (!comments.empty()) {
      all_comments.insert(all_comments.end(), comments.begin(), comments.end());
      clear_prev_comments();
    }

    parts.push_back(expression(
        make(exp::Identifier,
             {{key::this_, token->text}, {key::quoted, token->token_type == TT::IDENTIFIER}}),
        token));

    if (!has_dot) break;
  }
  return true;
}

Expr* Parser::parse_column_parts_fast() {
  // a, a.b, ... made of plain names only; anything more complex goes the slow way.
  Exprs& parts = name_parts_;
  // The buffer is a member reused between calls, and a failed attempt can leave names behind in
  // it.
  parts.clear();
  std::vector<std::string> all_comments;
  if (!parse_fast_name_parts(parts, all_comments, /*column=*/true)) return nullptr;

  // The helper also succeeds when there was no name at the cursor; an empty list tells that case
  // apart.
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
    // A Column holds at most four parts; the names after them become Dots. `a.b.c.d.e` is
    // Dot(Column(a, b, c, d), e).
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

Expr* Parser::parse_column_reference() {
  Expr* this_ = parse_field();
  // VALUES can be a plain name in dialects where the keyword needs a parenthesis after it. It is
  // read as a name when no parenthesis follows.
  if (this_ == nullptr && match_token(TT::VALUES, false) && tables_->values_followed_by_paren &&
      (!present(next_token) || next_token->token_type != TT::L_PAREN)) {
    this_ = parse_id_var();
  }

  if (this_ != nullptr && this_->is(exp::Identifier)) {
    // Comments move from the Identifier up to the Column.
    std::vector<std::string> comments = this_->pop_comments();
    this_ = expression(make(exp::Column, {{key::this_, this_}}), nullptr, &comments);
  }
  return this_;
}

std::pair<Expr*, Exprs> Parser::build_json_extract(Expr* this_, Exprs path_parts,
                                                   std::optional<bool> escape) {
  // The path starts with its root, so more than one part means keys were gathered. They are packed
  // into a JSONExtract and the path restarts at a bare root; with the root alone, the value passes
  // through unchanged. Callers must take over both halves of the result, or the same keys would be
  // extracted twice.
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

Expr* Parser::parse_colon_as_variant_extract(Expr* this_) {
  // Trace of `a:b.c[0]::int`: the path grows to root, b, c, 0. The `::` then flushes it into one
  // JSONExtract on `a`, and the cast wraps that. Keys read after the cast start a new path on its
  // result.
  Exprs path_parts = {make(exp::JSONPathRoot)};
  std::optional<bool> escape;
  // Lets SELECT serve as a key name in addition to what parse_id_var accepts by itself.
  const TokenSet select_token = {TT::SELECT};

  auto add_key = [&](Expr* name) {
    if (name == nullptr) return;
    // A quoted key marks the path as escaped, as a string subscript does below. The mark covers
    // one path and is reset at each flush.
    if (name->is(exp::Identifier) && name->arg(key::quoted).boolean()) escape = true;
    path_parts.push_back(make(exp::JSONPathKey, {{key::this_, name->name()}}));
  };

  while (match_token(TT::COLON)) {
    add_key(parse_id_var(true, &select_token));

    while (true) {
      if (match_token(TT::DOT)) {
        add_key(parse_id_var(true, &select_token));
      } else if (match_token(TT::L_BRACKET)) {
        Expr* bracket_expr = parse_bracket_key_value();
        if (!match_token(TT::R_BRACKET)) raise_error("Expected ]");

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
            // A subscript that is not constant, such as the column in `a:b[c]`, cannot be part of
            // a stored path. The path so far is flushed and an ordinary Bracket is put on top,
            // flagged as JSON access.
            auto built = build_json_extract(this_, path_parts, escape);
            this_ = built.first;
            path_parts = std::move(built.second);
            escape.reset();
            this_ = build(exp::Bracket, {{key::this_, this_},
                                         {key::expressions, Exprs{bracket_expr}},
                                         {key::json_access, true}});
          }
        }
      } else if (match_token(TT::DCOLON)) {
        // The flush must come before the type is applied, so that the cast wraps the extracted
        // value and not the value the path starts from.
        auto built = build_json_extract(this_, path_parts, escape);
        this_ = built.first;
        path_parts = std::move(built.second);
        escape.reset();
        Expr* cast_type = parse_types();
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

  // Keys still pending form the last extraction. If no colon was seen, the path is just its root
  // and the argument comes back unchanged.
  return build_json_extract(this_, path_parts, escape).first;
}

Expr* Parser::parse_dcolon() { return parse_types(); }

Expr* Parser::parse_column_ops(Expr* this_) {
  while (tables_->brackets.contains(curr_token->token_type)) this_ = parse_brackets(this_);

  const auto& column_operators = tables_->column_operators;
  while (present(curr_token)) {
    TokenType op_token = curr_token->token_type;
    if (!column_operators.contains(op_token)) break;
    // A null handler marks an operator that extends a name, like the plain dot; the branches at
    // the end of the loop then build the Column or Dot.
    ColumnOperator op = column_operators[op_token];
    advance_cursor();

    Expr* field = nullptr;
    if (tables_->cast_column_operators.contains(op_token)) {
      field = parse_dcolon();
      if (field == nullptr) raise_error("Expected type");
    } else if (op != nullptr && present(curr_token)) {
      field = parse_column_reference();
      if (field == nullptr) field = parse_bitwise();
      // The operand of an operator can itself be dotted: in `a -> b.c` the dot belongs to b and is
      // read here, or it would be applied to the result of the arrow.
      if (field != nullptr && field->is(exp::Column) && match_token(TT::DOT, false)) {
        field = parse_column_ops(field);
      }
    } else {
      // After a dot any word may be a name, and a call is read as an anonymous function, since a
      // qualified name need not mean the builtin.
      field = parse_field(true, nullptr, true);
    }

    // Qualified function calls (x.y.FOO()) become Dots leading to the call.
    if (field != nullptr && field->is({exp::Func, exp::Window}) && this_ != nullptr) {
      this_ = this_->transform(
          [&](Expr* n) -> Expr* {
            if (!n->is(exp::Column)) return n;
            Exprs parts = column_parts(n);
            // `a.b.f()` turns the Column a.b into Dot(a, b), so the path leads to the call and is
            // not taken for a table column. The parts are copied because the old column still owns
            // them; a single part is used directly.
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
      // Each further name shifts the parts up by one: the Column a.b followed by .c becomes name
      // c, table b, db a. Once the catalog is filled this branch no longer applies and more names
      // become Dots. The comments are copied first because the old node is dropped.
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

    // Comments on the right-hand part move to the combined node; pop_comments keeps them from
    // being held twice.
    if (field != nullptr && field->has_comments() && this_ != nullptr) {
      this_->add_comments(field->pop_comments());
    }

    // Subscripts can stand between names, as in `a.b[0].c`, so they are read before the next
    // operator is looked at.
    this_ = parse_brackets(this_);
  }
  return this_;
}

// ----- primaries -----

Expr* Parser::parse_paren() {
  if (!match_token(TT::L_PAREN)) return nullptr;

  const std::vector<std::string>& comments = prev_comments();
  Expr* query = nullptr;
  {
    // The level covers just the query attempt and ends before a plain expression list is tried.
    const ParenthesisLevel level(*this);
    query = parse_select();
  }

  Exprs expressions;
  if (query != nullptr) {
    expressions = {query};
  } else {
    expressions = parse_expressions();
  }

  Expr* this_ = expressions.empty() ? nullptr : expressions[0];

  // `()` is an empty Tuple. The closing parenthesis is only peeked at, since it is consumed for
  // every form further down.
  if (this_ == nullptr && match_token(TT::R_PAREN, false)) {
    this_ = build(exp::Tuple);
  } else if (this_ != nullptr && is_unwrapped_query(this_)) {
    this_ = parse_subquery(this_, false);
  } else if (this_ != nullptr && this_->is({exp::Subquery, exp::Values})) {
    // The parentheses may start with a nested query and go on, as in `((SELECT 1) UNION SELECT
    // 2)`: the set operation and the modifiers are read before the outer Subquery is made.
    this_ = parse_subquery(parse_query_modifiers(parse_set_operations(this_)), false);
  } else if (expressions.size() > 1 || prev_token->token_type == TT::COMMA) {
    // A trailing comma makes a one-element tuple: `(1,)` has one expression, but the last token
    // consumed was the comma.
    this_ = build(exp::Tuple, {{key::expressions, expressions}});
  } else {
    this_ = build(exp::Paren, {{key::this_, this_}});
  }

  if (this_ != nullptr && !comments.empty()) this_->add_comments(comments);

  match_r_paren(this_);

  // A parenthesised aggregate may still take a window, as in `(SUM(x)) OVER (...)`, so the clause
  // is looked for after the closing parenthesis.
  if (this_ != nullptr && this_->is(exp::Paren) && this_->this_() != nullptr &&
      this_->this_()->is(exp::AggFunc)) {
    return parse_window(this_);
  }
  return this_;
}

Expr* Parser::parse_primary() {
  if (match_set(tables_->primary_parsers)) {
    TokenType token_type = prev_token->token_type;
    const Token* token = prev_token;
    Expr* primary = tables_->primary_parsers[token_type](*this, *token);

    if (token_type == TT::STRING) {
      // Adjacent strings form one value: 'a' 'b' becomes Concat('a', 'b'), while a single string
      // is returned without the wrapper.
      Exprs expressions = {primary};
      while (match_token(TT::STRING)) expressions.push_back(string_literal(prev_token->text));
      if (expressions.size() > 1) {
        return build(exp::Concat,
                     {{key::expressions, expressions}, {key::coalesce, dialect().concat_coalesce}});
      }
    }
    return primary;
  }

  // `.5` arrives as a dot and a number token and becomes the literal 0.5.
  if (match_pair(TT::DOT, TT::NUMBER)) return number_literal("0." + prev_token->text);

  return parse_paren();
}

Expr* Parser::parse_field(bool any_token, const TokenSet* tokens, bool anonymous_func) {
  Expr* field = nullptr;
  // With anonymous_func set the function reading goes first, so a name followed by arguments is
  // taken as a call before it can be read as a primary. The other order lets literals and
  // parentheses win.
  if (anonymous_func) {
    field = parse_function(nullptr, anonymous_func, true, any_token);
    if (field == nullptr) field = parse_primary();
  } else {
    field = parse_primary();
    if (field == nullptr) field = parse_function(nullptr, anonymous_func, true, any_token);
  }
  if (field != nullptr) return field;
  return parse_id_var(any_token, tokens);
}

Expr* Parser::parse_introducer(const Token& token) {
  // The introducer token is already consumed. In `_utf8 'abc'` the literal makes it a charset
  // introducer; with nothing after it, the same word is an ordinary identifier.
  Expr* literal = parse_primary();
  if (literal != nullptr) {
    return expression(make(exp::Introducer, {{key::this_, token.text}, {key::expression, literal}}),
                      &token);
  }
  return identifier_expression(&token);
}

Expr* Parser::parse_session_parameter() {
  Value kind;
  std::string kind_text;
  Expr* this_ = parse_id_var();
  if (this_ == nullptr) this_ = parse_primary();

  if (this_ != nullptr && match_token(TT::DOT)) {
    // The first name turns out to be the scope when a dot follows: `session.sql_mode` is stored as
    // kind `session` with the parameter sql_mode.
    kind_text = std::string(this_->name());
    kind = Value::text_in(arena(), kind_text);
    this_ = parse_var();
    if (this_ == nullptr) this_ = parse_primary();
  }
  return build(exp::SessionParameter, {{key::this_, this_}, {key::kind, kind}});
}

// ----- lambdas -----

Expr* Parser::parse_lambda_arg() { return parse_id_var(); }

Expr* Parser::parse_lambda(bool alias) {
  TokenType next_token_type = next_token->token_type;

  // Fast path: a simple atom followed by , or )
  if (tables_->lambda_arg_terminators.contains(next_token_type)) {
    if (Expr* atom = parse_atom()) return atom;
  }

  int64_t index = token_index;

  // `(a, b) -> ...` is tried as a parameter list. If the list does not close, or no lambda
  // operator follows, the cursor returns to the parenthesis and the same tokens are read as a
  // normal expression.
  if (match_token(TT::L_PAREN)) {
    Exprs expressions = parse_csv([&] { return parse_lambda_arg(); });
    if (!match_token(TT::R_PAREN)) {
      retreat_to(index);
    } else if (match_set(tables_->lambdas)) {
      return tables_->lambdas[prev_token->token_type](*this, expressions);
    } else {
      retreat_to(index);
    }
  } else if (tables_->typed_lambda_args || tables_->lambdas.contains(next_token_type)) {
    // Handles `x -> x + 1` without parentheses. It is tried when a lambda operator comes right
    // after the name, or when typed arguments may put more tokens in between.
    Exprs expressions;
    if (Expr* arg = parse_lambda_arg()) expressions.push_back(arg);
    if (match_set(tables_->lambdas)) {
      return tables_->lambdas[prev_token->token_type](*this, expressions);
    }
    retreat_to(index);
  }

  Expr* this_ = nullptr;
  if (match_token(TT::DISTINCT)) {
    Exprs expressions = parse_csv([&] { return parse_disjunction(); });
    this_ = build(exp::Distinct, {{key::expressions, expressions}});
  } else {
    match_token(TT::ALL);  // ALL is the default aggregate modifier
    this_ = parse_select_or_expression(alias);
  }

  // The innermost call runs first, so the clauses are read in the order nulls treatment, HAVING,
  // ORDER BY, nulls treatment again, LIMIT. The treatment of nulls may be written before or after
  // the ORDER BY, hence the two calls.
  return parse_limit(parse_respect_or_ignore_nulls(
      parse_order(parse_having_max(parse_respect_or_ignore_nulls(this_)))));
}

// Turns columns that really name lambda parameters into identifiers or Dots, so they are not taken
// for table columns: in `x -> x.a + y` the x.a changes and y stays. Callers must use the returned
// node, because the root itself may be replaced.
Expr* Parser::replace_lambda(Expr* node, const Exprs& expressions) {
  if (node == nullptr) return node;

  // Lambda parameter name -> its type (or none).
  std::vector<std::pair<std::string, Expr*>> lambda_types;
  for (Expr* e : expressions) {
    if (e == nullptr) continue;
    std::string name(e->name());
    bool seen = false;
    for (auto& entry : lambda_types) {
      if (entry.first == name) {
        // If a parameter name is repeated, the last type wins and the list keeps one entry for it.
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

  // The columns are collected before anything changes, since replacing nodes during the search
  // would alter the tree being walked.
  std::vector<Expr*> columns;
  for (Expr* column : node->find_all(exp::Column)) columns.push_back(column);

  for (Expr* column : columns) {
    Exprs parts = column_parts(column);
    if (parts.empty()) continue;
    const auto* typ = find_type(parts[0]->name());
    if (typ == nullptr) continue;

    Expr* dot_or_id = nullptr;
    // `x.a` was parsed as table x and column a. Its parts, and the right sides of the Dots above
    // it, are joined into one path from copies, because the originals still hang in the tree.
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

    // A typed parameter has its uses cast to that type.
    if (typ->second != nullptr) {
      dot_or_id = build(exp::Cast, {{key::this_, dot_or_id}, {key::to, typ->second}});
    }

    Expr* parent = column->parent();
    bool replaced = false;
    // Climbs to the outermost Dot and replaces it as a whole. Its right-hand names were folded
    // into the new path above, so replacing just the column would repeat them.
    while (parent != nullptr && parent->is(exp::Dot)) {
      if (parent->parent() == nullptr || !parent->parent()->is(exp::Dot)) {
        parent->replace(dot_or_id);
        replaced = true;
        break;
      }
      parent = parent->parent();
    }
    if (!replaced) {
      // A column that is the root has no parent to be replaced in, so the result variable changes
      // instead.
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

Expr* Parser::parse_bracket_key_value(bool /*is_map*/) {
  // The entry takes an alias only with an explicit AS, then an optional colon part. Both `x[1:2]`
  // and the pair in `{'a': 1}` therefore come back as a Slice.
  return parse_slice(parse_optional_alias(parse_disjunction(), true));
}

Expr* Parser::parse_odbc_datetime_literal() {
  // parse_brackets has checked that this VAR is a known marker, such as the d of `{d
  // '2020-01-01'}`, so the lookup below finds it. Matching it makes it prev_token.
  match_token(TT::VAR);
  const NodeClass* cls = tables_->odbc_datetime_literals.at(lower(prev_token->text));
  Expr* node = build(cls, {{key::this_, parse_string()}});
  if (!match_token(TT::R_BRACE)) raise_error("Expected }");
  return node;
}

Expr* Parser::parse_brackets(Expr* this_) {
  // Returning the argument when there is no bracket ends the recursion at the bottom and lets
  // callers use this without a check.
  if (!match_set(tables_->brackets)) return this_;

  bool parse_map = false;
  if (tables_->map_keys_are_arbitrary_expressions && token_index >= 2) {
    // The bracket just consumed is at token_index - 1, so the token before it, MAP in `MAP {...}`,
    // is at token_index - 2. The bound of 2 above keeps that index from going negative.
    const Token* map_token = &token_list[static_cast<size_t>(token_index - 2)];
    parse_map = upper(map_token->text) == "MAP";
  }

  // Saved now because the entries move prev_token, and the closer, the literal kind and the error
  // text depend on it.
  TokenType bracket_kind = prev_token->token_type;
  if (bracket_kind == TT::L_BRACE && present(curr_token) && curr_token->token_type == TT::VAR &&
      tables_->odbc_datetime_literals.contains(lower(curr_token->text))) {
    return parse_odbc_datetime_literal();
  }

  Exprs expressions =
      parse_csv([&] { return parse_bracket_key_value(bracket_kind == TT::L_BRACE); });

  if (bracket_kind == TT::L_BRACKET && !match_token(TT::R_BRACKET)) {
    raise_error("Expected ]");
  } else if (bracket_kind == TT::L_BRACE && !match_token(TT::R_BRACE)) {
    raise_error("Expected }");
  }

  if (bracket_kind == TT::L_BRACE) {
    // DuckDB struct literals.
    this_ = build(exp::Struct, {{key::expressions, kv_to_prop_eq(expressions, parse_map)}});
  } else if (this_ == nullptr) {
    this_ = build_array_constructor(*this, exp::Array, expressions, bracket_kind);
  } else {
    // `ARRAY[1, 2]` looks like a subscript on a name. If the name is a known array constructor, an
    // array is built instead.
    auto it = tables_->array_constructors.find(upper(this_->name()));
    if (it != tables_->array_constructors.end()) {
      return build_array_constructor(*this, it->second, expressions, bracket_kind);
    }
    // Subscripts are stored zero-based. The reference shifts a single subscript whose type is
    // an integer on a value not known to be other than an array: integer literals here.
    int offset = -dialect().index_offset;
    // Subscripts on a cast to something other than ARRAY, or on a map or struct value, are keys
    // and not positions, so they must not be shifted.
    bool typed_non_array = (this_->is(exp::Cast) && this_->arg(key::to).node() != nullptr &&
                            this_->arg(key::to).node()->arg(key::this_).text() != "ARRAY") ||
                           this_->is({exp::Map, exp::VarMap, exp::ToMap, exp::Struct});
    // With an index_offset of 1 the offset is -1, and `arr[3]` is stored with subscript 2. Several
    // subscripts, or one that is no integer literal, are left as written.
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

  add_comments(this_);
  // Goes on with the next bracket, so `a[0][1]` nests as Bracket(Bracket(a, 0), 1).
  return parse_brackets(this_);
}

Expr* Parser::parse_slice(Expr* this_) {
  if (!match_token(TT::COLON)) return this_;

  Expr* end = nullptr;
  // A dash directly before a colon stands for the end -1. Both tokens are peeked at but just the
  // dash is consumed, because the colon still has to announce the step.
  if (match_pair(TT::DASH, TT::COLON, false)) {
    advance_cursor();
    end = make(exp::Neg, {{key::this_, number_literal("1")}});
  } else {
    end = parse_assignment();
  }
  // `x[1:2:3]` gives start 1, end 2 and step 3; without a second colon the step stays null.
  Expr* step = match_token(TT::COLON) ? parse_unary() : nullptr;
  return build(exp::Slice, {{key::this_, this_}, {key::expression, end}, {key::step, step}});
}

// ----- CASE, IF and friends -----

Expr* Parser::parse_case() {
  if (match_token(TT::DOT, false)) {
    // case.* is a valid expression in some dialects.
    retreat_to(token_index - 1);
    return nullptr;
  }

  Exprs ifs;
  Expr* default_ = nullptr;

  // Taken while prev_token is still CASE, before the operand moves it.
  const std::vector<std::string>& comments = prev_comments();
  // `CASE x WHEN ...` has an operand here. For `CASE WHEN ...` nothing parses, and null marks the
  // searched form.
  Expr* expression = parse_disjunction();

  while (match_token(TT::WHEN)) {
    Expr* this_ = parse_disjunction();
    match_token(TT::THEN);
    Expr* then = parse_disjunction();
    ifs.push_back(build(exp::If, {{key::this_, this_}, {key::true_, then}}));
  }

  if (match_token(TT::ELSE)) default_ = parse_disjunction();

  if (!match_token(TT::END)) {
    // In `ELSE interval END` the interval parser can take END as the interval's value. Then END is
    // already consumed, and the default was really a column called interval, so it is rebuilt as
    // that instead of raising an error.
    if (default_ != nullptr && default_->is(exp::Interval) && default_->this_() != nullptr &&
        upper(default_->this_()->name()) == "END" && default_->this_()->is(exp::Column)) {
      default_ = column(*arena_, "interval");
    } else {
      raise_error("Expected END after CASE", prev_token);
    }
  }

  return build(exp::Case, {{key::this_, expression}, {key::ifs, ifs}, {key::default_, default_}},
               &comments);
}

Expr* Parser::parse_if() {
  if (match_token(TT::L_PAREN)) {
    // The call form `IF(cond, a, b)`: the arguments are mapped to the node by position and then
    // validated. The form with THEN and END is handled below.
    Exprs args = parse_csv([&] { return parse_optional_alias(parse_assignment(), true); });
    Expr* this_ = validate_expression(from_arg_list(*arena_, exp::If, args), &args);
    match_r_paren();
    return this_;
  }

  // The position of the IF token, which the caller has consumed. A value of 0 means that the text
  // begins with IF, which some dialects treat as a command.
  int64_t index = token_index - 1;

  if (tables_->no_paren_if_commands && index == 0) return parse_as_command(prev_token);

  Expr* condition = parse_disjunction();
  // Without a condition IF was just a name, so it is given back for another reading.
  if (condition == nullptr) {
    retreat_to(index);
    return nullptr;
  }

  match_token(TT::THEN);
  Expr* true_ = parse_disjunction();
  Expr* false_ = match_token(TT::ELSE) ? parse_disjunction() : nullptr;
  // Both THEN and END are optional here: a missing one raises no error.
  match_token(TT::END);
  return build(exp::If, {{key::this_, condition}, {key::true_, true_}, {key::false_, false_}});
}

Expr* Parser::parse_next_value_for() {
  if (!match_text_seq({"VALUE", "FOR"})) {
    // The word before VALUE FOR was consumed by the caller. If the phrase does not continue, it is
    // given back so that it can be read as a name.
    retreat_to(token_index - 1);
    return nullptr;
  }
  Expr* this_ = parse_column();
  Expr* order = match_token(TT::OVER) ? parse_wrapped([&] { return parse_order(); }) : nullptr;
  return build(exp::NextValueFor, {{key::this_, this_}, {key::order, order}});
}

Expr* Parser::parse_comprehension(Expr* this_) {
  int64_t index = token_index;
  Expr* expression = parse_column();
  Expr* position = match_token(TT::COMMA) ? parse_column() : nullptr;

  if (!match_token(TT::IN)) {
    // The token before the saved position, consumed by the caller, is given back as well, so a
    // text like `x FOR y` without IN is not taken for a comprehension. The full form is `x FOR x,
    // i IN list IF cond`, with the position and the condition optional.
    retreat_to(index - 1);
    return nullptr;
  }
  Expr* iterator = parse_column();
  Expr* condition = match_text_seq("IF") ? parse_disjunction() : nullptr;
  return build(exp::Comprehension, {{key::this_, this_},
                                    {key::expression, expression},
                                    {key::position, position},
                                    {key::iterator, iterator},
                                    {key::condition, condition}});
}

Expr* Parser::parse_operator(Expr* this_) {
  while (true) {
    if (!match_token(TT::L_PAREN)) break;

    std::string op;
    // The operator name may span several tokens, as in `OPERATOR(pg_catalog.+)`; their texts are
    // joined without spaces into `pg_catalog.+`.
    while (present(curr_token) && !match_token(TT::R_PAREN)) {
      op += curr_token->text;
      advance_cursor();
    }

    const std::vector<std::string>& comments = prev_comments();
    Expr* rhs = parse_bitwise();
    this_ = build(exp::Operator,
                  {{key::this_, this_}, {key::operator_, op}, {key::expression, rhs}}, &comments);

    // Another OPERATOR takes the node just built as its left side, so a chain groups left to
    // right.
    if (!match_token(TT::OPERATOR)) break;
  }
  return this_;
}

// ----- aliases and names -----

Expr* Parser::parse_optional_alias(Expr* this_, bool explicit_) {
  // Past the last token there is no alias, nor a clause to look out for.
  if (!present(curr_token)) return this_;

  // LIMIT and OFFSET may be clauses or aliases: a clause wins when it parses.
  if (can_parse_limit_or_offset()) return this_;

  // WINDOW <name> AS (...) is a named-window clause, not an alias.
  if (can_parse_named_window()) return this_;

  // After AS almost any token may be the alias. Without it the name must come from alias_tokens,
  // or the next clause keyword could be swallowed.
  bool any_token = match_token(TT::ALIAS);
  // Token comments stay as they are for the whole parse: copied only for an alias.
  const std::vector<std::string>& alias_token_comments = prev_comments();

  if (explicit_ && !any_token) return this_;

  if (match_token(TT::L_PAREN)) {
    // Several aliases for one expression, as in `f(x) AS (a, b)`.
    Exprs names = parse_csv([&] { return parse_id_var(any_token); });
    Expr* aliases = build(exp::Aliases, {{key::this_, this_}, {key::expressions, names}},
                          &alias_token_comments);
    match_r_paren(aliases);
    return aliases;
  }

  Expr* alias = parse_id_var(any_token, &tables_->alias_tokens);
  if (alias == nullptr && tables_->string_aliases) alias = parse_string_as_identifier();

  if (alias != nullptr) {
    // Comments at the AS come before those of the alias name. They are copied because the source
    // belongs to the token and must not change.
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

Expr* Parser::parse_id_var(bool any_token, const TokenSet* tokens) {
  Expr* expression = parse_identifier();
  // A given token set replaces the default id_var_tokens and does not add to it. parse_identifier
  // goes first, so quoted names and placeholders win over the any-token rule.
  if (expression == nullptr && ((any_token && advance_any()) ||
                                match_set(tokens != nullptr ? *tokens : tables_->id_var_tokens))) {
    // A string used as a name counts as quoted, which keeps its exact spelling.
    bool quoted = prev_token->token_type == TT::STRING;
    expression = identifier_expression(nullptr, quoted);
  }
  return expression;
}

Expr* Parser::parse_string() {
  if (match_set(tables_->string_parsers)) {
    return tables_->string_parsers[prev_token->token_type](*this, *prev_token);
  }
  // Falling back to a placeholder lets a parameter stand where a string is expected; the number,
  // identifier, var, null, boolean and star readers do the same.
  return parse_placeholder();
}

Expr* Parser::parse_string_as_identifier() {
  if (!match_token(TT::STRING)) return nullptr;
  Expr* output = identifier(prev_token->text, true);
  // The identifier is built from text alone, so its source position has to be copied from the
  // token.
  output->update_positions(prev_token->line, prev_token->col, prev_token->start, prev_token->end);
  return output;
}

Expr* Parser::parse_number() {
  if (match_set(tables_->numeric_parsers)) {
    return tables_->numeric_parsers[prev_token->token_type](*this, *prev_token);
  }
  return parse_placeholder();
}

Expr* Parser::parse_identifier() {
  if (match_token(TT::IDENTIFIER)) return identifier_expression(nullptr, true);
  return parse_placeholder();
}

Expr* Parser::parse_var(bool any_token, const TokenSet* tokens, bool upper_case) {
  if ((any_token && advance_any()) || match_token(TT::VAR) ||
      (tokens != nullptr && match_set(*tokens))) {
    // Uppercasing is meant for keywords such as interval units, where `day` and `DAY` must give
    // the same node.
    std::string text = upper_case ? upper(prev_token->text) : prev_token->text;
    return build(exp::Var, {{key::this_, text}});
  }
  return parse_placeholder();
}

Expr* Parser::parse_var_or_string(bool upper_case) {
  if (Expr* string = parse_string()) return string;
  return parse_var(true, nullptr, upper_case);
}

Expr* Parser::parse_primary_or_var() {
  if (Expr* primary = parse_primary()) return primary;
  return parse_var(true);
}

Expr* Parser::parse_null() {
  // UNKNOWN shares the handler of NULL, so `x IS UNKNOWN` and `x IS NULL` produce the same node.
  if (match_set(TokenSet{TT::NULL_, TT::UNKNOWN})) {
    return tables_->primary_parsers[TT::NULL_](*this, *prev_token);
  }
  return parse_placeholder();
}

Expr* Parser::parse_boolean() {
  if (match_token(TT::TRUE)) return tables_->primary_parsers[TT::TRUE](*this, *prev_token);
  if (match_token(TT::FALSE)) return tables_->primary_parsers[TT::FALSE](*this, *prev_token);
  return parse_placeholder();
}

Expr* Parser::parse_star() {
  if (match_token(TT::STAR)) return tables_->primary_parsers[TT::STAR](*this, *prev_token);
  return parse_placeholder();
}

Expr* Parser::parse_parameter() {
  Expr* this_ = parse_identifier();
  if (this_ == nullptr) this_ = parse_primary_or_var();
  return build(exp::Parameter, {{key::this_, this_}});
}

Expr* Parser::parse_placeholder() {
  if (match_set(tables_->placeholder_parsers)) {
    Expr* placeholder = tables_->placeholder_parsers[prev_token->token_type](*this);
    if (placeholder != nullptr) return placeholder;
    // The handler declined, so the token consumed by match_set is given back. This relies on a
    // handler that gives null leaving the cursor where it found it.
    advance_cursor(-1);
  }
  return nullptr;
}

Exprs Parser::parse_star_op(std::initializer_list<std::string_view> keywords) {
  if (!match_texts(keywords)) return {};
  // The parenthesis is only peeked at, because parse_wrapped_csv consumes it. `EXCEPT (a, b)`
  // gives two entries, `EXCEPT a` gives one, and a missing keyword gives an empty list.
  if (match_token(TT::L_PAREN, false)) {
    return parse_wrapped_csv([&] { return parse_expression(); });
  }
  Expr* expression = parse_optional_alias(parse_disjunction(), true);
  return expression != nullptr ? Exprs{expression} : Exprs{};
}

Expr* Parser::parse_star_ops() {
  // Kept because the modifiers below move prev_token, while the Star node should report the
  // position of the star itself.
  const Token* star_token = prev_token;

  // `*COLUMNS(...)` is an unpacked COLUMNS call and no star with modifiers. The words are peeked
  // at so that parse_function can read the call from its name.
  if (match_text_seq({"COLUMNS", "("}, false)) {
    Expr* this_ = parse_function();
    if (this_ != nullptr && this_->is(exp::Columns)) this_->set(key::unpack, true);
    return this_;
  }

  Exprs except = parse_star_op({"EXCEPT", "EXCLUDE"});
  Exprs replace = parse_star_op({"REPLACE"});
  Exprs rename = parse_star_op({"RENAME"});
  // Modifiers that were not written stay unset instead of becoming empty lists. They are
  // recognised in this order: EXCEPT or EXCLUDE, REPLACE, RENAME.
  Expr* star = build(exp::Star, {{key::except_, except.empty() ? Value() : ValueRef(except)},
                                 {key::replace, replace.empty() ? Value() : ValueRef(replace)},
                                 {key::rename, rename.empty() ? Value() : ValueRef(rename)}});
  return star->update_positions(star_token->line, star_token->col, star_token->start,
                                star_token->end);
}

Exprs Parser::parse_expressions() {
  return parse_csv([&] { return parse_expression(); });
}

Expr* Parser::parse_select_or_expression(bool alias) {
  // The expression reading goes first, followed by any set operation on it. A query is tried when
  // that gives nothing.
  Expr* this_ = alias ? parse_optional_alias(parse_assignment(), true) : parse_assignment();
  if (Expr* expression = parse_set_operations(this_)) return expression;
  return parse_select();
}

Exprs Parser::parse_wrapped_id_vars(bool optional) {
  return parse_wrapped_csv([&] { return parse_id_var(); }, TT::COMMA, optional);
}

// Entries that are no key-value pairs are kept as they are here, and the index is ignored.
Expr* Parser::to_prop_eq(Expr* expression, int /*index*/) { return expression; }

Exprs Parser::kv_to_prop_eq(const Exprs& expressions, bool parse_map) {
  Exprs transformed;
  int index = 0;
  for (Expr* e : expressions) {
    bool is_key_value = false;
    for (const NodeClass* cls : tables_->key_value_definitions) {
      // The table lists the node classes that count as a pair; one match is enough.
      if (e->is(cls)) is_key_value = true;
    }
    if (is_key_value) {
      if (e->is(exp::Alias)) {
        // An alias has its key on the right: `1 AS a` becomes PropertyEQ(a, 1), so the two sides
        // are swapped. The result skips the conversion below.
        e = build(exp::PropertyEQ,
                  {{key::this_, e->arg(key::alias).node()}, {key::expression, e->this_()}});
      }
      if (!e->is(exp::PropertyEQ)) {
        // For a struct the key is reduced to a name: 'a' in `{'a': 1}` becomes the identifier a. A
        // map keeps the key expression itself, because its keys are values.
        Expr* name = parse_map ? e->this_()
                               : identifier(e->this_() ? e->this_()->name() : std::string_view());
        e = build(exp::PropertyEQ, {{key::this_, name}, {key::expression, e->expression()}});
      }
      Expr* lhs = e->this_();
      // A bare key was parsed as a Column; its Identifier takes its place, so the key does not
      // look like a column reference.
      if (lhs != nullptr && lhs->is(exp::Column)) lhs->replace(lhs->this_());
    } else {
      e = to_prop_eq(e, index);
    }
    transformed.push_back(e);
    ++index;
  }
  return transformed;
}

Expr* Parser::binary_range_parser(Parser& p, const NodeClass* cls, Expr* this_, bool reverse_args) {
  Expr* expression = p.parse_bitwise();
  // With reverse_args the operands trade places: `a OP b` builds the node as cls(b, a), for
  // operators that mirror another one. The swap comes after the right side is parsed, so the
  // reading order of the tokens is unaffected.
  if (reverse_args) std::swap(this_, expression);
  return p.parse_escape(p.build(cls, {{key::this_, this_}, {key::expression, expression}}));
}

}  // namespace sqlkit
