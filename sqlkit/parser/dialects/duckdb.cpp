// DuckDB's parser tables, its FUNCTIONS builders and its rules.
#include "sqlkit/parser/dialects/duckdb.hpp"

#include <stdexcept>
#include <string>

#include "sqlkit/dialect_settings/kept_tables.hpp"
#include "sqlkit/parser/builders.hpp"
#include "sqlkit/parser/dialect_builders.hpp"

namespace sqlkit {
namespace {

using TT = TokenType;
using Build = Expr* (*)(Parser&, const NodeClass*, Exprs&);

// Valid only because these handlers sit in tables that DuckDBParser installs for itself and its
// subclasses; the cast is not checked.
DuckDBParser& self(Parser& p) { return static_cast<DuckDBParser&>(p); }

// A missing argument becomes null, so the builders below can name optional positions without
// testing the count first.
Expr* arg_at(const Exprs& args, size_t i) { return i < args.size() ? args[i] : nullptr; }

// Assigning through the index replaces an inherited builder of the same name. The class stays null
// for builders that choose their node themselves.
void add(FunctionTable& table, std::string_view name, Build build, const NodeClass* cls = nullptr) {
  table[name] = FunctionBuilder{build, cls};
}

// Descending order is stored as an explicit Boolean node under asc, because SortArray is also the
// node for the ascending sorts.
Expr* build_sort_array_desc(Parser& p, const NodeClass*, Exprs& args) {
  return p.make(exp::SortArray, {{key::this_, arg_at(args, 0)},
                                 {key::asc, p.make(exp::Boolean, {{key::this_, false}})}});
}

// DuckDB puts the element first, as in list_prepend(1, l), while the node wants the list as this,
// so the two are swapped.
Expr* build_array_prepend(Parser& p, const NodeClass*, Exprs& args) {
  return p.make(exp::ArrayPrepend,
                {{key::this_, arg_at(args, 1)}, {key::expression, arg_at(args, 0)}});
}

// The arguments come as (unit, start, end) and are stored in reverse: DATE_DIFF('day', a, b)
// counts from a to b, so b becomes this and a the expression.
Expr* build_date_diff(Parser& p, const NodeClass*, Exprs& args) {
  return p.make(exp::DateDiff, {{key::this_, arg_at(args, 2)},
                                {key::expression, arg_at(args, 1)},
                                {key::unit, arg_at(args, 0)}});
}

// A series without a start begins at 0.
template <bool EndExclusive>
Expr* build_generate_series(Parser& p, const NodeClass*, Exprs& args) {
  // The start has to be inserted before the positional mapping runs, or the lone argument would be
  // taken for the start. RANGE(3) becomes (0, 3).
  if (args.size() == 1) args.insert(args.begin(), p.number_literal("0"));
  Expr* series = from_arg_list(p.arena(), exp::GenerateSeries, args);
  // The flag is the only difference between the two functions: RANGE(3) gives 0, 1, 2 while
  // GENERATE_SERIES(3) also gives 3.
  series->set(key::is_end_exclusive, EndExclusive);
  return series;
}

// The scale is the power of ten that divides the number to get seconds: "3" for milliseconds, "6"
// for microseconds.
Expr* unix_to_time(Parser& p, Expr* this_, std::string_view scale) {
  return p.make(exp::UnixToTime, {{key::this_, this_}, {key::scale, p.number_literal(scale)}});
}

// MAKE_TIMESTAMP(micros) or MAKE_TIMESTAMP(year, month, day, hour, minute, second).
Expr* build_make_timestamp(Parser& p, const NodeClass*, Exprs& args) {
  // The argument count alone picks the form: one argument is a number of microseconds, any other
  // count is read as date and time parts, with null for those left out.
  if (args.size() == 1) return unix_to_time(p, arg_at(args, 0), "6");
  return p.make(exp::TimestampFromParts, {{key::year, arg_at(args, 0)},
                                          {key::month, arg_at(args, 1)},
                                          {key::day, arg_at(args, 2)},
                                          {key::hour, arg_at(args, 3)},
                                          {key::min, arg_at(args, 4)},
                                          {key::sec, arg_at(args, 5)}});
}

// Serves both ENCODE and DECODE, which take no character set in DuckDB. Naming UTF-8 in the node
// keeps that meaning when the tree is used for another dialect.
Expr* build_with_utf8(Parser& p, const NodeClass* cls, Exprs& args) {
  return p.make(cls, {{key::this_, arg_at(args, 0)}, {key::charset, p.string_literal("utf-8")}});
}

// For functions with any number of arguments: the whole list goes under expressions instead of
// being spread over named positions.
Expr* build_expressions(Parser& p, const NodeClass* cls, Exprs& args) {
  return p.make(cls, {{key::expressions, args}});
}

// DATE_TRUNC(unit, x): the reference fails (not with a parse error) on a cast without a type.
Expr* build_date_trunc(Parser& p, const NodeClass* cls, Exprs& args) {
  Expr* value = arg_at(args, 1);
  // Only a cast whose target type is missing is refused; other values go on to date_trunc_to_time.
  if (value != nullptr && value->is(exp::Cast) && value->arg(key::to).node() == nullptr) {
    throw AttributeError("'NoneType' object has no attribute 'is_type'");
  }
  return date_trunc_to_time(p, cls, args);
}

Expr* build_formatted(Parser& p, const NodeClass* cls, Exprs& args) {
  return build_formatted_time(p, cls, args);
}

FunctionTable duckdb_functions(FunctionTable t) {
  // DuckDB's DATE_SUB(part, start, end) counts whole units between two dates and does not subtract
  // an interval, so the inherited builder must not claim the name.
  t.erase("DATE_SUB");
  t.erase("GLOB");
  // DuckDB's ANY_VALUE returns the first value that is not null, which the IgnoreNulls wrapper
  // makes explicit in the tree.
  add(t, "ANY_VALUE", [](Parser& p, const NodeClass*, Exprs& args) {
    return p.make(exp::IgnoreNulls, {{key::this_, from_arg_list(p.arena(), exp::AnyValue, args)}});
  });
  add(t, "ARRAY_PREPEND", build_array_prepend);
  add(t, "ARRAY_REVERSE_SORT", build_sort_array_desc);
  add(t, "ARRAY_INTERSECT", build_expressions, exp::ArrayIntersect);
  add(t, "ARRAY_SORT", build_from_arg_list, exp::SortArray);
  add(t, "BIT_AND", build_from_arg_list, exp::BitwiseAndAgg);
  add(t, "BIT_OR", build_from_arg_list, exp::BitwiseOrAgg);
  add(t, "BIT_XOR", build_from_arg_list, exp::BitwiseXorAgg);
  add(t, "CURRENT_LOCALTIMESTAMP", build_from_arg_list, exp::Localtimestamp);
  add(t, "DATEDIFF", build_date_diff);
  add(t, "DATE_DIFF", build_date_diff);
  add(t, "DATE_TRUNC", build_date_trunc);
  add(t, "DATETRUNC", build_date_trunc);
  add(t, "DECODE", build_with_utf8, exp::Decode);
  add(t, "EDITDIST3", build_from_arg_list, exp::Levenshtein);
  add(t, "ENCODE", build_with_utf8, exp::Encode);
  // EPOCH goes from a timestamp to a number, while EPOCH_MS just below goes from a number of
  // milliseconds to a timestamp, hence the opposite nodes.
  add(t, "EPOCH", build_from_arg_list, exp::TimeToUnix);
  add(t, "EPOCH_MS", [](Parser& p, const NodeClass*, Exprs& args) {
    return unix_to_time(p, arg_at(args, 0), "3");
  });
  add(t, "GENERATE_SERIES", build_generate_series<false>);
  add(t, "GET_CURRENT_TIME", build_from_arg_list, exp::CurrentTime);
  // DuckDB counts bits from the left, so index 0 is the most significant one: in the bit string
  // 100, bit 0 is 1.
  add(t, "GET_BIT", [](Parser& p, const NodeClass*, Exprs& args) {
    return p.make(exp::Getbit, {{key::this_, arg_at(args, 0)},
                                {key::expression, arg_at(args, 1)},
                                {key::zero_is_msb, true}});
  });
  add(t, "JARO_WINKLER_SIMILARITY", build_from_arg_list, exp::JarowinklerSimilarity);
  add(t, "JSON", build_from_arg_list, exp::ParseJSON);
  add(t, "JSON_ARRAY", build_expressions, exp::JSONArray);
  add(t, "JSON_EXTRACT_PATH", build_extract_json_with_path, exp::JSONExtract);
  add(t, "JSON_EXTRACT_STRING", build_extract_json_with_path, exp::JSONExtractScalar);
  // LIST is an aggregate over rows, unlike the LIST_ functions after it, which work on one list
  // value. LIST_VALUE builds a list from its arguments.
  add(t, "LIST", build_from_arg_list, exp::ArrayAgg);
  add(t, "LIST_DISTINCT", build_from_arg_list, exp::ArrayDistinct);
  add(t, "LIST_APPEND", build_from_arg_list, exp::ArrayAppend);
  add(t, "LIST_CONCAT", build_array_concat, exp::ArrayConcat);
  add(t, "LIST_CONTAINS", build_from_arg_list, exp::ArrayContains);
  add(t, "LIST_COSINE_DISTANCE", build_from_arg_list, exp::CosineDistance);
  add(t, "LIST_DISTANCE", build_from_arg_list, exp::EuclideanDistance);
  add(t, "LIST_FILTER", build_from_arg_list, exp::ArrayFilter);
  add(t, "LIST_HAS", build_from_arg_list, exp::ArrayContains);
  add(t, "LIST_HAS_ANY", build_from_arg_list, exp::ArrayOverlaps);
  add(t, "LIST_MAX", build_from_arg_list, exp::ArrayMax);
  add(t, "LIST_MIN", build_from_arg_list, exp::ArrayMin);
  add(t, "LIST_PREPEND", build_array_prepend);
  add(t, "LIST_REVERSE_SORT", build_sort_array_desc);
  add(t, "LIST_SORT", build_from_arg_list, exp::SortArray);
  add(t, "LIST_TRANSFORM", build_from_arg_list, exp::Transform);
  add(t, "LIST_VALUE", build_expressions, exp::Array);
  add(t, "MAKE_DATE", build_from_arg_list, exp::DateFromParts);
  add(t, "MAKE_TIME", build_from_arg_list, exp::TimeFromParts);
  add(t, "MAKE_TIMESTAMP", build_make_timestamp);
  add(t, "QUANTILE_CONT", build_from_arg_list, exp::PercentileCont);
  add(t, "QUANTILE_DISC", build_from_arg_list, exp::PercentileDisc);
  add(t, "RANGE", build_generate_series<true>);
  add(t, "REGEXP_EXTRACT", build_regexp_extract, exp::RegexpExtract);
  add(t, "REGEXP_EXTRACT_ALL", build_regexp_extract, exp::RegexpExtractAll);
  add(t, "REGEXP_MATCHES", build_from_arg_list, exp::RegexpLike);
  // DuckDB replaces only the first match unless the modifiers contain g, so the node is marked;
  // the modifiers themselves are kept as the fourth argument.
  add(t, "REGEXP_REPLACE", [](Parser& p, const NodeClass*, Exprs& args) {
    return p.make(exp::RegexpReplace, {{key::this_, arg_at(args, 0)},
                                       {key::expression, arg_at(args, 1)},
                                       {key::replacement, arg_at(args, 2)},
                                       {key::modifiers, arg_at(args, 3)},
                                       {key::single_replace, true}});
  });
  // The digest size is part of the function's name here but an argument of the shared SHA2 node.
  add(t, "SHA256", [](Parser& p, const NodeClass*, Exprs& args) {
    return p.make(exp::SHA2,
                  {{key::this_, arg_at(args, 0)}, {key::length, p.number_literal("256")}});
  });
  add(t, "STRFTIME", build_formatted, exp::TimeToStr);
  add(t, "STRING_SPLIT", build_from_arg_list, exp::Split);
  add(t, "STRING_SPLIT_REGEX", build_from_arg_list, exp::RegexpSplit);
  add(t, "STRING_TO_ARRAY", build_from_arg_list, exp::Split);
  add(t, "STRPTIME", build_formatted, exp::StrToTime);
  add(t, "STRUCT_PACK", build_from_arg_list, exp::Struct);
  add(t, "STR_SPLIT", build_from_arg_list, exp::Split);
  add(t, "STR_SPLIT_REGEX", build_from_arg_list, exp::RegexpSplit);
  add(t, "TODAY", build_from_arg_list, exp::CurrentDate);
  add(t, "TIME_BUCKET", build_from_arg_list, exp::DateBin);
  add(t, "TO_TIMESTAMP", build_from_arg_list, exp::UnixToTime);
  add(t, "UNNEST", build_from_arg_list, exp::Explode);
  add(t, "VERSION", build_from_arg_list, exp::CurrentVersion);
  // Bitwise XOR needs its function form because ^ means power in this dialect, as build_tables
  // arranges.
  add(t, "XOR", build_binary, exp::BitwiseXor);
  return t;
}

}  // namespace

void DuckDBParser::build_tables(ParserTables& t) {
  // The base tables are filled first, since the rest of this method removes, replaces and adds
  // entries.
  Parser::build_tables(t);
  t.map_keys_are_arbitrary_expressions = true;
  t.pivot_column_naming = "agg_name_if_aliased_or_multiple";

  t.no_paren_functions.set(TT::LOCALTIME, exp::Localtime);
  t.no_paren_functions.set(TT::LOCALTIMESTAMP, exp::Localtimestamp);
  t.no_paren_functions.set(TT::CURRENT_CATALOG, exp::CurrentCatalog);
  t.no_paren_functions.set(TT::SESSION_USER, exp::SessionUser);

  // The caret leaves the bitwise table here and joins the exponent table below, so 2 ^ 3 is read
  // as a power, 8, and not as an exclusive or, 1. Both edits belong together.
  t.bitwise.erase(TT::CARET);
  // These three operators compare two operands: && asks whether lists overlap, ^@ whether a string
  // starts with another, and ~ whether a pattern matches the whole string, so 'abc' ~ 'b' is
  // false.
  t.range_parsers.set(TT::DAMP, [](Parser& p, Expr* this_) {
    return Parser::binary_range_parser(p, exp::ArrayOverlaps, this_);
  });
  t.range_parsers.set(TT::CARET_AT, [](Parser& p, Expr* this_) {
    return Parser::binary_range_parser(p, exp::StartsWith, this_);
  });
  t.range_parsers.set(TT::TILDE, [](Parser& p, Expr* this_) {
    return Parser::binary_range_parser(p, exp::RegexpFullMatch, this_);
  });
  t.exponent.set(TT::CARET, exp::Pow);
  t.exponent.set(TT::DSTAR, exp::Pow);

  t.functions_with_aliased_args.insert("STRUCT_PACK");

  // Assigns a new table instead of adding to it, so just these two SHOW forms have a parser here.
  t.show_parsers = {
      {"TABLES", [](Parser& p) { return self(p).parse_show_duckdb("TABLES"); }},
      {"ALL TABLES", [](Parser& p) { return self(p).parse_show_duckdb("ALL TABLES"); }},
  };

  // The inherited table is moved in, edited and moved back, which avoids copying it.
  t.functions = duckdb_functions(std::move(t.functions));

  // Removing the special parser leaves DECODE to the builder registered above, which supplies the
  // character set.
  t.function_parsers.erase("DECODE");
  for (const char* name : {"GROUP_CONCAT", "LISTAGG", "STRINGAGG"}) {
    t.function_parsers[name] = [](Parser& p) { return p.parse_string_agg(); };
  }

  // Registered as a function without parentheses because MAP may be followed by a brace, as in MAP
  // {'a': 1}.
  t.no_paren_function_parsers["MAP"] = [](Parser& p) { return self(p).parse_map(); };
  // Not validated, as in the reference: a bare `@` parses.
  t.no_paren_function_parsers["@"] = [](Parser& p) -> Expr* {
    return p.make(exp::Abs, {{key::this_, p.parse_bitwise()}});
  };

  t.placeholder_parsers.set(TT::PARAMETER, [](Parser& p) -> Expr* {
    // Runs after the parameter sign: a number or a name must follow, as in $1 or $name. With
    // anything else nothing is consumed and null is returned.
    if (p.match_token(TT::NUMBER) || p.match_set(p.tables().id_var_tokens)) {
      return p.build(exp::Placeholder, {{key::this_, p.store(p.prev_token->text)}});
    }
    return nullptr;
  });

  // A bare DECIMAL means DECIMAL(18, 3) in DuckDB, so the defaults are written into the type.
  t.type_converters["DECIMAL"] = [](Parser& p, Expr* data_type) {
    return build_default_decimal_type(p, data_type, 18, 3);
  };
  // A length on TEXT has no effect in DuckDB, so TEXT(10) is reduced to TEXT.
  t.type_converters["TEXT"] = [](Parser&, Expr* data_type) {
    data_type->set(key::expressions, nullptr);
    return data_type;
  };

  t.statement_parsers.set(TT::ATTACH, [](Parser& p) { return self(p).parse_attach_detach(); });
  t.statement_parsers.set(TT::DETACH, [](Parser& p) { return self(p).parse_attach_detach(false); });
  t.statement_parsers.set(TT::FORCE, [](Parser& p) { return self(p).parse_force(); });
  t.statement_parsers.set(TT::INSTALL, [](Parser& p) { return self(p).parse_install(); });
  t.statement_parsers.set(TT::SHOW, [](Parser& p) { return p.parse_show(); });

  t.set_parsers["VARIABLE"] = [](Parser& p) { return p.parse_set_item_assignment("VARIABLE"); };
}

const ParserTables& DuckDBParser::class_tables() {
  return kept_tables<ParserTables, &DuckDBParser::build_tables>();
}

Expr* DuckDBParser::parse_function_properties() {
  // In CREATE MACRO f(x) AS TABLE SELECT ..., the word TABLE says that the macro returns rows. It
  // is recorded as a ReturnsProperty with is_table set, and the query after it is left unread.
  if (match_token(TT::TABLE)) {
    Expr* schema = make(exp::Schema, {{key::this_, var("TABLE")}});
    Expr* returns = make(exp::ReturnsProperty, {{key::this_, schema}, {key::is_table, true}});
    return make(exp::Properties, {{key::expressions, Exprs{returns}}});
  }
  return Parser::parse_function_properties();
}

Expr* DuckDBParser::parse_lambda(bool alias) {
  // Taken before LAMBDA is matched, so the rewind further down gives back the keyword as well as
  // the parameters.
  int64_t index = token_index;
  if (!match_text_seq("LAMBDA")) return Parser::parse_lambda(alias);

  Exprs expressions = parse_csv([&] { return parse_lambda_arg(); });
  if (!match_token(TT::COLON)) {
    retreat_to(index);
    return nullptr;
  }
  // The parameters are read before the body, because replace_lambda needs their names to tell
  // parameters from columns inside it. In LAMBDA x: x + y, x is a parameter and y stays a column.
  Expr* this_ = replace_lambda(parse_assignment(), expressions);
  // The colon mark keeps LAMBDA x: x + 1 distinct from the arrow form x -> x + 1, which the base
  // rule reads.
  return build(exp::Lambda,
               {{key::this_, this_}, {key::expressions, expressions}, {key::colon, true}});
}

bool DuckDBParser::select_may_start_expression() const {
  // `SELECT: ...` reads SELECT as a prefix alias.
  return Parser::select_may_start_expression() || next_token->token_type == TT::COLON;
}

Expr* DuckDBParser::parse_expression() {
  // Prefix aliases: `foo: 1`.
  if (next_token->token_type == TT::COLON) {
    Expr* alias = parse_id_var(true, &tables_->alias_tokens);
    match_token(TT::COLON);
    // Has to be taken right after the colon, since prev_comments follows the last token read and
    // would change once the expression is parsed.
    std::vector<std::string> comments = prev_comments();
    Expr* this_ = parse_assignment();
    if (this_ != nullptr) {
      // The comment of `alias: expr /* comment */` goes with the alias.
      for (std::string& c : this_->pop_comments()) comments.push_back(std::move(c));
    }
    return build(exp::Alias, {{key::this_, this_}, {key::alias, alias}}, &comments);
  }
  return Parser::parse_expression();
}

Expr* DuckDBParser::parse_table(bool schema, bool joins, const TokenSet* alias_tokens,
                                bool parse_bracket, bool is_db_reference, bool parse_partition,
                                bool /*consume_pipe*/) {
  // Prefix aliases: `FROM foo: bar`.
  Expr* alias = nullptr;
  // Collects the comments found around the colon and on the table until they can be moved to the
  // alias node.
  std::vector<std::string> comments;
  if (next_token->token_type == TT::COLON) {
    // The alias is read before the table exists, so it is held here and attached once the base
    // rule has returned. FROM foo: bar ends as table bar with alias foo.
    alias =
        parse_table_alias(alias_tokens != nullptr ? alias_tokens : &tables_->table_alias_tokens);
    match_token(TT::COLON);
    comments = prev_comments();
  }

  Expr* table = Parser::parse_table(schema, joins, alias_tokens, parse_bracket, is_db_reference,
                                    parse_partition);
  if (table != nullptr && alias != nullptr && alias->is(exp::TableAlias)) {
    // The comment of `alias: table /* comment */` goes with the alias.
    for (std::string& c : table->pop_comments()) comments.push_back(std::move(c));
    // The order in the text is kept: the alias's own comments first, then those after the colon,
    // then those of the table.
    std::vector<std::string> alias_comments = alias->pop_comments();
    for (std::string& c : comments) alias_comments.push_back(std::move(c));
    alias->set_comments(std::move(alias_comments));
    table->set(key::alias, alias);
  }
  return table;
}

Expr* DuckDBParser::parse_table_sample(bool as_modifier) {
  Expr* sample = Parser::parse_table_sample(as_modifier);
  // Fills in DuckDB's default only where the query names no method: a fixed number of rows, as in
  // 10 ROWS, is sampled with RESERVOIR, a percentage with SYSTEM.
  if (sample != nullptr && !sample->arg(key::method).truthy()) {
    sample->set(key::method, var(sample->arg(key::size).truthy() ? "RESERVOIR" : "SYSTEM"));
  }
  return sample;
}

Expr* DuckDBParser::parse_brackets(Expr* this_) {
  Expr* bracket = Parser::parse_brackets(this_);
  // Before 1.2, indexing a map gave a list.
  const auto& version = dialect().version;
  // Compares major before minor, so 0.10 and 1.1 count as older while 1.2 and 2.0 do not.
  bool before_1_2 = version[0] < 1 || (version[0] == 1 && version[1] < 2);
  if (before_1_2 && bracket != nullptr && bracket->is(exp::Bracket)) {
    bracket->set(key::returns_list_for_maps, true);
  }
  return bracket;
}

Expr* DuckDBParser::parse_map() {
  // The brace is only looked at, because parse_brackets must consume it. MAP {'a': 1} becomes
  // ToMap around the brace literal, while MAP(['a'], [1]) takes its first list as keys and its
  // second as values.
  if (match_token(TT::L_BRACE, false)) {
    return build(exp::ToMap, {{key::this_, parse_brackets()}});
  }
  Exprs args = parse_wrapped_csv([&] { return parse_assignment(); });
  return build(exp::Map, {{key::keys, arg_at(args, 0)}, {key::values, arg_at(args, 1)}});
}

// Struct members are read as field definitions, a name followed by a type, whatever the caller's
// flag says.
Expr* DuckDBParser::parse_struct_types(bool) { return parse_field_def(); }

std::vector<std::string> DuckDBParser::pivot_column_names(const Exprs& aggregations) {
  if (aggregations.size() == 1) return Parser::pivot_column_names(aggregations);
  // Unaliased aggregations take their SQL text in the reference, which the parser cannot render:
  // only aliases are used here.
  return Parser::pivot_column_names(aggregations);
}

Expr* DuckDBParser::parse_attach_detach(bool is_attach) {
  // An option is a name followed by a value, such as TYPE sqlite inside the parentheses.
  auto parse_attach_option = [&]() -> Expr* {
    Expr* option = parse_var(true);
    Expr* value = parse_field(true);
    return build(exp::AttachOption, {{key::this_, option}, {key::expression, value}});
  };

  // The word DATABASE is optional, so ATTACH 'f.db' and ATTACH DATABASE 'f.db' give the same tree.
  match_token(TT::DATABASE);
  // The flag selects the wording: ATTACH goes with IF NOT EXISTS, DETACH with IF EXISTS.
  bool exists = parse_exists(is_attach);
  Expr* this_ = parse_optional_alias(parse_primary_or_var(), true);

  Exprs expressions;
  // Looks ahead without consuming the parenthesis, as parse_wrapped_csv reads it itself. Without
  // one the option list stays empty.
  if (match_token(TT::L_PAREN, false)) expressions = parse_wrapped_csv(parse_attach_option);
  if (!is_attach) return build(exp::Detach, {{key::this_, this_}, {key::exists, exists}});
  return build(exp::Attach,
               {{key::this_, this_}, {key::exists, exists}, {key::expressions, expressions}});
}

Expr* DuckDBParser::parse_show_duckdb(std::string_view this_) {
  // The FROM part is optional: SHOW TABLES leaves it null, SHOW TABLES FROM db stores what follows
  // as a table node.
  Expr* from_ = match_token(TT::FROM) ? parse_table(true) : nullptr;
  return build(exp::Show, {{key::this_, store(this_)}, {key::from_, from_}});
}

// A failed match does not advance, so prev_token is still FORCE when the statement is handed over
// as a plain command.
Expr* DuckDBParser::parse_force() {
  // FORCE INSTALL, or FORCE CHECKPOINT which stays a command.
  if (!match_token(TT::INSTALL)) return parse_as_command(prev_token);
  return parse_install(true);
}

Expr* DuckDBParser::parse_install(bool force) {
  Expr* this_ = parse_id_var();
  // The source may be a bare name or a quoted string, as in INSTALL spatial FROM community;
  // without FROM it stays null.
  Expr* from_ = match_token(TT::FROM) ? parse_var_or_string() : nullptr;
  return build(exp::Install, {{key::this_, this_}, {key::from_, from_}, {key::force, force}});
}

Expr* DuckDBParser::parse_primary() {
  // Both tokens must be there, and after the match prev_token is the number: #2 becomes
  // PositionalColumn(2). A hash without a number is left to the base rule.
  if (match_pair(TT::HASH, TT::NUMBER)) {
    return make(exp::PositionalColumn, {{key::this_, number_literal(prev_token->text)}});
  }
  return Parser::parse_primary();
}

Expr* DuckDBParser::do_to_json_path(Expr* path) {
  // JSON pointers ('/a/0') and back-of-list indexes ('$[#-1]') are not JSON paths: kept as text.
  if (path != nullptr && path->is(exp::Literal)) {
    // Only literals are tested, by their text: '/a/0' and '$[#-1]' are returned unchanged, while
    // '$.a' goes on to the base conversion, as does a path that is not a literal.
    std::string_view text = path->name();
    if (text.starts_with("/") || text.find("[#") != std::string_view::npos) return path;
  }
  return Parser::do_to_json_path(path);
}

}  // namespace sqlkit
