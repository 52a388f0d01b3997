// Scalar expressions: literals, identifiers, columns, operators, CASE, casts, predicates.
#include <algorithm>
#include <stdexcept>

#include "sqlkit/dialect_settings/unicode_case.hpp"
#include "sqlkit/generator/generator.hpp"
#include "sqlkit/generator/render_util.hpp"
#include "sqlkit/tokens/int_text.hpp"
#include "sqlkit/tree/builders.hpp"

namespace sqlkit {

// --- leaves

std::string Generator::identifier_sql(Expr* e) {
  // An Identifier's name is its text; both arguments are read in one pass.
  std::string_view name;
  bool quoted = false;
  bool text_name = false;
  for (const Arg& a : e->args()) {
    // A child node under this_ gives no usable text here, so text_name is set only when the
    // argument itself holds text that is not a member. In the other cases the name is read again
    // through e->text() after the loop.
    if (a.key() == key::this_) {
      text_name = a.is_text() && !a.is_member();
      name = a.text();
    } else if (a.key() == key::quoted) {
      quoted = a.truthy();
    }
  }
  if (!text_name) name = e->text(key::this_);
  // The common case: a name written as is. Under Identify::NEVER only a quoted identifier is
  // quoted.
  const std::string& end = dialect_.identifier_end;
  // Each test rules out something that could change the written name: quotes, lower-casing, a
  // reserved word, an end quote to double, or a leading digit. If one of them fails,
  // decorated_identifier_sql decides again from the start, so this test may be too strict but must
  // not be too loose.
  if (!quoted && !options_.normalize && options_.identify == Identify::NEVER &&
      (cached_tables().reserved_keywords.empty() || !may_be_reserved(name)) &&
      (end.empty() || name.find(end) == name.npos) &&
      (dialect_.identifiers_can_start_with_digit || name.empty() || !is_ascii_digit(name[0]))) {
    return std::string(name);
  }
  return decorated_identifier_sql(e, name, quoted);
}

// Answers true when in doubt. False is certain, and the caller relies on it to write the name
// without quotes; true only sends the name to decorated_identifier_sql, which looks it up exactly.
bool Generator::may_be_reserved(std::string_view name) const {
  // Short ASCII names, nearly all of them, are lower-cased on the stack; the others take the
  // full path, which lower-cases by Unicode rules.
  char lower[32];
  // A name of more than 32 bytes does not fit the buffer, so it counts as possibly reserved
  // without a lookup.
  if (name.size() > sizeof lower) return true;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (static_cast<unsigned char>(c) >= 0x80) return true;
    lower[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
  }
  // The lookup works on lower-cased text, so SELECT and Select both match an entry written as
  // select.
  return cached_tables().reserved_keywords.contains(std::string_view(lower, name.size()));
}

// Works in a fixed order: normalize the case, double the end quote inside the name, then decide on
// quoting. The reserved-word test uses the lower-cased name even when the case is kept in the
// output.
std::string Generator::decorated_identifier_sql(Expr* e, std::string_view name, bool quoted) {
  // A quoted identifier keeps its case, since quoting is what makes the case significant.
  bool normalize = options_.normalize && !quoted;
  const auto& reserved = cached_tables().reserved_keywords;
  const std::string& end = dialect_.identifier_end;
  bool quote = quoted ||
               (options_.identify != Identify::NEVER && can_quote(dialect_, *e, options_.identify));
  // The lower-cased name serves only normalization and the reserved-word test.
  std::string lower = normalize || !reserved.empty() ? unicode::lower(name) : std::string();
  // text is only a view, first of name or lower and later perhaps of escaped. Those strings must
  // stay alive and unchanged until the result has been built.
  std::string_view text = normalize ? std::string_view(lower) : name;
  std::string escaped;
  if (!end.empty() && text.find(end) != std::string_view::npos) {
    // With a double quote as end mark, the name a"b becomes a""b, so the inner mark does not close
    // the identifier early.
    escaped = replace_all(text, end, end + end);
    text = escaped;
  }
  // Quotes are added for any one of three reasons: they were asked for, the name is reserved, or
  // it starts with a digit in a dialect that forbids that. A name such as 1st is therefore quoted
  // even under Identify::NEVER.
  if (!(quote || (!reserved.empty() && reserved.count(lower)) ||
        (!dialect_.identifiers_can_start_with_digit && !text.empty() && is_ascii_digit(text[0])))) {
    return std::string(text);
  }
  std::string out;
  out.reserve(dialect_.identifier_start.size() + text.size() + end.size());
  out += dialect_.identifier_start;
  if (options_.pretty) {
    out += replace_line_breaks(text);
  } else {
    out += text;
  }
  out += end;
  return out;
}

// Numbers go out exactly as stored, which keeps their precision and notation. Strings are quoted,
// and escape_str is called only when escapes_nothing finds something to escape.
std::string Generator::literal_sql(Expr* e) {
  std::string_view text = e->text(key::this_);
  if (!e->is_string()) return std::string(text);
  if (escapes_nothing(text)) return concat({dialect_.quote_start, text, dialect_.quote_end});
  return concat({dialect_.quote_start, escape_str(text), dialect_.quote_end});
}

// Each operand and the whole get their own parentheses, so no operator inside or around can
// regroup them: a and b give ((a) AND (b)).
std::string Generator::booland_sql(Expr* e) {
  return "((" + sql(e, key::this_) + ") AND (" + sql(e, key::expression) + "))";
}

std::string Generator::boolor_sql(Expr* e) {
  return "((" + sql(e, key::this_) + ") OR (" + sql(e, key::expression) + "))";
}

std::string Generator::var_sql(Expr* e) { return sql(e, key::this_); }
std::string Generator::null_sql(Expr*) { return "NULL"; }
std::string Generator::boolean_sql(Expr* e) { return has(e, key::this_) ? "TRUE" : "FALSE"; }

// The text passes through an ordinary string literal, so quoting and escaping follow the dialect
// and only the prefix is added in front, as in N'abc'.
std::string Generator::national_sql(Expr* e, std::string_view prefix) {
  return std::string(prefix) + sql(string_literal(e->name()));
}
std::string Generator::national_sql(Expr* e) { return national_sql(e, "N"); }

std::string Generator::rawstring_sql(Expr* e) {
  std::string text(e->text(key::this_));
  // In a raw string a backslash is plain text. Where the target reads escapes it has to be
  // doubled, so a\b is written a\\b and still means the same three characters.
  if (dialect_.strings_support_escaped_sequences) text = replace_all(text, "\\", "\\\\");
  return dialect_.quote_start + escape_str(text, false) + dialect_.quote_end;
}

// Without a bit-string syntax in the target the digits are converted from base 2, so 101 is
// written as 5.
std::string Generator::bitstring_sql(Expr* e) {
  std::string this_sql = sql(e, key::this_);
  if (dialect_.bit_start) return *dialect_.bit_start + this_sql + dialect_.bit_end.value_or("");
  return to_decimal(this_sql, 2);
}

// Chooses between three forms: a decimal number, a call of the given function on the digits as a
// string, or the dialect's own hex literal. binary_function_repr is the name of that function and
// is left empty by the one-argument overload.
std::string Generator::hexstring_sql(Expr* e, std::optional<std::string> binary_function_repr) {
  std::string this_sql = sql(e, key::this_);
  bool is_integer_type = has(e, key::is_integer);
  // The number form is used when the value is an integer but the target's hex literal is not, or
  // when the target has neither a hex literal nor a function to call. FF is then written as 255.
  if ((is_integer_type && !dialect_.hex_string_is_integer_type) ||
      (!dialect_.hex_start && !binary_function_repr)) {
    return to_decimal(this_sql, 16);
  }
  if (!is_integer_type) {
    // For a binary value the function form wins over the hex literal, even if the dialect has
    // both.
    if (binary_function_repr) return func(*binary_function_repr, {string_literal(this_sql)});
    if (dialect_.hex_string_is_integer_type) {
      unsupported("Unsupported transpilation from BINARY/BLOB hex string");
    }
  }
  return dialect_.hex_start.value_or("") + this_sql + dialect_.hex_end.value_or("");
}
std::string Generator::hexstring_sql(Expr* e) { return hexstring_sql(e, std::nullopt); }

// The is_bytes flag of the node and byte_string_is_bytes_type of the dialect are compared. If they
// agree, the literal is written alone; if not, a cast restores the type the value had where it was
// read.
std::string Generator::bytestring_sql(Expr* e) {
  std::string this_sql = sql(e, key::this_);
  if (dialect_.byte_start) {
    std::string escaped =
        escape_str(this_sql, false, dialect_.byte_end, escaped_byte_quote_end(), true);
    bool is_bytes = has(e, key::is_bytes);
    std::string delimited = *dialect_.byte_start + escaped + dialect_.byte_end.value_or("");
    if (is_bytes && !dialect_.byte_string_is_bytes_type) {
      // The finished literal is put in a Var, which is rendered as is. A string literal node here
      // would quote and escape the text a second time.
      return sql(cast(make(exp::Var, {{key::this_, ValueRef(delimited)}}), "BINARY"));
    }
    if (!is_bytes && dialect_.byte_string_is_bytes_type) {
      return sql(cast(make(exp::Var, {{key::this_, ValueRef(delimited)}}), "VARCHAR"));
    }
    return delimited;
  }
  // Without a byte-string syntax, an ordinary string serves as long as the target's strings
  // understand escape sequences. Otherwise the value is reported as unsupported and nothing is
  // written.
  if (dialect_.strings_support_escaped_sequences) return sql(string_literal(this_sql));
  unsupported("Byte strings are not supported for " + std::string(dialect_class_name()));
  return "";
}

std::string Generator::unicodestring_sql(Expr* e) {
  std::string this_sql = sql(e, key::this_);
  Expr* escape = e->arg(key::escape).node();
  std::string left, right, prefix_sub;
  if (dialect_.unicode_start) {
    left = *dialect_.unicode_start;
    right = dialect_.unicode_end.value_or("");
    prefix_sub = "\\";
  } else {
    left = dialect_.quote_start;
    right = dialect_.quote_end;
    prefix_sub = "\\u";
  }
  // Backslash is the marker unless the node names another one, as UESCAPE '!' does.
  std::string marker = escape ? std::string(escape->name()) : "\\";
  std::string escape_sql =
      escape && cached_tables().supports_uescape ? " UESCAPE " + sql(escape) : std::string();
  if (!dialect_.unicode_start || (escape && !cached_tables().supports_uescape)) {
    // Rewrites <marker><digits> as the target's escape of those digits.
    std::string out;
    size_t i = 0;
    std::string sub = cached_tables().unicode_substitute.value_or(prefix_sub);
    while (i < this_sql.size()) {
      if (!marker.empty() && this_sql.compare(i, marker.size(), marker) == 0) {
        size_t j = i + marker.size();
        while (j < this_sql.size() && is_ascii_digit(this_sql[j])) ++j;
        if (j > i + marker.size()) {
          out += sub + this_sql.substr(i + marker.size(), j - i - marker.size());
          i = j;
          continue;
        }
      }
      out += this_sql[i++];
    }
    this_sql = out;
  }
  return left + this_sql + right + escape_sql;
}

// The tag must be the same on both sides, and an empty tag gives the plain $$...$$ form.
std::string Generator::heredoc_sql(Expr* e) {
  std::string tag = sql(e, key::tag);
  return "$" + tag + "$" + sql(e, key::this_) + "$" + tag + "$";
}

// A placeholder with a name gets the dialect's token in front of it; one without is the positional
// ?.
std::string Generator::placeholder_sql(Expr* e) {
  if (has(e, key::this_)) return cached_tables().named_placeholder_token + std::string(e->name());
  return "?";
}

std::string Generator::parameter_sql(Expr* e) {
  return cached_tables().parameter_token + sql(e, key::this_);
}

// The kind is optional, so both @@GLOBAL.x and @@x can come out.
std::string Generator::sessionparameter_sql(Expr* e) {
  std::string kind(e->text(key::kind));
  if (!kind.empty()) kind += ".";
  return "@@" + kind + sql(e, key::this_);
}

std::string Generator::pseudotype_sql(Expr* e) { return std::string(e->arg(key::this_).text()); }
std::string Generator::objectidentifier_sql(Expr* e) {
  return std::string(e->arg(key::this_).text());
}

// --- columns and names

std::string Generator::column_parts(Expr* e) {
  // The parts, picked out in one pass over the arguments.
  Expr* parts[4] = {};
  // The slots are numbered in output order, catalog, db, table, column, so the order in which the
  // arguments are stored does not matter.
  for (const Arg& a : e->args()) {
    ArgKey k = a.key();
    if (k == key::this_) {
      parts[3] = a.node();
    } else if (k == key::table) {
      parts[2] = a.node();
    } else if (k == key::db) {
      parts[1] = a.node();
    } else if (k == key::catalog) {
      parts[0] = a.node();
    }
  }
  // The first part's text is built in place of the result, so an unqualified column is not
  // copied again.
  size_t i = 0;
  while (i < 4 && parts[i] == nullptr) ++i;
  std::string out = i < 4 ? sql(parts[i]) : std::string();
  for (++i; i < 4; ++i) {
    // A missing part in the middle is skipped along with its dot: a catalog and a table without a
    // db are written catalog.table.column.
    if (parts[i] == nullptr) continue;
    out += '.';
    out += sql(parts[i]);
  }
  return out;
}

std::string Generator::column_sql(Expr* e) {
  if (!has(e, key::join_mark)) return column_parts(e);
  // A target without join marks still gets the column itself; the mark is dropped and reported
  // through unsupported.
  if (!dialect_.supports_column_join_marks) {
    unsupported("Outer join syntax using the (+) operator is not supported.");
    return column_parts(e);
  }
  return column_parts(e) + " (+)";
}

std::string Generator::pseudocolumn_sql(Expr* e) { return column_sql(e); }

std::string Generator::dot_sql(Expr* e) {
  return sql(e, key::this_) + "." + sql(e, key::expression);
}

std::string Generator::alias_sql(Expr* e) {
  std::string out = sql(e, key::this_);
  // An alias that renders to nothing leaves the expression without a dangling AS.
  if (std::string alias = sql(e, key::alias); !alias.empty()) {
    out.reserve(out.size() + alias.size() + 4);
    out += " AS ";
    out += alias;
  }
  return out;
}

// Inside an UNPIVOT, dialects differ on whether an alias is an identifier or a string literal, so
// the alias is converted to the kind the target wants. The replacement is made in the tree itself,
// and alias_sql then reads the new node from e.
std::string Generator::pivotalias_sql(Expr* e) {
  Expr* alias = e->arg(key::alias).node();
  Expr* parent = e->parent();
  // The pivot is expected exactly two levels up. An alias at another depth, or one in a PIVOT, is
  // rendered unchanged.
  Expr* pivot = parent ? parent->parent() : nullptr;
  if (alias && pivot && pivot->is(exp::Pivot) && has(pivot, key::unpivot)) {
    bool identifier_alias = alias->is(exp::Identifier);
    bool literal_alias = alias->is(exp::Literal);
    if (identifier_alias && !cached_tables().unpivot_aliases_are_identifiers) {
      alias->replace(string_literal(alias->output_name()));
    } else if (!identifier_alias && literal_alias &&
               cached_tables().unpivot_aliases_are_identifiers) {
      alias->replace(to_identifier(arena(), alias->output_name()));
    }
  }
  return alias_sql(e);
}

std::string Generator::aliases_sql(Expr* e) {
  ExpressionsOptions flat;
  flat.flat = true;
  return sql(e, key::this_) + " AS (" + expressions(e, flat) + ")";
}

std::string Generator::columnposition_sql(Expr* e) {
  return sql(e, key::position) + wrap_if(" ", sql(e, key::this_));
}

// --- operators

std::string Generator::paren_sql(Expr* e) {
  if (!options_.pretty) return enclose("(", sql(e, key::this_), ")");
  std::string inner = seg(indent(sql(e, key::this_)), "");
  return concat({"(", inner, seg(")", "")});
}

std::string Generator::neg_sql(Expr* e) {
  std::string this_sql = sql(e, key::this_);
  // Two minus signs in a row would start a SQL line comment, so a negated -1 is written - -1 with
  // a space between.
  std::string s = !this_sql.empty() && this_sql[0] == '-' ? " " : "";
  return "-" + s + this_sql;
}

std::string Generator::not_sql(Expr* e) { return "NOT " + sql(e, key::this_); }
std::string Generator::bitwisenot_sql(Expr* e) { return "~" + sql(e, key::this_); }

// AND, OR and XOR go through connector_sql and not through binary as the operators below do.
std::string Generator::and_sql(Expr* e) { return connector_sql(e, "AND"); }
std::string Generator::or_sql(Expr* e) { return connector_sql(e, "OR"); }
std::string Generator::xor_sql(Expr* e) { return connector_sql(e, "XOR"); }

std::string Generator::add_sql(Expr* e) { return binary(e, "+"); }
std::string Generator::sub_sql(Expr* e) { return binary(e, "-"); }
std::string Generator::mul_sql(Expr* e) { return binary(e, "*"); }
std::string Generator::mod_sql(Expr* e) { return binary(e, "%"); }
std::string Generator::eq_sql(Expr* e) { return binary(e, "="); }
std::string Generator::neq_sql(Expr* e) { return binary(e, "<>"); }
std::string Generator::gt_sql(Expr* e) { return binary(e, ">"); }
std::string Generator::gte_sql(Expr* e) { return binary(e, ">="); }
std::string Generator::lt_sql(Expr* e) { return binary(e, "<"); }
std::string Generator::lte_sql(Expr* e) { return binary(e, "<="); }
std::string Generator::nullsafeeq_sql(Expr* e) { return binary(e, "IS NOT DISTINCT FROM"); }
std::string Generator::nullsafeneq_sql(Expr* e) { return binary(e, "IS DISTINCT FROM"); }
std::string Generator::propertyeq_sql(Expr* e) { return binary(e, ":="); }
std::string Generator::bitwiseand_sql(Expr* e) { return binary(e, "&"); }
std::string Generator::bitwiseor_sql(Expr* e) { return binary(e, "|"); }
std::string Generator::bitwisexor_sql(Expr* e) { return binary(e, "^"); }
std::string Generator::bitwiseleftshift_sql(Expr* e) { return binary(e, "<<"); }
std::string Generator::bitwiserightshift_sql(Expr* e) { return binary(e, ">>"); }
std::string Generator::glob_sql(Expr* e) { return binary(e, "GLOB"); }
std::string Generator::match_sql(Expr* e) { return binary(e, "MATCH"); }
std::string Generator::similarto_sql(Expr* e) { return binary(e, "SIMILAR TO"); }
std::string Generator::overlaps_sql(Expr* e) { return binary(e, "OVERLAPS"); }
std::string Generator::distance_sql(Expr* e) { return binary(e, "<->"); }
std::string Generator::distancend_sql(Expr* e) { return binary(e, "<<->>"); }
std::string Generator::kwarg_sql(Expr* e) { return binary(e, "=>"); }
std::string Generator::operator_sql(Expr* e) { return binary(e, ""); }

std::string Generator::collate_sql(Expr* e) {
  if (cached_tables().collate_is_func) return function_fallback_sql(e);
  return binary(e, "COLLATE");
}

// Some dialects refuse to concatenate operands that are not strings. For a node marked safe, the
// whole chain is flattened and each operand is cast, so a || b || c becomes one CONCAT of three
// casts to TEXT.
std::string Generator::dpipe_sql(Expr* e) {
  if (dialect_.strict_string_concat && has(e, key::safe)) {
    SqlArgs args;
    for (Expr* operand : e->flatten()) args.emplace_back(cast(operand, "TEXT"));
    return func("CONCAT", args);
  }
  return binary(e, "||");
}

// Reconciles two differences between source and target before writing the slash: what division by
// zero does, and whether dividing two integers gives an integer. The operands are replaced in the
// tree, and binary then renders e as changed.
std::string Generator::div_sql(Expr* e) {
  Expr* l = e->this_();
  Expr* r = e->expression();
  if (!dialect_.safe_division && has(e, key::safe) && r) {
    Expr* zero = Literal::number(arena(), 0LL);
    // A NULLIF around the divisor turns a zero into NULL, so a / b becomes a / NULLIF(b, 0) and
    // yields NULL where the target would raise an error. The divisor is copied because the
    // original is about to be replaced by the node that contains it.
    Expr* nullif = make(exp::Nullif, {{key::this_, r->copy(arena())}, {key::expression, zero}});
    r->replace(nullif);
  }
  // Division read in another typing: only operand types known without annotation (casts) count.
  auto typed_in = [](Expr* x, DataTypeSet set) {
    // An operand that is not a cast belongs to no set. Plain columns therefore count as not real
    // in the first test below, and as not integer in the second.
    Expr* to = x->is(exp::Cast) ? x->arg(key::to).node() : nullptr;
    return to != nullptr && in_data_type_set(set, to->arg(key::this_).text());
  };
  const DataTypeSet real = DataTypeSet::REAL_TYPES;
  const DataTypeSet integer = DataTypeSet::INTEGER_TYPES;
  if (dialect_.typed_division && !has(e, key::typed) && l && r && !typed_in(l, real) &&
      !typed_in(r, real)) {
    // Under typed division 7 / 2 gives 3. If the source meant 3.5, making one side a DOUBLE is
    // enough to get it, and this is not needed when either side is already known to be real.
    l->replace(cast(l->copy(arena()), "DOUBLE"));
  } else if (!dialect_.typed_division && has(e, key::typed) && l && r && typed_in(l, integer) &&
             typed_in(r, integer)) {
    // The new Div carries neither typed nor safe, so rendering it comes back to div_sql but does
    // not enter this branch again.
    Expr* div =
        make(exp::Div, {{key::this_, l->copy(arena())}, {key::expression, r->copy(arena())}});
    return sql(cast(div, "BIGINT"));
  }
  return binary(e, "/");
}

std::string Generator::intdiv_sql(Expr* e) {
  Expr* div = make(exp::Div, {{key::this_, e->this_()}, {key::expression, e->expression()}});
  return sql(cast(div, "INT"));
}

std::string Generator::is_sql(Expr* e) {
  Expr* rhs = e->expression();
  if (!cached_tables().is_bool_allowed && rhs && rhs->is(exp::Boolean)) {
    Expr* lhs = e->this_();
    // Where a boolean may not follow IS, x IS TRUE is written as x alone and x IS FALSE as NOT x.
    return has(rhs, key::this_) ? sql(lhs) : sql(not_(arena(), lhs));
  }
  return binary(e, "IS");
}

// Renders LIKE and ILIKE, and spells out the ANY and ALL quantifiers for targets that lack them.
// escape is the Escape node around e, or null when there is none.
std::string Generator::like_sql_impl(Expr* e, Expr* escape) {
  Expr* this_node = e->this_();
  Expr* rhs = e->expression();
  bool is_like = e->is(exp::Like);
  std::string op = is_like ? "LIKE" : "ILIKE";
  if (has(e, key::negate)) op = "NOT " + op;

  if (rhs && rhs->is({exp::All, exp::Any}) && !cached_tables().supports_like_quantifiers) {
    // The parentheses around the patterns are taken off first. A tuple then gives one pattern for
    // each element, and anything else is a single pattern.
    Expr* inner = rhs->this_() ? rhs->this_()->unnest() : nullptr;
    std::vector<Expr*> exprs;
    if (inner && inner->is(exp::Tuple)) {
      exprs.assign(inner->expressions().begin(), inner->expressions().end());
    } else {
      exprs.push_back(inner);
    }
    auto make_like = [&](Expr* x) {
      // Each comparison gets its own copy of the left side, because the same operand has to appear
      // once for every pattern.
      Expr* like = make(is_like ? exp::Like : exp::ILike,
                        {{key::this_, this_node ? this_node->copy(arena()) : nullptr},
                         {key::expression, x},
                         {key::negate, e->arg(key::negate).truthy() ? Value(true) : Value()}});
      if (escape) {
        // ESCAPE applies to a single pattern, so it is repeated on every comparison and not put
        // once around the whole chain.
        like = make(exp::Escape,
                    {{key::this_, like}, {key::expression, escape->expression()->copy(arena())}});
      }
      return like;
    };
    // An empty quantified tuple, LIKE ANY (), fails as in the reference.
    if (exprs.empty()) throw IndexError("list index out of range");
    // ANY joins with OR and ALL with AND: x LIKE ANY ('a', 'b') becomes x LIKE 'a' OR x LIKE 'b'.
    bool any = rhs->is(exp::Any);
    Expr* like_expr = make_like(exprs[0]);
    for (size_t i = 1; i < exprs.size(); ++i) {
      like_expr = make(any ? exp::Or : exp::And,
                       {{key::this_, like_expr}, {key::expression, make_like(exprs[i])}});
    }
    // The new expression takes the place of the Escape node if there is one, so that node's parent
    // decides on the parentheses. Under an AND, the OR chain must be wrapped or it would be
    // regrouped: c AND (x LIKE 'a' OR x LIKE 'b'). A parent of the same connector, or a Paren,
    // needs none.
    Expr* parent = escape ? escape->parent() : e->parent();
    if (parent && !(parent->cls() == like_expr->cls() || parent->is(exp::Paren)) &&
        parent->is(exp::Condition)) {
      like_expr = paren(arena(), like_expr);
    }
    return sql(like_expr);
  }
  return binary(e, op);
}

std::string Generator::like_sql(Expr* e) { return like_sql_impl(e, nullptr); }
std::string Generator::ilike_sql(Expr* e) { return like_sql_impl(e, nullptr); }

std::string Generator::escape_sql(Expr* e) {
  Expr* this_node = e->this_();
  if (this_node && this_node->is({exp::Like, exp::ILike}) && this_node->expression() &&
      this_node->expression()->is({exp::All, exp::Any}) &&
      !cached_tables().supports_like_quantifiers) {
    // A quantified LIKE that will be spelled out takes its ESCAPE along, since the character has
    // to reach each comparison.
    return like_sql_impl(this_node, e);
  }
  return binary(e, "ESCAPE");
}

std::string Generator::between_sql(Expr* e) {
  std::string this_sql = sql(e, key::this_);
  std::string low = sql(e, key::low);
  std::string high = sql(e, key::high);
  Arg symmetric = e->arg(key::symmetric);
  bool supports = cached_tables().supports_between_flags;
  if (symmetric.truthy() && !supports) {
    // SYMMETRIC accepts the bounds in either order, so both orders are tried: for 5 and 1, the
    // first BETWEEN matches nothing and the second covers 1 to 5. The outer parentheses keep the
    // OR from mixing with a neighbouring AND.
    return "(" + this_sql + " BETWEEN " + low + " AND " + high + " OR " + this_sql + " BETWEEN " +
           high + " AND " + low + ")";
  }
  std::string flag;
  if (symmetric.truthy()) {
    flag = " SYMMETRIC";
  } else if (symmetric.is_bool() && supports) {
    flag = " ASYMMETRIC";
  }
  return this_sql + " BETWEEN" + flag + " " + low + " AND " + high;
}

std::string Generator::in_sql(Expr* e) {
  Expr* query = e->arg(key::query).node();
  Expr* unnest = e->arg(key::unnest).node();
  Expr* field = e->arg(key::field).node();
  // The leading space belongs to the flag, so that nothing is left over when it is absent.
  std::string is_global = has(e, key::is_global) ? " GLOBAL" : "";
  std::string in;
  if (query) {
    in = sql(query);
  } else if (unnest) {
    in = in_unnest_op(unnest);
  } else if (field) {
    in = sql(field);
  } else {
    // These options concern only how a long value list is broken over lines, with the breaks kept
    // inside the parentheses.
    ExpressionsOptions o;
    o.dynamic = true;
    o.new_line = true;
    o.skip_first = true;
    o.skip_last = true;
    in = "(" + expressions(e, o) + ")";
  }
  return sql(e, key::this_) + is_global + " IN " + in;
}

// IN needs a subquery on its right side, so the UNNEST is wrapped in a SELECT.
std::string Generator::in_unnest_op(Expr* unnest) { return "(SELECT " + sql(unnest) + ")"; }

std::string Generator::all_sql(Expr* e) {
  std::string this_sql = sql(e, key::this_);
  Expr* inner = e->this_();
  // A Tuple or Paren brings its own parentheses; anything else is wrapped here.
  if (!(inner && inner->is({exp::Tuple, exp::Paren}))) this_sql = wrap(this_sql);
  return "ALL " + this_sql;
}

std::string Generator::any_sql(Expr* e) {
  std::string this_sql = sql(e, key::this_);
  Expr* inner = e->this_();
  // Queries are wrapped and a Paren already is, so both follow ANY directly, as in ANY(SELECT 1).
  // Other operands are set off by a space.
  if (inner && inner->is({exp::Select, exp::SetOperation, exp::Paren})) {
    if (inner->is({exp::Select, exp::SetOperation})) this_sql = wrap(this_sql);
    return "ANY" + this_sql;
  }
  return "ANY " + this_sql;
}

std::string Generator::exists_sql(Expr* e) { return "EXISTS" + wrap(e); }

// The pieces are gathered first and joined last, because the choice between one line and several
// depends on their total width. An empty operand gives the searched form, CASE WHEN ..., and an
// empty default leaves out ELSE.
std::string Generator::case_sql(Expr* e) {
  std::string this_sql = sql(e, key::this_);
  std::vector<std::string> statements = {this_sql.empty() ? "CASE" : "CASE " + this_sql};
  for (Expr* branch : e->arg(key::ifs).list()) {
    statements.push_back("WHEN " + sql(branch, key::this_));
    statements.push_back("THEN " + sql(branch, key::true_));
  }
  std::string default_sql = sql(e, key::default_);
  if (!default_sql.empty()) statements.push_back("ELSE " + default_sql);
  statements.push_back("END");
  if (options_.pretty && too_wide(statements)) {
    return indent(join(statements, "\n"), 0, std::nullopt, true, true);
  }
  return join(statements, " ");
}

// Builds a Case with one branch and renders that: a condition c with results a and b becomes CASE
// WHEN c THEN a ELSE b END. Without a false branch there is no ELSE, and SQL then yields NULL.
std::string Generator::if_sql(Expr* e) {
  Expr* false_branch = e->arg(key::false_).node();
  // The If stays where it is: a copy goes into the CASE so the tree is not rewired.
  Expr* branch = make(
      exp::If, {{key::this_, e->this_() ? e->this_()->copy(arena()) : nullptr},
                {key::true_,
                 e->arg(key::true_).node() ? e->arg(key::true_).node()->copy(arena()) : nullptr}});
  Expr* case_node =
      make(exp::Case, {{key::ifs, std::vector<Expr*>{branch}},
                       {key::default_, false_branch ? false_branch->copy(arena()) : nullptr}});
  return case_sql(case_node);
}

// Optional parts carry their own leading space and vanish when empty, so a plain cast is just
// CAST(x AS INT). safe_prefix goes directly before CAST, which is how TRY_CAST is made.
std::string Generator::cast_sql(Expr* e, std::string_view safe_prefix) {
  std::string format = wrap_if(" FORMAT ", sql(e, key::format));
  std::string to = wrap_if(" ", sql(e, key::to));
  std::string action = wrap_if(" ", sql(e, key::action));
  std::string default_sql = wrap_if(" DEFAULT ", sql(e, key::default_), " ON CONVERSION ERROR");
  return concat(
      {safe_prefix, "CAST(", sql(e, key::this_), " AS", to, default_sql, format, action, ")"});
}
std::string Generator::cast_sql(Expr* e) { return cast_sql(e, ""); }
std::string Generator::trycast_sql(Expr* e) { return cast_sql(e, "TRY_"); }
std::string Generator::jsoncast_sql(Expr* e) { return cast_sql(e, ""); }

std::string Generator::interval_sql(Expr* e) {
  Expr* unit_node = e->arg(key::unit).node();
  std::string unit = unit_node ? sql(unit_node) : "";
  const GeneratorTables& t = cached_tables();
  if (!t.interval_allows_plural_form) {
    // Only units found in the table are changed; any other unit keeps its spelling.
    if (const std::string* singular = t.time_part_singulars.get(unit)) unit = *singular;
  }
  unit = wrap_if(" ", unit);
  if (t.single_string_interval) {
    std::string this_text = e->this_() ? std::string(e->this_()->name()) : "";
    if (!this_text.empty()) {
      // A span such as YEAR TO MONTH stays outside the quotes, as in INTERVAL '1-2' YEAR TO MONTH.
      // A simple unit goes inside, as in INTERVAL '1 DAY'.
      if (unit_node && unit_node->is(exp::IntervalSpan))
        return "INTERVAL '" + this_text + "'" + unit;
      return "INTERVAL '" + this_text + unit + "'";
    }
    return "INTERVAL" + unit;
  }
  std::string this_sql = sql(e, key::this_);
  if (!this_sql.empty()) {
    Expr* value = e->this_();
    // Only the node classes listed by the dialect may follow INTERVAL bare. Other values are put
    // in parentheses, so that the unit applies to the whole of a + b and not just to b.
    bool unwrapped =
        value && std::any_of(t.unwrapped_interval_values.begin(), t.unwrapped_interval_values.end(),
                             [&](const NodeClass* c) { return value->is(c); });
    this_sql = unwrapped ? " " + this_sql : " (" + this_sql + ")";
  }
  return "INTERVAL" + this_sql + unit;
}

std::string Generator::intervalspan_sql(Expr* e) {
  return sql(e, key::this_) + " TO " + sql(e, key::expression);
}

// Returns the index expressions to print. items is a copy of the list, so a re-based index affects
// the output only and the tree keeps its own.
std::vector<Expr*> Generator::bracket_offset_expressions(Expr* e) {
  std::vector<Expr*> items(e->expressions().begin(), e->expressions().end());
  // An index lost to a parse error (at IGNORE) is left as it is.
  if (has(e, key::json_access) || items.size() != 1 || items[0] == nullptr) return items;
  // The index is re-based when the tree was read with another array base. Without type
  // annotation only integer literals are known to be indexes; maps keep their keys.
  Arg offset_arg = e->arg(key::offset);
  // A node that records no offset counts as read with arrays starting at 0.
  long long offset = offset_arg.is_text() ? int_from_text(offset_arg.text()) : 0;
  // For a source counting from 0 and a target counting from 1, delta is 1 and x[0] is written
  // x[1]. In the other direction delta is -1 and x[1] becomes x[0].
  long long delta = dialect_.index_offset - offset;
  Expr* index = items[0];
  Expr* container = e->this_();
  // In a map or struct the number is a key, and shifting it would pick another entry.
  bool keyed = container && (container->is({exp::Map, exp::VarMap, exp::Struct}) ||
                             known_type_is(container, {"MAP", "STRUCT"}));
  // As the parser does, a cast to another type than ARRAY is no array.
  Expr* cast_to = container && container->is(exp::Cast) ? container->arg(key::to).node() : nullptr;
  keyed = keyed || (cast_to != nullptr && cast_to->arg(key::this_).text() != "ARRAY");
  // A negative index is read as Neg(literal).
  bool negative = index->is(exp::Neg) && index->this_() != nullptr;
  Expr* literal = negative ? index->this_() : index;
  // Columns, calls and other computed indexes are passed through, since nothing here proves that
  // they are positions.
  if (delta == 0 || keyed || !literal->is(exp::Literal) || !literal->is_int()) {
    return items;
  }
  long long value = (negative ? -1 : 1) * int_from_text(literal->name()) + delta;
  items[0] = Literal::number(arena(), value);
  return items;
}

std::string Generator::bracket_sql(Expr* e) {
  std::vector<std::string> parts;
  for (Expr* x : bracket_offset_expressions(e)) parts.push_back(sql(x));
  return sql(e, key::this_) + "[" + join(parts, ", ") + "]";
}

std::string Generator::slice_sql(Expr* e) {
  std::string step = sql(e, key::step);
  std::string end = sql(e->expression());
  std::string begin = sql(e->this_());
  // The colon before the step is added only when there is a step. This gives a:b, a:b:2, a: for an
  // open end, and a::2 for an open end with a step.
  std::string s = step.empty() ? end : end + ":" + step;
  return s.empty() ? begin + ":" : begin + ":" + s;
}

// The same layout options as for the list in in_sql, so tuples and IN lists break over lines in
// the same way.
std::string Generator::tuple_sql(Expr* e) {
  ExpressionsOptions o;
  o.dynamic = true;
  o.new_line = true;
  o.skip_first = true;
  o.skip_last = true;
  return "(" + expressions(e, o) + ")";
}

std::string Generator::lambda_sql(Expr* e, std::string_view arrow_sep, bool wrap_args) {
  ExpressionsOptions flat;
  flat.flat = true;
  std::string args = expressions(e, flat);
  // The count is taken from the rendered text, so a comma anywhere in it brings the parentheses.
  // One name gives x -> ..., two give (x, y) -> ....
  if (wrap_args && split(args, ',').size() > 1) args = "(" + args + ")";
  return args + " " + std::string(arrow_sep) + " " + sql(e, key::this_);
}
std::string Generator::lambda_sql(Expr* e) { return lambda_sql(e, "->", true); }

std::string Generator::atindex_sql(Expr* e) {
  return sql(e, key::this_) + " AT " + sql(e, key::expression);
}

std::string Generator::attimezone_sql(Expr* e) {
  return sql(e, key::this_) + " AT TIME ZONE " + sql(e, key::zone);
}

std::string Generator::fromtimezone_sql(Expr* e) {
  // The first AT TIME ZONE reads the value as local time in the given zone, the second expresses
  // that moment in UTC. Their order matters.
  return sql(e, key::this_) + " AT TIME ZONE " + sql(e, key::zone) + " AT TIME ZONE 'UTC'";
}

std::string Generator::introducer_sql(Expr* e) {
  return sql(e, key::this_) + " " + sql(e, key::expression);
}

std::string Generator::tag_sql(Expr* e) {
  return std::string(e->text(key::prefix)) + sql(e->this_()) + std::string(e->text(key::postfix));
}

// The optional position is a second loop variable and stands before IN, while the condition closes
// the whole: x FOR x, i IN xs IF c.
std::string Generator::comprehension_sql(Expr* e) {
  std::string position = wrap_if(", ", sql(e, key::position));
  std::string condition = wrap_if(" IF ", sql(e, key::condition));
  return sql(e, key::this_) + " FOR " + sql(e, key::expression) + position + " IN " +
         sql(e, key::iterator) + condition;
}

std::string Generator::columnprefix_sql(Expr* e) {
  return sql(e, key::this_) + "(" + sql(e, key::expression) + ")";
}

std::string Generator::opclass_sql(Expr* e) {
  return sql(e, key::this_) + " " + sql(e, key::expression);
}

// Without FILTER in the target the condition moves into the argument: SUM(x) FILTER(WHERE c) is
// rendered as a SUM over an If of c and x. The If has no false branch, so other rows give NULL,
// which SUM and COUNT skip.
std::string Generator::filter_sql(Expr* e) {
  if (cached_tables().aggregate_filter_supported) {
    // The aggregate first: rendering it may add to the filter's condition.
    std::string this_sql = sql(e, key::this_);
    // The clause is rendered with its WHERE keyword, and stripping the surrounding whitespace lets
    // it stand right after the opening parenthesis.
    std::string where(strip(sql(e, key::expression)));
    return this_sql + " FILTER(" + where + ")";
  }
  Expr* agg = e->this_();
  Expr* agg_arg = agg ? agg->this_() : nullptr;
  Expr* where = e->expression();
  Expr* cond = where ? where->this_() : nullptr;
  if (agg_arg && cond) {
    Expr* replacement =
        make(exp::If, {{key::this_, cond->copy(arena())}, {key::true_, agg_arg->copy(arena())}});
    // The argument is replaced in the tree, so the copy inside the If must be made beforehand;
    // otherwise the node would end up inside itself.
    agg_arg->replace(replacement);
  }
  return sql(agg);
}

std::string Generator::ignorenulls_sql(Expr* e) { return embed_ignore_nulls(e, "IGNORE NULLS"); }
std::string Generator::respectnulls_sql(Expr* e) { return embed_ignore_nulls(e, "RESPECT NULLS"); }

// Places the modifier in one of three positions: inside the call before a HAVING MAX, ORDER BY or
// LIMIT, inside the call at its end, or after the call. text is the modifier as written.
std::string Generator::embed_ignore_nulls(Expr* e, std::string_view text) {
  Expr* this_node = e->this_();
  const GeneratorTables& t = cached_tables();
  for (const NodeClass* c : t.respect_ignore_nulls_unsupported_expressions) {
    // For these functions the modifier is dropped and reported, and the function is still written.
    if (this_node && this_node->is(c)) {
      unsupported("RESPECT/IGNORE NULLS is not supported for " + std::string(this_node->key()) +
                  " in " + std::string(dialect_class_name()));
      return sql(this_node);
    }
  }
  // A node marked inline has already been placed inside a call by the code below. It must fall
  // through to the plain form at the end, or it would be embedded again.
  if (t.ignore_nulls_in_func && !e->meta("inline")) {
    if (t.ignore_nulls_before_order) {
      Expr* mod = nullptr;
      int rank = 3;
      for (Expr* node : e->find_all({exp::HavingMax, exp::Order, exp::Limit}).to_vector()) {
        // The modifier belongs right after the argument, so the innermost clause is wanted: HAVING
        // MAX ranks before ORDER BY, and that before LIMIT. On equal rank the first one found
        // stays.
        int r = node->is(exp::HavingMax) ? 0 : (node->is(exp::Order) ? 1 : 2);
        if (r < rank) {
          rank = r;
          mod = node;
        }
      }
      if (mod && mod->this_()) {
        // The clause's operand is wrapped in a node of the same class as e, so the modifier is
        // written between the two: ARRAY_AGG(x IGNORE NULLS ORDER BY y). The function is then
        // rendered without e around it.
        Expr* inline_node = make(e->cls(), {{key::this_, mod->this_()->copy(arena())}});
        inline_node->set_meta("inline", true);
        mod->this_()->replace(inline_node);
        return sql(e->this_());
      }
    }
    if (Expr* agg_func = e->find(exp::AggFunc)) {
      // The call is rendered without its comments so that its last character is the closing
      // parenthesis. That is removed, the modifier appended and the parenthesis put back, giving
      // FIRST_VALUE(x IGNORE NULLS); the comments follow after that.
      std::string agg_sql = sql(agg_func, false);
      if (!agg_sql.empty()) agg_sql.pop_back();
      return maybe_comment(agg_sql + " " + std::string(text) + ")", agg_func->comments());
    }
  }
  return sql(e, key::this_) + " " + std::string(text);
}

std::string Generator::havingmax_sql(Expr* e) {
  // A missing or false max flag means MIN.
  std::string kind = has(e, key::max) ? "MAX" : "MIN";
  return sql(e, key::this_) + " HAVING " + kind + " " + sql(e, key::expression);
}

}  // namespace sqlkit
