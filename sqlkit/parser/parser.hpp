#pragma once
// The SQL parser: recursive descent with precedence climbing over a token list, shaped like
// sqlglot's Parser so that dialect parsers map onto it one to one. A dialect parser derives from
// Parser, overrides `_parse_*` methods and builds its ParserTables over its parent's
// (see `class_tables()`). Tables are built once and only read; a Parser instance holds the state
// of one parse at a time, so parses on many threads each use their own Parser.
#include <array>
#include <bitset>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "sqlkit/dialect_settings/settings.hpp"
#include "sqlkit/parser/errors.hpp"
#include "sqlkit/parser/token_set.hpp"
#include "sqlkit/tokens/text_table.hpp"
#include "sqlkit/tokens/token.hpp"
#include "sqlkit/tokens/tokenizer.hpp"
#include "sqlkit/tree/expr.hpp"
#include "sqlkit/tree/stack_room.hpp"

namespace sqlkit {

class TokenStream;

class Parser;
using Exprs = std::vector<Expr*>;

// What some rules yield: one node or a list of nodes (the reference's `Expr | list[Expr]`).
struct Parsed {
  Parsed() = default;
  Parsed(Expr* one) : node(one) {}  // NOLINT(google-explicit-constructor)
  Parsed(Exprs many) : list(std::move(many)), is_list(true) {}  // NOLINT
  Expr* node = nullptr;
  Exprs list;
  bool is_list = false;
  bool empty() const { return is_list ? list.empty() : node == nullptr; }
  // The nodes, a single node as a list of one.
  Exprs nodes() const { return is_list ? list : (node ? Exprs{node} : Exprs{}); }
};

// A QUERY_MODIFIER_PARSERS result: the argument to set and what to set it to.
struct QueryModifier {
  ArgKey key;
  Parsed value;
};

// Keyword arguments some property rules take (the reference passes them as **kwargs).
struct PropertyArgs {
  std::optional<bool> default_;
  std::optional<bool> no;
  std::optional<bool> dual;
  std::optional<bool> before;
  std::optional<bool> after;
  std::optional<std::string> local;  // "LOCAL" or "NOT LOCAL"
  std::optional<bool> minimum;
  std::optional<bool> maximum;
  std::optional<bool> not_;
};

// The edge of a window frame: a keyword ("UNBOUNDED", "CURRENT ROW") or an expression, and a side.
struct WindowSpecEdge {
  std::optional<std::string> text;
  Expr* node = nullptr;
  std::optional<std::string> side;
};

// A value that is a text or a node (or neither), as some rules return `str | Expr | None`.
struct TextOrNode {
  std::optional<std::string> text;
  Expr* node = nullptr;
  explicit operator bool() const { return text.has_value() || node != nullptr; }
};

struct JoinParts {
  const Token* method = nullptr;
  const Token* side = nullptr;
  const Token* kind = nullptr;
};

struct Projections {
  Exprs expressions;
  Exprs exclude;
};

struct GrantRevokeParts {
  Exprs privileges;
  std::optional<std::string> kind;
  Expr* securable = nullptr;
};

// Table entry types. Entries are plain function pointers (captureless lambdas calling members),
// so that tables can be copied and edited by subclasses and shared by all threads.
using ParserRule = Expr* (*)(Parser&);
using ParsedRule = Parsed (*)(Parser&);
using TokenRule = Expr* (*)(Parser&, const Token&);
using RangeRule = Expr* (*)(Parser&, Expr* this_);
using ColumnOperator = Expr* (*)(Parser&, Expr* this_, Expr* field);
using LambdaRule = Expr* (*)(Parser&, Exprs& expressions);
using PropertyRule = Parsed (*)(Parser&, const PropertyArgs& kwargs);
using ModifierRule = QueryModifier (*)(Parser&);
using TypeLiteralRule = Expr* (*)(Parser&, Expr* this_, Expr* data_type);
using TypeConverter = Expr* (*)(Parser&, Expr* data_type);
using QueryRule = Expr* (*)(Parser&, Expr* query);

// A FUNCTIONS entry: a builder from the parsed arguments. `cls` is passed to the builder, so one
// builder (from_arg_list) serves every function class.
struct FunctionBuilder {
  Expr* (*build)(Parser&, const NodeClass* cls, Exprs& args) = nullptr;
  const NodeClass* cls = nullptr;
  explicit operator bool() const { return build != nullptr; }
};

using FunctionTable = TextTable<FunctionBuilder>;
// Option keyword -> the keyword sequences that may follow it (none: the keyword alone).
using Options = TextTable<std::vector<std::vector<std::string>>>;

// The reference's Parser class attributes, one member each (snake_case). A class builds its
// parent's tables and edits them, once, in its `class_tables()`.
struct ParserTables {
  // --- rule tables
  FunctionTable functions;
  TokenMap<const NodeClass*> no_paren_functions;
  TokenMap<ParserRule> statement_parsers;
  TokenMap<ParserRule> unary_parsers;
  TokenMap<TokenRule> string_parsers;
  TokenMap<TokenRule> numeric_parsers;
  TokenMap<TokenRule> primary_parsers;
  TokenMap<ParserRule> placeholder_parsers;
  TokenMap<RangeRule> range_parsers;
  TokenMap<ColumnOperator> column_operators;
  TokenSet cast_column_operators;
  TokenMap<LambdaRule> lambdas;
  TokenMap<ModifierRule> query_modifier_parsers;
  TokenSet query_modifier_tokens;
  std::unordered_map<const NodeClass*, ParserRule> expression_parsers;
  TextTable<PropertyRule> property_parsers;
  TextTable<ParserRule> constraint_parsers;
  TextTable<ParsedRule> alter_parsers;
  TextTable<ParserRule> alter_alter_parsers;
  TextTable<ParserRule> no_paren_function_parsers;
  TextTable<ParserRule> function_parsers;
  TextTable<ParserRule> set_parsers;
  TextTable<ParserRule> show_parsers;
  TextTable<ParserRule> analyze_expression_parsers;
  TextTable<QueryRule> pipe_syntax_transform_parsers;
  TextTable<TypeLiteralRule> type_literal_parsers;  // by data type name ("JSON")
  TextTable<TypeConverter> type_converters;         // by data type name

  // --- operator tables
  TokenMap<const NodeClass*> conjunction;
  TokenMap<const NodeClass*> assignment;
  TokenMap<const NodeClass*> disjunction;
  TokenMap<const NodeClass*> equality;
  TokenMap<const NodeClass*> comparison;
  TokenMap<const NodeClass*> bitwise;
  TokenMap<const NodeClass*> term;
  TokenMap<const NodeClass*> factor;
  TokenMap<const NodeClass*> exponent;
  TokenMap<const NodeClass*> subquery_predicates;
  TokenMap<TokenType> signed_to_unsigned_type_token;
  TextTable<const NodeClass*> array_constructors;
  TextTable<const NodeClass*> odbc_datetime_literals;  // lower-case keys ("d", "t", "ts")

  // --- token sets
  TokenSet struct_type_tokens;
  TokenSet nested_type_tokens;
  TokenSet enum_type_tokens;
  TokenSet aggregate_type_tokens;
  TokenSet type_tokens;
  TokenSet subquery_tokens;
  TokenSet reserved_tokens;
  TokenSet db_creatables;
  TokenSet creatables;
  TokenSet trigger_events;
  TokenSet alterables;
  TokenSet id_var_tokens;
  TokenSet table_alias_tokens;
  TokenSet alias_tokens;
  TokenSet colon_placeholder_tokens;
  TokenSet comment_table_alias_tokens;
  TokenSet update_alias_tokens;
  TokenSet identifier_tokens;
  TokenSet brackets;
  TokenSet column_postfix_tokens;
  TokenSet table_postfix_tokens;
  TokenSet func_tokens;
  TokenSet times;
  TokenSet timestamps;
  TokenSet set_operations;
  TokenSet join_methods;
  TokenSet join_sides;
  TokenSet join_kinds;
  TokenSet table_terminators;
  TokenSet lambda_arg_terminators;
  TokenSet invalid_func_name_tokens;
  TokenSet ddl_select_tokens;
  TokenSet pre_volatile_tokens;
  TokenSet optype_follow_tokens;
  TokenSet table_index_hint_tokens;
  TokenSet window_alias_tokens;
  TokenSet window_before_paren_tokens;
  TokenSet json_key_value_separator_tokens;
  TokenSet fetch_tokens;
  TokenSet add_constraint_tokens;
  TokenSet distinct_tokens;
  TokenSet unnest_offset_alias_tokens;
  TokenSet select_start_tokens;
  TokenSet privilege_follow_tokens;
  TokenSet ambiguous_alias_tokens;

  // --- keyword sets and options
  TextSet join_hints;
  TextSet trim_types;
  TextSet functions_with_aliased_args;
  TextSet schema_unnamed_constraints;
  TextSet transaction_kind;
  TextSet insert_alternatives;
  TextSet clone_keywords;
  TextSet historical_data_prefix;
  TextSet historical_data_kind;
  TextSet opclass_follow_keywords;
  TextSet view_attributes;
  TextSet window_sides;
  TextSet copy_into_varlen_options;
  TextSet is_json_predicate_kind;
  TextSet on_condition_tokens;
  TextSet describe_styles;
  TextSet set_assignment_delimiters;
  TextSet analyze_styles;
  TextSet partition_keywords;
  TextSet operation_modifiers;
  TextSet recursive_cte_search_kind;
  TextSet security_property_keywords;
  std::vector<ArgKey> set_op_modifiers;
  std::vector<const NodeClass*> key_value_definitions;
  std::vector<const NodeClass*> modifiables;
  Options transaction_characteristics;
  Options conflict_actions;
  Options trigger_timing;
  Options trigger_deferrable;
  Options create_sequence;
  Options isolated_loading_options;
  Options usables;
  Options cast_actions;
  Options schema_binding_options;
  Options procedure_options;
  Options execute_as_options;
  Options key_constraint_options;
  Options window_exclude_options;

  // --- class flags
  bool typed_lambda_args = false;
  bool strict_cast = true;
  bool prefixed_pivot_columns = false;
  bool identify_pivot_strings = false;
  std::string pivot_column_naming = "agg_name_if_aliased";
  bool log_defaults_to_ln = false;
  bool tablesample_csv = false;
  std::optional<std::string> default_sampling_method;
  bool set_requires_assignment_delimiter = true;
  bool trim_pattern_first = false;
  bool string_aliases = false;
  bool modifiers_attached_to_set_op = true;
  bool no_paren_if_commands = true;
  bool json_arrows_require_json_type = false;
  bool colon_is_variant_extract = false;
  bool values_followed_by_paren = true;
  bool supports_implicit_unnest = false;
  bool interval_spans = true;
  bool supports_partition_selection = false;
  bool wrapped_transform_column_constraint = true;
  bool optional_alias_token_cte = true;
  bool alter_rename_requires_column = true;
  bool alter_table_partitions = false;
  bool joins_have_equal_precedence = false;
  bool zone_aware_timestamp_constructor = false;
  bool map_keys_are_arbitrary_expressions = false;
  bool json_extract_requires_json_expression = false;
  bool add_join_on_true = false;
  bool supports_omitted_interval_span_unit = false;
};

template <typename T>
struct MemberClass;
template <typename C, typename R>
struct MemberClass<R (C::*)()> {
  using type = C;
};

// Turns a member of a Parser subclass into a table entry: `rule<&MySQLParser::parse_show>()`.
template <auto Method>
ParserRule rule() {
  return [](Parser& p) -> Expr* {
    using Class = typename MemberClass<decltype(Method)>::type;
    return (static_cast<Class&>(p).*Method)();
  };
}

// Parser::upper() of a text, as a key to search the tables with: texts of up to 32 ASCII bytes
// (nearly every keyword and name) are upper-cased into the key itself, with no std::string.
class UpperKey {
 public:
  explicit UpperKey(std::string_view text);
  UpperKey(const UpperKey&) = delete;
  UpperKey& operator=(const UpperKey&) = delete;
  std::string_view view() const { return view_; }

 private:
  char buffer_[32];
  std::string long_;
  std::string_view view_;
};

// The statements of one parse and the arena that owns their nodes. A statement is null for an
// empty statement (";;").
struct ParseResult {
  std::shared_ptr<Arena> arena;
  std::vector<Expr*> statements;
  // Of a script's parse, for each statement: how many diagnostic lines the parse had logged once
  // it was read, so that a caller can tell which lines a statement logged.
  std::vector<size_t> log_ends;
  // Of a script's parse, for each statement: the offset in the text of its first token, -1 for
  // a statement of no token.
  std::vector<int64_t> statement_starts;
};

class Parser {
 public:
  explicit Parser(const DialectSettings& dialect, ErrorLevel error_level = ErrorLevel::IMMEDIATE,
                  int error_message_context = kErrorMessageContextDefault, int max_errors = 3,
                  const Tokenizer* tokenizer = nullptr, int max_nodes = -1);
  virtual ~Parser() = default;
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  static const ParserTables& class_tables();
  // Builds this class's tables into default ones: its parent's, then its own edits. Each class
  // builds its tables from scratch this way, so that a dialect does not make its ancestors'.
  static void build_tables(ParserTables& t);
  // The base grammar's column operators, for a dialect that goes back to them.
  static TokenMap<ColumnOperator> base_column_operators();
  // A dialect parser overrides this to return its class's tables. Rules read tables_, the
  // result cached at the start of each parse.
  virtual const ParserTables& tables() const { return class_tables(); }

  // One tree per statement of `raw_tokens`: the tokens of `sql`, or a run of them. The tokens
  // are read where they are, never copied.
  ParseResult parse(std::span<const Token> raw_tokens, std::string_view sql);
  // The same, reading the tokens of `sql` from `stream` a statement at a time: a statement's
  // tokens are freed once its tree is built, so a long script never holds all of its tokens.
  ParseResult parse(TokenStream& stream, std::string_view sql);
  // Parses the tokens into one of `expression_types`, trying each in turn.
  ParseResult parse_into(std::span<const NodeClass* const> expression_types,
                         const std::vector<Token>& raw_tokens, std::string_view sql = {});
  ParseResult parse_into(const NodeClass* expression_type, const std::vector<Token>& raw_tokens,
                         std::string_view sql = {});

 private:
  ParseResult parse_into_any(std::span<const NodeClass* const> expression_types,
                             const std::vector<Token>& raw_tokens, std::string_view sql,
                             bool as_list);

 public:
  void reset();

  // Lines the parse logged: warnings such as the fall-back to Command, and at WARN every error
  // message (one entry per line of it).
  const std::vector<std::string>& diagnostics() const { return diagnostics_; }
  void clear_diagnostics() { diagnostics_.clear(); }

  const std::vector<ParseError>& errors() const { return errors_; }
  ErrorLevel error_level() const { return error_level_; }
  // The level of the parses to come, so that one parser serves calls at any level.
  void set_error_level(ErrorLevel level) { error_level_ = level; }
  void set_error_logging(ErrorLogging logging) { error_logging_ = logging; }
  const DialectSettings& dialect() const { return *dialect_; }
  const Tokenizer& tokenizer() const;
  Arena& arena() const { return *arena_; }

  // Records an error at `token` (or the current token); raises it at IMMEDIATE.
  void raise_error(std::string_view message, const Token* token = nullptr);
  // Checks the node's required arguments (and for functions the argument count).
  Expr* validate_expression(Expr* expression, const Exprs* args = nullptr);
  // Logs or raises the errors found so far, depending on the error level.
  void check_errors();
  // Finishes a new node: position from `token`, comments (given ones, else the pending ones of
  // the previous token), then validation.
  Expr* expression(Expr* instance, const Token* token = nullptr,
                   const std::vector<std::string>* comments = nullptr);
  // A new node of `cls` with `args` in order (nothing validated: see expression()).
  Expr* make(const NodeClass* cls, std::initializer_list<InitArg> args = {}) {
    return arena_->make(cls, args);
  }
  // make() then expression(): the reference's `self.expression(exp.X(...))`.
  Expr* build(const NodeClass* cls, std::initializer_list<InitArg> args = {},
              const std::vector<std::string>* comments = nullptr) {
    return expression(arena_->make(cls, args), nullptr, comments);
  }
  Expr* build_cast(bool strict, std::initializer_list<InitArg> args);
  // The reference's exp.var / exp.to_identifier / Literal helpers in this parse's arena.
  Expr* var(std::string_view name);
  Expr* identifier(std::string_view name, std::optional<bool> quoted = std::nullopt);
  Expr* string_literal(std::string_view text);
  Expr* number_literal(std::string_view text);
  // The dialect's JSON path of a path argument, for FUNCTIONS builders.
  Expr* to_json_path(Expr* path) { return do_to_json_path(path); }
  // The text in this parse's arena (texts of nodes must outlive temporaries).
  std::string_view store(std::string_view text) { return arena_->store(text); }

  // --- the token cursor
  const Token* curr_token = nullptr;
  const Token* next_token = nullptr;
  const Token* prev_token = nullptr;
  int64_t token_index = 0;

  // The rules are public, as the reference's methods are, so that table entries written
  // anywhere (a grammar's lambdas over a Parser&) can call them.
  using ParseMethod = std::function<Expr*()>;
  using StatementMethod = Expr* (*)(Parser&);

  // ===== core.cpp: cursor, batch loop, errors, statement dispatch, Command fallback =====
  virtual std::vector<Expr*> parse_batch(StatementMethod parse_method,
                                         std::span<const Token> raw_tokens, std::string_view sql);
  virtual std::vector<Expr*> parse_batch_statements(StatementMethod parse_method,
                                                    bool sep_first_statement = true);
  // The cursor primitives run for nearly every token, so they are inline; a move to the first
  // token or past the last one takes _advance_edge().
  void advance_cursor(int64_t times = 1) {
    ++work_;
    int64_t index = token_index + times;
    token_index = index;
    if (index <= 0 || index >= tokens_size) return _advance_edge();
    const Token* tokens = token_list.data();
    curr_token = &tokens[index];
    next_token = index + 1 < tokens_size ? &tokens[index + 1] : sentinel_;
    prev_token = &tokens[index - 1];
    prev_comments_ = &prev_token->comments;
  }
  void advance_chunk();
  // Notes where a statement of the script began, and what the parse had logged once it ended.
  void end_top_statement(int64_t start);
  void retreat_to(int64_t index) {
    if (index != token_index) advance_cursor(index - token_index);
  }
  void add_comments(Expr* expression) {
    if (expression != nullptr && !prev_comments_->empty()) {
      expression->add_comments(*prev_comments_);
      clear_prev_comments();
    }
  }
  bool match_token(TokenType token_type, bool advance = true, Expr* expression = nullptr) {
    if (curr_token->token_type != token_type) return false;
    if (advance) advance_cursor();
    add_comments(expression);
    return true;
  }
  bool match_set(const TokenSet& types, bool advance = true) {
    if (!types.contains(curr_token->token_type)) return false;
    if (advance) advance_cursor();
    return true;
  }
  template <typename V>
  bool match_set(const TokenMap<V>& table, bool advance = true) {
    return match_set(table.keys(), advance);
  }
  bool match_pair(TokenType token_type_a, TokenType token_type_b, bool advance = true) {
    if (curr_token->token_type != token_type_a || next_token->token_type != token_type_b)
      return false;
    if (advance) advance_cursor(2);
    return true;
  }
  bool match_texts(std::initializer_list<std::string_view> texts, bool advance = true);
  template <typename C>
  bool match_texts(const C& texts, bool advance = true) {
    if (texts.empty() || curr_token->token_type == TokenType::STRING || !present(curr_token))
      return false;
    if (!texts.contains(UpperKey(curr_token->text).view())) return false;
    if (advance) advance_cursor();
    return true;
  }
  bool match_text_seq(std::initializer_list<std::string_view> texts, bool advance = true) {
    // Nearly every call fails on the first letter, which is checked here for ASCII.
    const std::string& text = curr_token->text;
    std::string_view first = texts.size() > 0 ? *texts.begin() : std::string_view();
    if (!text.empty() && !first.empty()) {
      char c = text[0];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (static_cast<unsigned char>(c) < 0x80 && c != first[0]) return false;
    }
    return _match_text_seq_words(texts, advance);
  }
  bool match_text_seq(std::string_view text, bool advance = true) {
    return match_text_seq({text}, advance);
  }
  bool is_connected() const;
  std::string find_sql(const Token* start, const Token* end) const;
  const Token* advance_any(bool ignore_reserved = false);
  void match_l_paren(Expr* expression = nullptr);
  void match_r_paren(Expr* expression = nullptr);
  // Runs `parse_method` at IMMEDIATE; on a ParseError (or an empty result) moves back.
  template <typename F>
  auto try_parse(F&& parse_method, bool retreat = false) -> decltype(parse_method());
  template <typename F>
  Exprs parse_csv(F&& parse_method, TokenType sep = TokenType::COMMA);
  template <typename F>
  Exprs parse_wrapped_csv(F&& parse_method, TokenType sep = TokenType::COMMA,
                          bool optional = false) {
    return parse_wrapped([&] { return parse_csv(parse_method, sep); }, optional);
  }
  template <typename F>
  auto parse_wrapped(F&& parse_method, bool optional = false) -> decltype(parse_method());
  ParserRule find_parser(const TextTable<ParserRule>& parsers);
  void warn_unsupported();
  Expr* identifier_expression(const Token* token = nullptr,
                              std::optional<bool> quoted = std::nullopt);
  virtual Expr* parse_statement();
  // Whether the expression rules may take the SELECT at curr_token; where they cannot, a statement
  // at SELECT goes straight to the query rules. A parser whose own rules act there says so.
  virtual bool select_may_start_expression() const;
  virtual Expr* parse_command();
  virtual Expr* parse_as_command(const Token* start);
  virtual Expr* parse_condition();
  virtual Expr* parse_block();
  virtual Expr* parse_whileblock();
  virtual Expr* parse_var_from_options(const Options& options, bool raise_unmatched = true);
  virtual Expr* parse_heredoc();
  // Parses `sql` on its own into `into` with this parser's class and arena, keeping the state of
  // the parse under way (the reference parses such texts with a fresh parser of its dialect).
  Expr* parse_nested(const NodeClass* into, std::string_view sql, ErrorLevel error_level);

  // ===== expressions.cpp: precedence chain, unary, atoms, columns, column ops, brackets, dot
  // paths, json paths, literals, placeholders, parameters, intervals, lambdas, CASE/IF =====
  virtual Expr* parse_expression();
  virtual Expr* parse_assignment();
  virtual Expr* parse_disjunction();
  virtual Expr* parse_conjunction();
  virtual Expr* parse_equality();
  virtual Expr* parse_comparison();
  virtual Expr* parse_range_predicate(Expr* this_ = nullptr);
  virtual Expr* negate_range(Expr* this_ = nullptr);
  virtual Expr* parse_is(Expr* this_);
  virtual Expr* parse_in(Expr* this_, bool alias = false);
  virtual Expr* parse_between(Expr* this_);
  virtual Expr* parse_escape(Expr* this_);
  virtual Expr* parse_interval_span(Expr* this_);
  virtual Expr* parse_interval_expr(bool require_interval = true);
  virtual Expr* parse_bitwise();
  virtual Expr* parse_term();
  virtual Expr* parse_factor();
  virtual Expr* parse_exponent();
  virtual Expr* parse_unary();
  virtual Expr* parse_type(bool parse_interval = true, bool fallback_to_identifier = false);
  virtual Expr* parse_at_time_zone(Expr* this_);
  virtual Expr* parse_atom();
  virtual Expr* parse_column();
  virtual Expr* parse_column_parts_fast();
  bool parse_fast_name_parts(Exprs& parts, std::vector<std::string>& all_comments, bool column);
  virtual Expr* parse_column_reference();
  virtual std::pair<Expr*, Exprs> build_json_extract(Expr* this_, Exprs path_parts,
                                                     std::optional<bool> escape);
  virtual Expr* parse_colon_as_variant_extract(Expr* this_);
  virtual Expr* parse_dcolon();
  virtual Expr* parse_column_ops(Expr* this_);
  virtual Expr* parse_paren();
  virtual Expr* parse_primary();
  virtual Expr* parse_field(bool any_token = false, const TokenSet* tokens = nullptr,
                            bool anonymous_func = false);
  virtual Expr* parse_introducer(const Token& token);
  virtual Expr* parse_session_parameter();
  virtual Expr* parse_lambda_arg();
  virtual Expr* parse_lambda(bool alias = false);
  virtual Expr* replace_lambda(Expr* node, const Exprs& expressions);
  virtual Expr* parse_bracket_key_value(bool is_map = false);
  virtual Expr* parse_odbc_datetime_literal();
  virtual Expr* parse_brackets(Expr* this_ = nullptr);
  virtual Expr* parse_slice(Expr* this_);
  virtual Expr* parse_case();
  virtual Expr* parse_if();
  virtual Expr* parse_next_value_for();
  virtual Expr* parse_comprehension(Expr* this_);
  virtual Expr* parse_operator(Expr* this_);
  virtual Expr* parse_optional_alias(Expr* this_, bool explicit_ = false);
  virtual Expr* parse_id_var(bool any_token = true, const TokenSet* tokens = nullptr);
  virtual Expr* parse_string();
  virtual Expr* parse_string_as_identifier();
  virtual Expr* parse_number();
  virtual Expr* parse_identifier();
  virtual Expr* parse_var(bool any_token = false, const TokenSet* tokens = nullptr,
                          bool upper = false);
  virtual Expr* parse_var_or_string(bool upper = false);
  virtual Expr* parse_primary_or_var();
  virtual Expr* parse_null();
  virtual Expr* parse_boolean();
  virtual Expr* parse_star();
  virtual Expr* parse_parameter();
  virtual Expr* parse_placeholder();
  virtual Exprs parse_star_op(std::initializer_list<std::string_view> keywords);
  virtual Expr* parse_star_ops();
  virtual Exprs parse_expressions();
  virtual Expr* parse_select_or_expression(bool alias = false);
  virtual Exprs parse_wrapped_id_vars(bool optional = false);
  virtual Exprs kv_to_prop_eq(const Exprs& expressions, bool parse_map = false);
  virtual Expr* to_prop_eq(Expr* expression, int index);
  // The dialect's JSON path parse of a path literal (the reference's Dialect.to_json_path).
  virtual Expr* do_to_json_path(Expr* path);

  // ===== types.cpp: data types =====
  virtual Expr* parse_types(bool check_func = false, bool schema = false,
                            bool allow_identifiers = true, bool with_collation = false);
  virtual Expr* parse_type_size();
  virtual Expr* parse_user_defined_type(Expr* identifier);
  virtual Expr* parse_json_type_arg();
  virtual Exprs parse_vector_expressions(Exprs expressions);
  virtual Expr* parse_struct_types(bool type_required = false);
  // exp.DataType.from_str: a data type from its SQL text in this dialect.
  virtual Expr* data_type_from_str(std::string_view text, bool udt = false);

  // ===== functions.cpp: calls, FUNCTIONS builders, FUNCTION_PARSERS, windows =====
  virtual Expr* parse_function(const FunctionTable* functions = nullptr, bool anonymous = false,
                               bool optional_parens = true, bool any_token = false);
  virtual Exprs parse_function_args(bool alias = false);
  virtual Expr* parse_function_call(const FunctionTable* functions = nullptr,
                                    bool anonymous = false, bool optional_parens = true,
                                    bool any_token = false);
  virtual Expr* parse_function_properties();
  virtual Expr* parse_user_defined_function_expression();
  virtual Expr* parse_function_parameter();
  virtual Expr* parse_user_defined_function(std::optional<TokenType> kind = std::nullopt);
  virtual Expr* parse_macro_overloads(Expr* this_, Expr* first_body, bool first_is_table = false);
  virtual Expr* parse_extract();
  virtual Expr* parse_gap_fill();
  virtual Expr* parse_char();
  virtual Expr* parse_charset_name();
  virtual Expr* parse_cast(bool strict, std::optional<bool> safe = std::nullopt);
  virtual Expr* parse_string_agg();
  virtual Expr* parse_convert(bool strict, std::optional<bool> safe = std::nullopt);
  virtual Expr* parse_xml_element();
  virtual Expr* parse_xml_table();
  virtual Exprs parse_xml_namespace();
  virtual Expr* parse_decode();
  virtual Expr* parse_json_key_value();
  virtual Expr* parse_format_json(Expr* this_);
  virtual Expr* parse_on_condition();
  virtual TextOrNode parse_on_handling(std::string_view on,
                                       std::initializer_list<std::string_view> values);
  virtual Expr* parse_json_object(bool agg = false);
  virtual Expr* parse_json_column_def();
  virtual Expr* parse_json_schema();
  virtual Expr* parse_json_table();
  virtual Expr* parse_json_value();
  virtual Expr* parse_match_against();
  virtual Expr* parse_open_json();
  virtual Expr* parse_position(bool haystack_first = false);
  virtual Expr* parse_join_hint(std::string_view func_name);
  virtual Expr* parse_substring();
  virtual Expr* parse_trim();
  virtual Expr* parse_normalize();
  virtual Expr* parse_ceil_floor(const NodeClass* expr_type);
  virtual Expr* parse_overlay();
  virtual Expr* parse_max_min_by(const NodeClass* expr_type);
  virtual Expr* parse_group_concat();
  virtual Expr* parse_initcap();
  virtual Exprs parse_window_clause();
  virtual Expr* parse_named_window();
  virtual Expr* parse_respect_or_ignore_nulls(Expr* this_);
  virtual Expr* parse_having_max(Expr* this_);
  virtual Expr* parse_window(Expr* this_, bool alias = false);
  virtual std::pair<Exprs, Expr*> parse_partition_and_order();
  virtual WindowSpecEdge parse_window_spec();

  // ===== select.cpp: queries, FROM, joins, table parts, modifiers (pipe_syntax.cpp: |>) =====
  virtual Expr* parse_select(bool nested = false, bool table = false,
                             bool parse_subquery_alias = true, bool parse_set_operation = true,
                             bool consume_pipe = true, Expr* from_ = nullptr);
  virtual Expr* parse_select_query(bool nested = false, bool table = false,
                                   bool parse_subquery_alias = true,
                                   bool parse_set_operation = true);
  virtual Projections parse_projections();
  virtual Expr* parse_wrapped_select(bool table = false);
  virtual Expr* parse_recursive_with_search();
  virtual Expr* parse_with(bool skip_with_token = false);
  virtual Expr* parse_cte();
  virtual Expr* parse_table_alias(const TokenSet* alias_tokens = nullptr);
  virtual Expr* parse_subquery(Expr* this_, bool parse_alias = true);
  virtual Expr* implicit_unnests_to_explicit(Expr* this_);
  virtual Expr* parse_query_modifiers(Expr* this_);
  virtual Expr* parse_hint_fallback_to_string();
  virtual Expr* parse_hint_function_call();
  virtual Expr* parse_hint_body();
  virtual Expr* parse_hint();
  virtual Expr* parse_into_clause();
  virtual Expr* parse_from(bool joins = false, bool skip_from_token = false,
                           bool consume_pipe = false);
  virtual Expr* parse_match_recognize_measure();
  virtual Expr* parse_match_recognize();
  virtual Expr* parse_lateral();
  virtual Expr* parse_stream();
  virtual JoinParts parse_join_parts();
  virtual Exprs parse_using_identifiers();
  virtual Expr* parse_join(bool skip_join_token = false, bool parse_bracket = false,
                           const TokenSet* alias_tokens = nullptr);
  virtual Exprs parse_joins(const TokenSet* alias_tokens = nullptr);
  virtual Expr* parse_opclass();
  virtual Expr* parse_index_params();
  virtual Expr* parse_index(Expr* index = nullptr, bool anonymous = false);
  virtual Exprs parse_table_hints();
  virtual Expr* parse_table_part(bool schema = false);
  virtual Expr* parse_table_parts_fast();
  virtual Expr* parse_table_parts(bool schema = false, bool is_db_reference = false,
                                  bool wildcard = false, bool fast = false);
  virtual Expr* parse_table(bool schema = false, bool joins = false,
                            const TokenSet* alias_tokens = nullptr, bool parse_bracket = false,
                            bool is_db_reference = false, bool parse_partition = false,
                            bool consume_pipe = false);
  virtual Expr* parse_version();
  virtual Expr* parse_historical_data();
  virtual Expr* parse_changes();
  virtual Expr* parse_unnest(bool with_alias = true);
  virtual Expr* parse_derived_table_values();
  virtual Expr* parse_value(bool values = true);
  virtual Expr* parse_table_sample(bool as_modifier = false);
  virtual Exprs parse_pivots();
  virtual Expr* parse_unpivot_columns();
  virtual Expr* parse_simplified_pivot(std::optional<bool> is_unpivot = std::nullopt);
  virtual Expr* parse_pivot_in();
  virtual Expr* parse_pivot_aggregation();
  virtual Expr* parse_pivot();
  virtual std::vector<std::string> pivot_column_names(const Exprs& aggregations);
  // The name a pivot value gives its output columns: its alias or name. A grammar that sets
  // identify_pivot_strings renders the value's SQL here instead (the parser does not generate).
  virtual std::string pivot_field_name(Expr* field);
  virtual Expr* parse_prewhere(bool skip_where_token = false);
  virtual Expr* parse_where(bool skip_where_token = false);
  virtual Expr* parse_group(bool skip_group_by_token = false);
  virtual Expr* parse_cube_or_rollup(bool with_prefix = false);
  virtual Expr* parse_grouping_sets();
  virtual Expr* parse_grouping_set();
  virtual Expr* parse_having(bool skip_having_token = false);
  virtual Expr* parse_qualify();
  virtual Expr* parse_connect_with_prior();
  virtual Expr* parse_connect(bool skip_start_token = false);
  virtual Expr* parse_name_as_expression();
  virtual Exprs parse_interpolate();
  virtual Expr* parse_order(Expr* this_ = nullptr, bool skip_order_token = false);
  virtual Expr* parse_sort(const NodeClass* exp_class, TokenType token);
  virtual Expr* parse_ordered(const ParseMethod& parse_method = {});
  virtual Expr* parse_limit_options();
  virtual Expr* parse_limit(Expr* this_ = nullptr, bool top = false, bool skip_limit_token = false);
  virtual Expr* parse_offset(Expr* this_ = nullptr);
  virtual bool can_parse_limit_or_offset();
  virtual bool can_parse_named_window();
  virtual Exprs parse_limit_by();
  virtual Exprs parse_locks();
  virtual Expr* parse_set_operation(Expr* this_, bool consume_pipe = false);
  virtual Expr* parse_set_operations(Expr* this_);
  virtual Expr* parse_partition_list();
  virtual Expr* build_pipe_cte(Expr* query, Exprs expressions, Expr* alias_cte = nullptr);
  virtual Expr* parse_pipe_syntax_select(Expr* query);
  virtual Expr* parse_pipe_syntax_limit(Expr* query);
  virtual Expr* parse_pipe_syntax_aggregate_fields();
  virtual Expr* parse_pipe_syntax_aggregate_group_order_by(Expr* query,
                                                           bool group_by_exists = true);
  virtual Expr* parse_pipe_syntax_aggregate(Expr* query);
  virtual Expr* parse_pipe_syntax_set_operator(Expr* query);
  virtual Expr* parse_pipe_syntax_join(Expr* query);
  virtual Expr* parse_pipe_syntax_pivot(Expr* query);
  virtual Expr* parse_pipe_syntax_extend(Expr* query);
  virtual Expr* parse_pipe_syntax_tablesample(Expr* query);
  virtual Expr* parse_pipe_syntax_query(Expr* query);
  // The PIPE_SYNTAX_TRANSFORM_PARSERS entries the reference writes inline.
  virtual Expr* pipe_as(Expr* query);
  virtual Expr* pipe_distinct(Expr* query);
  virtual Expr* pipe_order_by(Expr* query);
  virtual Expr* pipe_where(Expr* query);

  // ===== dml.cpp: INSERT, ON CONFLICT, RETURNING, UPDATE, DELETE, MERGE, LOAD, COPY =====
  virtual Expr* parse_multitable_inserts(const std::vector<std::string>* comments);
  virtual Expr* parse_insert();
  virtual Expr* parse_insert_table();
  virtual Expr* parse_on_conflict();
  virtual Expr* parse_returning();
  virtual Expr* parse_load();
  virtual Expr* parse_delete();
  virtual Expr* parse_update();
  virtual Expr* parse_merge();
  virtual Expr* parse_when_matched();
  virtual Expr* parse_with_operator();
  virtual Exprs parse_wrapped_options();
  virtual Exprs parse_copy_parameters();
  virtual Expr* parse_credentials();
  virtual Expr* parse_file_location();
  virtual Expr* parse_copy();

  // ===== ddl.cpp: CREATE, schemas, column defs, constraints, properties, DROP, ALTER, ... =====
  virtual Expr* parse_comment(bool allow_exists = true);
  virtual Expr* parse_to_table();
  virtual Expr* parse_ttl();
  virtual Expr* parse_drop(bool exists = false);
  virtual bool parse_exists(bool not_ = false);
  virtual Expr* parse_create();
  virtual Expr* parse_sequence_properties();
  virtual Exprs parse_trigger_events();
  virtual std::pair<std::optional<std::string>, std::optional<std::string>>
  parse_trigger_deferrable();
  virtual Expr* parse_trigger_referencing_clause(std::string_view keyword);
  virtual Expr* parse_trigger_referencing();
  virtual std::optional<std::string> parse_trigger_for_each();
  virtual Expr* parse_trigger_execute();
  virtual Parsed parse_property_before();
  virtual Exprs parse_wrapped_properties();
  virtual Parsed parse_property();
  virtual Expr* parse_stored();
  virtual Expr* parse_unquoted_field();
  virtual Expr* parse_property_assignment(const NodeClass* exp_class,
                                          const PropertyArgs& kwargs = {});
  virtual Expr* parse_properties(std::optional<bool> before = std::nullopt);
  virtual Expr* parse_fallback(bool no = false);
  virtual Expr* parse_sql_security();
  virtual Expr* parse_settings_property();
  virtual Expr* parse_volatile_property();
  virtual Expr* parse_retention_period();
  virtual Expr* parse_system_versioning_property(bool with_ = false);
  virtual Expr* parse_data_deletion_property();
  virtual Expr* parse_distributed_property();
  virtual Expr* parse_composite_key_property(const NodeClass* expr_type);
  virtual Parsed parse_with_property();
  virtual Expr* parse_procedure_option();
  virtual Expr* parse_definer();
  virtual Expr* parse_withjournaltable();
  virtual Expr* parse_log(bool no = false);
  virtual Expr* parse_journal(const PropertyArgs& kwargs = {});
  virtual Expr* parse_checksum();
  virtual Expr* parse_cluster(bool wrapped = false);
  virtual Expr* parse_clustered_by();
  virtual Expr* parse_copy_property();
  virtual Expr* parse_freespace();
  virtual Expr* parse_mergeblockratio(bool no = false, bool default_ = false);
  virtual Expr* parse_datablocksize(std::optional<bool> default_ = std::nullopt,
                                    std::optional<bool> minimum = std::nullopt,
                                    std::optional<bool> maximum = std::nullopt);
  virtual Expr* parse_blockcompression();
  virtual Expr* parse_withisolatedloading();
  virtual Expr* parse_locking();
  virtual Exprs parse_partition_by();
  virtual Expr* parse_partition_bound_spec();
  virtual Expr* parse_partitioned_of();
  virtual Expr* parse_partitioned_by();
  virtual Expr* parse_partitioned_by_bucket_or_truncate();
  virtual Expr* parse_withdata(bool no = false);
  virtual Expr* parse_contains_property();
  virtual Expr* parse_modifies_property();
  virtual Expr* parse_no_property();
  virtual Expr* parse_on_property();
  virtual Expr* parse_reads_property();
  virtual Expr* parse_distkey();
  virtual Expr* parse_create_like();
  virtual Expr* parse_sortkey(bool compound = false);
  virtual Expr* parse_character_set(bool default_ = false);
  virtual Expr* parse_remote_with_connection();
  virtual Expr* parse_returns();
  virtual Expr* parse_row();
  virtual Expr* parse_serde_properties(bool with_ = false);
  virtual Expr* parse_row_format(bool match_row = false);
  virtual Expr* parse_schema(Expr* this_ = nullptr);
  virtual Expr* parse_field_def();
  virtual Expr* parse_column_def(Expr* this_, bool computed_column = true);
  virtual Expr* parse_auto_increment();
  virtual Expr* parse_check_constraint();
  virtual Expr* parse_auto_property();
  virtual Expr* parse_compress();
  virtual Expr* parse_generated_as_identity();
  virtual Expr* parse_inline();
  virtual Expr* parse_not_constraint();
  virtual Expr* parse_column_constraint();
  virtual Expr* parse_constraint();
  virtual Exprs parse_unnamed_constraints();
  virtual Expr* parse_unnamed_constraint(const TextSet* constraints = nullptr);
  virtual Expr* parse_unique_key();
  virtual Expr* parse_unique();
  virtual std::vector<std::string> parse_key_constraint_options();
  virtual Expr* parse_references(bool match = true);
  virtual Expr* parse_foreign_key();
  virtual Expr* parse_primary_key_part();
  virtual Expr* parse_period_for_system_time();
  virtual Expr* parse_primary_key(bool wrapped_optional = false, bool in_props = false,
                                  bool named_primary_key = false);
  virtual Expr* parse_ddl_select();
  virtual Expr* parse_column_def_with_exists();
  virtual Expr* parse_add_column();
  virtual Expr* parse_drop_column();
  virtual Expr* parse_alter_drop_action();
  virtual Expr* parse_drop_partition(std::optional<bool> exists = std::nullopt);
  virtual Exprs parse_alter_table_add();
  virtual Expr* parse_alter_table_alter();
  virtual Expr* parse_alter_diststyle();
  virtual Expr* parse_alter_sortkey(std::optional<bool> compound = std::nullopt);
  virtual Exprs parse_alter_table_drop();
  virtual Expr* parse_alter_table_rename();
  virtual Expr* parse_alter_table_set();
  virtual Expr* parse_alter_session();
  virtual Expr* parse_alter();
  virtual Expr* parse_truncate_table();
  virtual Expr* parse_dict_property(std::string_view this_);
  virtual Expr* parse_dict_range(std::string_view this_);

  // ===== statements.cpp: SET, USE, SHOW, DESCRIBE, GRANT, transactions, CACHE, ... =====
  virtual Expr* parse_describe();
  virtual Expr* parse_kill();
  virtual Expr* parse_use();
  virtual Expr* parse_uncache();
  virtual Expr* parse_cache();
  virtual Expr* parse_transaction();
  virtual Expr* parse_commit_or_rollback();
  virtual Expr* parse_refresh();
  virtual Expr* parse_analyze();
  virtual Expr* parse_analyze_statistics();
  virtual Expr* parse_analyze_validate();
  virtual Expr* parse_analyze_columns();
  virtual Expr* parse_analyze_delete();
  virtual Expr* parse_analyze_list();
  virtual Expr* parse_analyze_histogram();
  virtual Expr* parse_show();
  virtual Expr* parse_set_item_assignment(std::optional<std::string_view> kind = std::nullopt);
  virtual Expr* parse_set_transaction(bool global_ = false);
  virtual Expr* parse_set_item();
  virtual Expr* parse_set(bool unset = false, bool tag = false);
  virtual Expr* parse_grant_privilege();
  virtual Expr* parse_grant_principal();
  virtual GrantRevokeParts parse_grant_revoke_common();
  virtual Expr* parse_grant();
  virtual Expr* parse_revoke();
  virtual Expr* parse_format_name();
  virtual Expr* parse_declareitem();
  virtual Expr* parse_declare();

  // --- helpers for rules
  // The reference's binary_range_parser: `this <op> bitwise`, then an optional ESCAPE.
  static Expr* binary_range_parser(Parser& p, const NodeClass* cls, Expr* this_,
                                   bool reverse_args = false);
  static bool present(const Token* token) { return token->token_type != TokenType::SENTINEL; }
  static std::string upper(std::string_view text);
  static bool is_ascii(std::string_view text) {
    for (char c : text) {
      if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
  }
  static std::string lower(std::string_view text);
  // The <class '...'> text the reference prints for a node class.
  static std::string class_repr(const NodeClass* cls);
  // The reference's repr of a token, as it appears in some error messages.
  static std::string token_repr(const Token& token);
  const std::vector<std::string>& prev_comments() const { return *prev_comments_; }
  // The NO_PAREN_FUNCTION_PARSERS entry for a name (in any case, compared upper-cased), PRIOR
  // included inside CONNECT BY. Asked for nearly every column name: most are ruled out here by
  // their first letter.
  ParserRule no_paren_function_parser(std::string_view name) const {
    unsigned char first = name.empty() ? 0 : static_cast<unsigned char>(name[0]);
    if (first >= 'a' && first <= 'z') first = static_cast<unsigned char>(first - 'a' + 'A');
    if (first < 0x80 && !derived_->no_paren_initials[first] &&
        !(prior_is_function_ && first == 'P')) {
      return nullptr;
    }
    // An ASCII name keeps its length upper-cased, so no key of another length can match it.
    if (!prior_is_function_ && name.size() < derived_->no_paren_lengths.size() &&
        !derived_->no_paren_lengths[name.size()] && is_ascii(name)) {
      return nullptr;
    }
    return _find_no_paren_function_parser(name);
  }
  void clear_prev_comments() { prev_comments_ = &sentinel_->comments; }

 protected:
  const DialectSettings* dialect_;
  ErrorLevel error_level_;
  int error_message_context_;
  int max_errors_;
  int max_nodes_;
  const Tokenizer* tokenizer_;
  std::string_view sql_;
  std::vector<ParseError> errors_;
  ErrorLogging error_logging_ = ErrorLogging::REPEATED;
  size_t errors_logged_ = 0;                // of errors_, those ErrorLogging::ONCE has logged
  std::vector<size_t> statement_log_ends_;  // ParseResult::log_ends of the script being parsed
  std::vector<int64_t> statement_starts_;   // ParseResult::statement_starts of that script
  std::vector<std::string> diagnostics_;
  std::shared_ptr<Arena> arena_;
  const ParserTables* tables_ = nullptr;
  // What the rules read of tables_ in derived form, worked out once per set of tables.
  struct DerivedTables {
    bool has_exponent = false;  // whether the tables have EXPONENT operators
    // The first bytes of the NO_PAREN_FUNCTION_PARSERS keys (see no_paren_function_parser).
    std::bitset<256> no_paren_initials;
    // The lengths of those keys (one past the last bit: any longer one).
    std::bitset<32> no_paren_lengths;
    // Per level of the precedence chain (ChainLevel): the tokens after an operand that make
    // that level or a tighter one do more than hand the operand back.
    std::array<TokenSet, 9> chain_followers;
    // Whether no rule of the expression grammar takes a SELECT token (see parse_statement).
    bool select_starts_no_expression = false;
  };
  static const DerivedTables& derived_tables(const ParserTables& tables);
  static DerivedTables derive_tables(const ParserTables& tables);
  const DerivedTables* derived_ = nullptr;
  enum ChainLevel {
    kAssignmentLevel,
    kDisjunctionLevel,
    kConjunctionLevel,
    kEqualityLevel,
    kComparisonLevel,
    kRangeLevel,
    kBitwiseLevel,
    kTermLevel,
    kFactorLevel,
  };
  // The operand the chain from `level` down starts with. Each level of the chain parses its
  // operand first and then only looks at the token after it, so when no operator of `level`
  // or a tighter one follows, the levels in between would hand the operand back unchanged and
  // are skipped. Otherwise the operand goes down through `next_level` to the next
  // parse_unary, which takes it instead of parsing one.
  Expr* parse_chain_operand(ChainLevel level, ParserRule next_level);
  Expr* pending_operand_ = nullptr;
  bool has_pending_operand_ = false;
  // The statement being parsed: a run of the tokens, as are all statements in token_chunks.
  std::span<const Token> token_list;
  int64_t tokens_size = 0;
  std::vector<std::span<const Token>> token_chunks;
  size_t chunk_index = 0;
  // A streamed parse: the statements' tokens read so far, a piece per read, the piece of each
  // chunk, and how many pieces were freed. Nested parses pause the stream.
  TokenStream* stream_ = nullptr;
  std::deque<std::vector<Token>> pieces_;
  std::vector<size_t> chunk_pieces_;
  size_t freed_pieces_ = 0;
  int batch_depth_ = 0;
  // Reads the next statement of the stream into token_chunks; false at its end.
  bool read_streamed_chunks();
  // Frees the pieces of the chunks before the current one.
  void free_parsed_pieces();
  int pipe_cte_counter = 0;
  int64_t node_count_ = 0;
  // Expressions and types nest through recursion; a text nested deeper than kMaxNesting stops
  // the parse (as the reference's recursion limit does) before the stack runs out.
  static constexpr int kMaxNesting = 400;
  int nesting_ = 0;
  // Backtracking can re-read the same tokens exponentially often (every enclosing level retries
  // a failed attempt), so a parse also stops once its work outgrows its tokens. Work counts
  // moves of the cursor, entries to the nesting rules, and errors by their size.
  static constexpr int64_t kWorkBase = 250'000;
  static constexpr int64_t kWorkPerToken = 32;
  int64_t work_ = 0;
  int64_t work_limit_ = 0;
  [[noreturn, gnu::cold, gnu::noinline]] void raise_work_exceeded() const;
  // Where a parse of a whole token list starts: a reset parser reading `sql`, its work earned by
  // the tokens.
  void start_token_parse(std::span<const Token> raw_tokens, std::string_view sql);
  // Levels this shallow fit any stack: only deeper ones look at it.
  static constexpr int kUncheckedNesting = 64;
  class NestingGuard {
   public:
    explicit NestingGuard(Parser& parser) : parser_(parser) {
      if (++parser_.work_ > parser_.work_limit_) parser_.raise_work_exceeded();
      if (++parser_.nesting_ > kUncheckedNesting &&
          (parser_.nesting_ > kMaxNesting || stack_nearly_full())) {
        --parser_.nesting_;
        throw RecursionError("maximum recursion depth exceeded");
      }
    }
    ~NestingGuard() { --parser_.nesting_; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

   private:
    Parser& parser_;
  };
  // A query in parentheses is one level, as a parenthesis is: the level of the parenthesis just
  // read is given back while the query inside it counts its own. A parenthesis that opens
  // another one keeps its level. The stack is watched all the same.
  class ParenthesisLevel {
   public:
    explicit ParenthesisLevel(Parser& parser)
        : parser_(parser), given_back_(parser.curr_token->token_type != TokenType::L_PAREN) {
      if (given_back_) --parser_.nesting_;
    }
    ~ParenthesisLevel() {
      if (given_back_) ++parser_.nesting_;
    }
    ParenthesisLevel(const ParenthesisLevel&) = delete;
    ParenthesisLevel& operator=(const ParenthesisLevel&) = delete;

   private:
    Parser& parser_;
    bool given_back_;
  };
  // The names the fast column and table paths read, kept between calls to save allocations.
  Exprs name_parts_;
  // CONNECT BY parses PRIOR as a function; the reference adds it to its table for that span.
  // Rules that consult NO_PAREN_FUNCTION_PARSERS go through no_paren_function_parser().
  bool prior_is_function_ = false;

 private:
  void _advance_edge();
  // The error raise_error() raises at `token` (or the current token).
  ParseError _error_at(std::string_view message, const Token* token) const;
  // Whether `type` is one of the dialect tokenizer's COMMANDS.
  bool _is_command(TokenType type) const;
  bool _match_text_seq_words(std::initializer_list<std::string_view> texts, bool advance);
  ParserRule _find_no_paren_function_parser(std::string_view name) const;
  // Splits the tokens into token_chunks, one per statement.
  void _split_chunks(std::span<const Token> tokens);

  // The token past either end; its (empty) comments stand for "no comments".
  const Token* sentinel_;
  const std::vector<std::string>* prev_comments_;
};

// ----- template definitions -----

template <typename F>
auto Parser::try_parse(F&& parse_method, bool retreat) -> decltype(parse_method()) {
  using Result = decltype(parse_method());
  int64_t index = token_index;
  ErrorLevel saved = error_level_;
  Result result{};
  error_level_ = ErrorLevel::IMMEDIATE;
  try {
    result = parse_method();
  } catch (const ParseError&) {
    result = Result{};
  }
  bool empty;
  if constexpr (std::is_pointer_v<Result>) {
    empty = result == nullptr;
  } else {
    empty = result.empty();
  }
  if (empty || retreat) retreat_to(index);
  error_level_ = saved;
  return result;
}

template <typename F>
Exprs Parser::parse_csv(F&& parse_method, TokenType sep) {
  Exprs items;
  Expr* parse_result = parse_method();
  if (parse_result != nullptr) {
    // Most lists are short: one allocation instead of one per doubling.
    items.reserve(4);
    items.push_back(parse_result);
  }
  for (int64_t before = token_index; match_token(sep); before = token_index) {
    add_comments(parse_result);
    parse_result = parse_method();
    if (parse_result != nullptr) items.push_back(parse_result);
    // A rule that gives the separator back would have the list read it forever (the reference
    // hangs there); the list ends and the caller meets the rest.
    if (token_index <= before) break;
  }
  return items;
}

template <typename F>
auto Parser::parse_wrapped(F&& parse_method, bool optional) -> decltype(parse_method()) {
  bool wrapped = match_token(TokenType::L_PAREN);
  if (!wrapped && !optional) raise_error("Expecting (");
  auto parse_result = parse_method();
  if (wrapped) match_r_paren();
  return parse_result;
}

}  // namespace sqlkit
