// The base parser's class tables, built once. Each entry mirrors the reference's; dialect
// parsers copy these and edit them in their own class_tables().
#include "sqlkit/dialect_settings/kept_tables.hpp"
#include "sqlkit/parser/builders.hpp"
#include "sqlkit/parser/parser.hpp"
#include "sqlkit/tree/data_types.hpp"

namespace sqlkit {
namespace {

using TT = TokenType;

// A rule that calls one parser member: RULE(p._parse_alter()).
#define RULE(body) [](Parser& p) -> Expr* { return body; }
// The rule also takes the token that selected it, because the body needs its text and passes its
// address on to p.expression. The lambda captures nothing, so the body can use only p and token.
// The whole body is one macro argument: commas must sit inside parentheses, since braces alone
// would not stop the preprocessor from splitting it.
#define TOKEN_RULE(body) [](Parser& p, const Token& token) -> Expr* { return body; }
// this_ is the operand already parsed to the left of the operator. The body parses what follows
// the operator and returns a node that contains both, so `a LIKE b` reaches the LIKE rule with a
// in this_ and b still unread.
#define RANGE(body) [](Parser& p, Expr* this_) -> Expr* { return body; }
// kwargs describes what was read before the property name, and most bodies ignore it, hence
// maybe_unused. Its flags are optional, so the bodies that pass one as a plain bool use
// value_or(false), and an absent flag counts as false. The result is a Parsed and not an Expr*,
// because a rule such as TBLPROPERTIES yields a list instead of one node.
#define PROPERTY(body) \
  [](Parser& p, [[maybe_unused]] const PropertyArgs& kwargs) -> Parsed { return body; }
// Same shape as RULE, but the result is a Parsed, which can hold a list of nodes as well as a
// single one.
#define PARSED(body) [](Parser& p) -> Parsed { return body; }
// Pairs the parsed clause with the argument key it belongs under. Two tokens may give the same
// key: LIMIT and FETCH both fill key::limit, FOR and LOCK both fill key::locks, and START WITH and
// CONNECT BY both fill key::connect. Code that stores the result therefore has to work from the
// key and not from the token.
#define MODIFIER(key, body) [](Parser& p) -> QueryModifier { return {key, body}; }

// Maps a leading keyword to its possible continuations, each a sequence of words. {"READ",
// {{"WRITE"}, {"ONLY"}}} stands for READ WRITE or READ ONLY, while {"LEVEL", "READ", "COMMITTED"}
// under ISOLATION is one continuation of three words. An empty outer list means that the keyword
// stands alone.
Options options(
    std::initializer_list<std::pair<std::string, std::vector<std::vector<std::string>>>> entries) {
  Options out;
  // Elements of an initializer_list are const, so key and value are copied and not moved. If a
  // keyword is listed twice, the later entry replaces the earlier one and the continuations are
  // not merged.
  for (const auto& [key, value] : entries) out[key] = value;
  return out;
}

// Every key with no continuation.
void add_bare(Options& out, std::initializer_list<std::string> keys) {
  // Adds to the table without clearing it, so it can follow a call to options(). A key that is
  // already present loses its continuations, so the bare keys must not repeat a keyword that was
  // given some.
  for (const auto& key : keys) out[key] = {};
}

}  // namespace

// Returns a fresh map by value, which build_tables stores in t.column_operators. A caller can add
// or replace operators in its own copy without touching the shared base tables. Each handler
// receives the expression to the left of the operator and the operand to its right.
TokenMap<ColumnOperator> Parser::base_column_operators() {
  TokenMap<ColumnOperator> ops;
  // DOT is registered with no handler. The key has to be present so that a dot counts as a column
  // operator, but there is nothing to call, so code that looks up an operator must test the
  // handler for null first.
  ops.set(TT::DOT, nullptr);
  // The right operand is a type and not an expression, because DOTCOLON is also listed in
  // cast_column_operators further down. It is stored under key::to, as it is for DCOLON.
  ops.set(TT::DOTCOLON, [](Parser& p, Expr* this_, Expr* to) -> Expr* {
    return p.build(exp::JSONCast, {{key::this_, this_}, {key::to, to}});
  });
  // `x::INT` goes through build_cast, which gets the strict_cast flag to choose the kind of cast.
  // The flag is read from the running parser's tables when the rule fires, so this handler does
  // not have to be replaced to change the flag.
  ops.set(TT::DCOLON, [](Parser& p, Expr* this_, Expr* to) -> Expr* {
    return p.build_cast(p.tables().strict_cast, {{key::this_, this_}, {key::to, to}});
  });
  // `col -> 'a'` turns its right operand into a JSON path with do_to_json_path before the node is
  // built. only_json_types records on the node whether the parser's tables demand a JSON-typed
  // left side, so that later stages can tell the two meanings apart.
  ops.set(TT::ARROW, [](Parser& p, Expr* this_, Expr* path) -> Expr* {
    return p.build(exp::JSONExtract,
                   {{key::this_, this_},
                    {key::expression, p.do_to_json_path(path)},
                    {key::only_json_types, p.tables().json_arrows_require_json_type}});
  });
  // `col ->> 'a'` takes the same steps as the single arrow but builds the scalar form of the
  // extraction. It also records a setting that comes from the dialect object, while
  // only_json_types comes from the parser's tables, so the two flags are changed in different
  // places.
  ops.set(TT::DARROW, [](Parser& p, Expr* this_, Expr* path) -> Expr* {
    return p.build(exp::JSONExtractScalar,
                   {{key::this_, this_},
                    {key::expression, p.do_to_json_path(path)},
                    {key::only_json_types, p.tables().json_arrows_require_json_type},
                    {key::scalar_only, p.dialect().json_extract_scalar_scalar_only}});
  });
  // Unlike the two arrow operators, the hash arrows keep the path exactly as it was parsed and do
  // not call do_to_json_path.
  ops.set(TT::HASH_ARROW, [](Parser& p, Expr* this_, Expr* path) -> Expr* {
    return p.build(exp::JSONBExtract, {{key::this_, this_}, {key::expression, path}});
  });
  ops.set(TT::DHASH_ARROW, [](Parser& p, Expr* this_, Expr* path) -> Expr* {
    return p.build(exp::JSONBExtractScalar, {{key::this_, this_}, {key::expression, path}});
  });
  // The same token means two things, depending on where it stands. After a column, as in `col ?
  // 'k'`, it is this JSONB containment test; where an operand is expected, placeholder_parsers
  // turns it into a bind placeholder.
  ops.set(TT::PLACEHOLDER, [](Parser& p, Expr* this_, Expr* k) -> Expr* {
    return p.build(exp::JSONBContains, {{key::this_, this_}, {key::expression, k}});
  });
  return ops;
}

// The order of the statements matters. Many sets are computed from earlier ones:
// struct_type_tokens feeds nested_type_tokens, which feeds type_tokens, which feeds id_var_tokens
// and func_tokens, and id_var_tokens feeds the alias sets. Moving a source below its user would
// leave the derived set short, with no error. The results are plain sets and nothing here
// recomputes them, so a later change to type_tokens alone does not reach the sets built from it.
void Parser::build_tables(ParserTables& t) {
  // --- functions
  t.functions = base_functions();
  // These are functions that may be written without parentheses. The keys are merged into
  // id_var_tokens below, so the same words are accepted as names too.
  t.no_paren_functions = {
      {TT::CURRENT_DATE, exp::CurrentDate}, {TT::CURRENT_DATETIME, exp::CurrentDate},
      {TT::CURRENT_TIME, exp::CurrentTime}, {TT::CURRENT_TIMESTAMP, exp::CurrentTimestamp},
      {TT::CURRENT_USER, exp::CurrentUser}, {TT::CURRENT_ROLE, exp::CurrentRole},
  };

  // --- type tokens
  t.struct_type_tokens = {TT::NESTED, TT::OBJECT, TT::STRUCT, TT::UNION};
  // Includes the struct tokens, so a test for a nested type also covers STRUCT and its relatives.
  // UNION comes in by this route as well, which is why id_var_tokens has to take it out again.
  t.nested_type_tokens =
      TokenSet{TT::ARRAY, TT::LIST, TT::LOWCARDINALITY, TT::MAP, TT::NULLABLE, TT::RANGE} |
      t.struct_type_tokens;
  // Kept as a set of its own and merged into type_tokens below. DYNAMIC is listed in both places,
  // which does no harm in a union of sets.
  t.enum_type_tokens = {TT::DYNAMIC, TT::ENUM, TT::ENUM8, TT::ENUM16};
  t.aggregate_type_tokens = {TT::AGGREGATEFUNCTION, TT::SIMPLEAGGREGATEFUNCTION};
  // A token added here becomes more than a type name. The set flows into id_var_tokens and
  // func_tokens, so with DATE in it a column may be called date and DATE(x) can be read as a
  // function call. The enum, nested and aggregate groups are merged at the end, so a token added
  // to one of those needs no second entry here.
  t.type_tokens = TokenSet{TT::BIT,
                           TT::BOOLEAN,
                           TT::TINYINT,
                           TT::UTINYINT,
                           TT::SMALLINT,
                           TT::USMALLINT,
                           TT::INT,
                           TT::UINT,
                           TT::BIGINT,
                           TT::UBIGINT,
                           TT::BIGNUM,
                           TT::INT128,
                           TT::UINT128,
                           TT::INT256,
                           TT::UINT256,
                           TT::MEDIUMINT,
                           TT::UMEDIUMINT,
                           TT::FIXEDSTRING,
                           TT::FLOAT,
                           TT::DOUBLE,
                           TT::UDOUBLE,
                           TT::CHAR,
                           TT::NCHAR,
                           TT::VARCHAR,
                           TT::NVARCHAR,
                           TT::BPCHAR,
                           TT::TEXT,
                           TT::MEDIUMTEXT,
                           TT::LONGTEXT,
                           TT::BLOB,
                           TT::MEDIUMBLOB,
                           TT::LONGBLOB,
                           TT::BINARY,
                           TT::VARBINARY,
                           TT::JSON,
                           TT::JSONB,
                           TT::INTERVAL,
                           TT::TINYBLOB,
                           TT::TINYTEXT,
                           TT::TIME,
                           TT::TIMETZ,
                           TT::TIME_NS,
                           TT::TIMESTAMP,
                           TT::TIMESTAMP_S,
                           TT::TIMESTAMP_MS,
                           TT::TIMESTAMP_NS,
                           TT::TIMESTAMPTZ,
                           TT::TIMESTAMPLTZ,
                           TT::TIMESTAMPNTZ,
                           TT::DATETIME,
                           TT::DATETIME2,
                           TT::DATETIME64,
                           TT::SMALLDATETIME,
                           TT::DATE,
                           TT::DATE32,
                           TT::INT4RANGE,
                           TT::INT4MULTIRANGE,
                           TT::INT8RANGE,
                           TT::INT8MULTIRANGE,
                           TT::NUMRANGE,
                           TT::NUMMULTIRANGE,
                           TT::TSRANGE,
                           TT::TSMULTIRANGE,
                           TT::TSTZRANGE,
                           TT::TSTZMULTIRANGE,
                           TT::DATERANGE,
                           TT::DATEMULTIRANGE,
                           TT::DECIMAL,
                           TT::DECIMAL32,
                           TT::DECIMAL64,
                           TT::DECIMAL128,
                           TT::DECIMAL256,
                           TT::DECFLOAT,
                           TT::UDECIMAL,
                           TT::BIGDECIMAL,
                           TT::UUID,
                           TT::GEOGRAPHY,
                           TT::GEOGRAPHYPOINT,
                           TT::GEOMETRY,
                           TT::POINT,
                           TT::RING,
                           TT::LINESTRING,
                           TT::MULTILINESTRING,
                           TT::POLYGON,
                           TT::MULTIPOLYGON,
                           TT::HLLSKETCH,
                           TT::HSTORE,
                           TT::PSEUDO_TYPE,
                           TT::SUPER,
                           TT::SERIAL,
                           TT::SMALLSERIAL,
                           TT::BIGSERIAL,
                           TT::XML,
                           TT::YEAR,
                           TT::USERDEFINED,
                           TT::MONEY,
                           TT::SMALLMONEY,
                           TT::ROWVERSION,
                           TT::IMAGE,
                           TT::VARIANT,
                           TT::VECTOR,
                           TT::VOID,
                           TT::OBJECT,
                           TT::OBJECT_IDENTIFIER,
                           TT::INET,
                           TT::IPADDRESS,
                           TT::IPPREFIX,
                           TT::IPV4,
                           TT::IPV6,
                           TT::UNKNOWN,
                           TT::NOTHING,
                           TT::NULL_,
                           TT::NAME,
                           TT::TDIGEST,
                           TT::DYNAMIC} |
                  t.enum_type_tokens | t.nested_type_tokens | t.aggregate_type_tokens;
  // Used to turn a signed type into its unsigned partner, for example INT into UINT. The results
  // are themselves members of type_tokens. Types with no partner, such as FLOAT or INT128, have no
  // entry, so a lookup has to allow for a miss.
  t.signed_to_unsigned_type_token = {
      {TT::BIGINT, TT::UBIGINT},     {TT::INT, TT::UINT},         {TT::MEDIUMINT, TT::UMEDIUMINT},
      {TT::SMALLINT, TT::USMALLINT}, {TT::TINYINT, TT::UTINYINT}, {TT::DECIMAL, TT::UDECIMAL},
      {TT::DOUBLE, TT::UDOUBLE},
  };
  // SOME is a synonym of ANY and builds the same node, so the tree no longer shows which word was
  // written. The keys also count as names and as function names through id_var_tokens and
  // func_tokens.
  t.subquery_predicates = {
      {TT::ANY, exp::Any}, {TT::ALL, exp::All}, {TT::EXISTS, exp::Exists}, {TT::SOME, exp::Any}};
  // FROM is included, so a subquery may begin with its FROM clause. select_start_tokens and
  // ddl_select_tokens differ from this set: they leave FROM out and accept an opening parenthesis.
  t.subquery_tokens = {TT::SELECT, TT::WITH, TT::FROM};
  // The default tokenizer's single-character tokens, and SELECT.
  t.reserved_tokens = {TT::AMP,     TT::BACKSLASH, TT::CARET,     TT::COLON,       TT::COMMA,
                       TT::DASH,    TT::DOT,       TT::EQ,        TT::GT,          TT::HASH,
                       TT::LT,      TT::L_BRACE,   TT::L_BRACKET, TT::L_PAREN,     TT::MOD,
                       TT::NOT,     TT::PARAMETER, TT::PIPE,      TT::PLACEHOLDER, TT::PLUS,
                       TT::R_BRACE, TT::R_BRACKET, TT::R_PAREN,   TT::SELECT,      TT::SEMICOLON,
                       TT::SLASH,   TT::STAR,      TT::TILDE,     TT::UNKNOWN};
  // The subset of creatable kinds that creatables is built on. A kind added here is therefore
  // creatable too, and its keyword becomes usable as a name through id_var_tokens.
  t.db_creatables = {TT::DATABASE,  TT::DICTIONARY, TT::FILE_FORMAT,   TT::MODEL,
                     TT::NAMESPACE, TT::SCHEMA,     TT::SEMANTIC_VIEW, TT::SEQUENCE,
                     TT::SINK,      TT::SOURCE,     TT::STAGE,         TT::STORAGE_INTEGRATION,
                     TT::STREAMLIT, TT::TABLE,      TT::TAG,           TT::VIEW,
                     TT::WAREHOUSE};
  // Adds the kinds that db_creatables does not hold, such as COLUMN, INDEX and FUNCTION. It must
  // come after db_creatables and before id_var_tokens, which merges the result so that a column
  // may be named index or type.
  t.creatables = TokenSet{TT::COLUMN, TT::CONSTRAINT, TT::FOREIGN_KEY, TT::FUNCTION,
                          TT::INDEX,  TT::PROCEDURE,  TT::TRIGGER,     TT::TYPE} |
                 t.db_creatables;
  t.trigger_events = {TT::INSERT, TT::UPDATE, TT::DELETE, TT::TRUNCATE};
  // INDEX, TABLE and VIEW are also creatable. SESSION is not, so this set is the only way SESSION
  // gets into id_var_tokens.
  t.alterables = {TT::INDEX, TT::TABLE, TT::VIEW, TT::SESSION};

  // Keywords that may still serve as ordinary names. The outer parentheses matter: in C++ minus
  // binds tighter than |, so without them UNION would be removed only from the last set of keys
  // and would stay in through type_tokens. It has to go because alias_tokens is a copy of this
  // set, and in `SELECT a UNION SELECT b` the word UNION could otherwise be taken as an alias for
  // a.
  t.id_var_tokens = (TokenSet{TT::ALL,
                              TT::ANALYZE,
                              TT::ATTACH,
                              TT::VAR,
                              TT::ANTI,
                              TT::APPLY,
                              TT::ASC,
                              TT::ASOF,
                              TT::AUTO_INCREMENT,
                              TT::BEGIN,
                              TT::BPCHAR,
                              TT::CACHE,
                              TT::CASE,
                              TT::COLLATE,
                              TT::COMMAND,
                              TT::COMMENT,
                              TT::COMMIT,
                              TT::CONSTRAINT,
                              TT::COPY,
                              TT::CUBE,
                              TT::CURRENT_SCHEMA,
                              TT::DEFAULT,
                              TT::DELETE,
                              TT::DESC,
                              TT::DESCRIBE,
                              TT::DETACH,
                              TT::DICTIONARY,
                              TT::DIV,
                              TT::END,
                              TT::EXECUTE,
                              TT::EXPORT,
                              TT::ESCAPE,
                              TT::FALSE,
                              TT::FIRST,
                              TT::FILE,
                              TT::FILTER,
                              TT::FINAL,
                              TT::FORMAT,
                              TT::FULL,
                              TT::GET,
                              TT::IDENTIFIER,
                              TT::INOUT,
                              TT::IS,
                              TT::ISNULL,
                              TT::INTERVAL,
                              TT::KEEP,
                              TT::KILL,
                              TT::LEFT,
                              TT::LIMIT,
                              TT::LOAD,
                              TT::LOCK,
                              TT::MATCH,
                              TT::MERGE,
                              TT::NATURAL,
                              TT::NEXT,
                              TT::OFFSET,
                              TT::OPERATOR,
                              TT::ORDINALITY,
                              TT::OVER,
                              TT::OVERLAPS,
                              TT::OVERWRITE,
                              TT::PARTITION,
                              TT::PERCENT,
                              TT::PIVOT,
                              TT::PRAGMA,
                              TT::PUT,
                              TT::RANGE,
                              TT::RECURSIVE,
                              TT::REFERENCES,
                              TT::REFRESH,
                              TT::RENAME,
                              TT::REPLACE,
                              TT::RIGHT,
                              TT::ROLLUP,
                              TT::ROW,
                              TT::ROWS,
                              TT::SEMI,
                              TT::SET,
                              TT::SETTINGS,
                              TT::SHOW,
                              TT::STREAM,
                              TT::STREAMLIT,
                              TT::TEMPORARY,
                              TT::TOP,
                              TT::TRUE,
                              TT::TRUNCATE,
                              TT::UNIQUE,
                              TT::UNNEST,
                              TT::UNPIVOT,
                              TT::UPDATE,
                              TT::USE,
                              TT::VOLATILE,
                              TT::WINDOW,
                              TT::CURRENT_CATALOG,
                              TT::LOCALTIME,
                              TT::LOCALTIMESTAMP,
                              TT::SESSION_USER,
                              TT::STRAIGHT_JOIN} |
                     t.alterables | t.creatables | t.subquery_predicates.keys() | t.type_tokens |
                     t.no_paren_functions.keys()) -
                    TokenSet{TT::UNION};
  // These words can follow a table name and start something new, so they must not be read as its
  // alias. In `FROM a LEFT JOIN b`, accepting LEFT as an alias would leave a plain JOIN and lose
  // the join side. WINDOW and LOCK start query clauses in the same position. Column aliases still
  // allow these words, because alias_tokens is taken from the full set.
  t.table_alias_tokens =
      t.id_var_tokens - TokenSet{TT::ANTI,    TT::ASOF,  TT::FULL, TT::LEFT,  TT::LOCK,
                                 TT::NATURAL, TT::RIGHT, TT::SEMI, TT::WINDOW};
  // A separate table with the same contents for now. It can be narrowed for column aliases without
  // changing which words are valid names.
  t.alias_tokens = t.id_var_tokens;
  // Words allowed straight after a colon in a named placeholder, read by the COLON rule in
  // placeholder_parsers. Keywords are included, so `:limit` works. A number token is not in the
  // set, so the rule does not accept `:1`.
  t.colon_placeholder_tokens = t.id_var_tokens;
  // The constructor word chooses the node class, so ARRAY and LIST stay distinct in the tree.
  t.array_constructors = {{"ARRAY", exp::Array}, {"LIST", exp::List}};
  // In `COMMENT ON TABLE t IS 'text'` the word IS must end the table name. It is otherwise a valid
  // name, so it is removed for this statement only.
  t.comment_table_alias_tokens = t.table_alias_tokens - TokenSet{TT::IS};
  // In `UPDATE t SET x = 1` the word SET must start the assignments and not become an alias of t.
  // Other statements keep SET as a possible alias.
  t.update_alias_tokens = t.table_alias_tokens - TokenSet{TT::SET};
  t.trim_types = {"LEADING", "TRAILING", "BOTH"};
  t.identifier_tokens = {TT::VAR, TT::IDENTIFIER};
  t.brackets = {TT::L_BRACKET, TT::L_BRACE};
  t.column_postfix_tokens = {TT::L_PAREN, TT::L_BRACKET, TT::L_BRACE, TT::COLON, TT::JOIN_MARKER};
  t.table_postfix_tokens = {TT::L_PAREN, TT::L_BRACKET, TT::L_BRACE,
                            TT::PIVOT,   TT::UNPIVOT,   TT::TABLE_SAMPLE};
  // Tokens that may be a function name when a call follows. Words with another role are here on
  // purpose: LEFT and RIGHT are join sides, yet `LEFT(x, 2)` is a call, and LIKE or GLOB may be
  // written in call form as well as between operands. Merging type_tokens and the subquery
  // predicates lets DATE(x) and ANY(x) through without separate entries.
  t.func_tokens = TokenSet{TT::COLLATE,
                           TT::COMMAND,
                           TT::CURRENT_DATE,
                           TT::CURRENT_DATETIME,
                           TT::CURRENT_SCHEMA,
                           TT::CURRENT_TIMESTAMP,
                           TT::CURRENT_TIME,
                           TT::CURRENT_USER,
                           TT::CURRENT_CATALOG,
                           TT::FILTER,
                           TT::FIRST,
                           TT::FORMAT,
                           TT::GET,
                           TT::GLOB,
                           TT::IDENTIFIER,
                           TT::INDEX,
                           TT::ISNULL,
                           TT::ILIKE,
                           TT::INSERT,
                           TT::LIKE,
                           TT::LOCALTIME,
                           TT::LOCALTIMESTAMP,
                           TT::MERGE,
                           TT::NEXT,
                           TT::OFFSET,
                           TT::PRIMARY_KEY,
                           TT::RANGE,
                           TT::REPLACE,
                           TT::RLIKE,
                           TT::ROW,
                           TT::SESSION_USER,
                           TT::UNNEST,
                           TT::VAR,
                           TT::LEFT,
                           TT::RIGHT,
                           TT::SEQUENCE,
                           TT::DATE,
                           TT::DATETIME,
                           TT::TABLE,
                           TT::TIMESTAMP,
                           TT::TIMESTAMPTZ,
                           TT::TRUNCATE,
                           TT::UTC_DATE,
                           TT::UTC_TIME,
                           TT::UTC_TIMESTAMP,
                           TT::WINDOW,
                           TT::XOR} |
                  t.type_tokens | t.subquery_predicates.keys();

  // --- operators, by precedence level
  t.conjunction = {{TT::AND, exp::And}};
  // `:=` builds a PropertyEQ, which is also one of the classes in key_value_definitions, so `a :=
  // 1` can act as a named field as well as an assignment.
  t.assignment = {{TT::COLON_EQ, exp::PropertyEQ}};
  t.disjunction = {{TT::OR, exp::Or}};
  // The NOT rule in unary_parsers parses its operand at this level, so `NOT a = b` negates the
  // whole comparison and does not compare NOT a with b.
  t.equality = {{TT::EQ, exp::EQ}, {TT::NEQ, exp::NEQ}, {TT::NULLSAFE_EQ, exp::NullSafeEQ}};
  t.comparison = {{TT::GT, exp::GT}, {TT::GTE, exp::GTE}, {TT::LT, exp::LT}, {TT::LTE, exp::LTE}};
  // One table is one precedence level, so these three operators rank equally, and none of them
  // binds tighter than the others.
  t.bitwise = {
      {TT::AMP, exp::BitwiseAnd}, {TT::CARET, exp::BitwiseXor}, {TT::PIPE, exp::BitwiseOr}};
  // MOD and COLLATE share the level of + and -, and are not in the factor table below. Moving an
  // operator from one table to the other changes how mixed expressions are grouped.
  t.term = {
      {TT::DASH, exp::Sub}, {TT::PLUS, exp::Add}, {TT::MOD, exp::Mod}, {TT::COLLATE, exp::Collate}};
  // The word DIV and the slash give different nodes: `7 DIV 2` is an integer division, while `7 /
  // 2` is a Div. Keeping them apart lets later stages handle the two results separately.
  t.factor = {{TT::DIV, exp::IntDiv},
              {TT::LR_ARROW, exp::Distance},
              {TT::LLRR_ARROW, exp::DistanceNd},
              {TT::SLASH, exp::Div},
              {TT::STAR, exp::Mul}};
  t.times = {TT::TIME, TT::TIMETZ};
  // Contains the plain time types as well, so a test against timestamps is also true for TIME and
  // TIMETZ. Code that needs only real timestamps has to exclude t.times itself.
  t.timestamps =
      TokenSet{TT::TIMESTAMP, TT::TIMESTAMPNTZ, TT::TIMESTAMPTZ, TT::TIMESTAMPLTZ} | t.times;
  // Must be filled before table_terminators and unnest_offset_alias_tokens, which both use it. The
  // same holds for the three join sets below and table_terminators.
  t.set_operations = {TT::UNION, TT::INTERSECT, TT::EXCEPT};
  t.join_methods = {TT::ASOF, TT::NATURAL, TT::POSITIONAL};
  t.join_sides = {TT::LEFT, TT::RIGHT, TT::FULL};
  t.join_kinds = {TT::ANTI, TT::CROSS, TT::INNER, TT::OUTER, TT::SEMI, TT::STRAIGHT_JOIN};
  // Tokens that can only mean that the table reference is finished. Building the set from the join
  // and set operation tables means that a new join kind added above ends a table here too, without
  // a second edit.
  t.table_terminators =
      TokenSet{TT::COMMA,    TT::GROUP_BY, TT::HAVING,    TT::JOIN,     TT::LIMIT, TT::ON,
               TT::ORDER_BY, TT::R_PAREN,  TT::SEMICOLON, TT::SENTINEL, TT::WHERE} |
      t.set_operations | t.join_kinds | t.join_methods | t.join_sides;

  // For `x -> x + 1` the parameters are already parsed and arrive in expressions. The body has to
  // be parsed first, because replace_lambda works on the finished body together with the parameter
  // list. The same token is JSON extraction in column_operators, so its meaning depends on which
  // table the parser consults at that point.
  t.lambdas.set(TT::ARROW, [](Parser& p, Exprs& expressions) -> Expr* {
    Expr* body = p.replace_lambda(p.parse_disjunction(), expressions);
    return p.build(exp::Lambda, {{key::this_, body}, {key::expressions, expressions}});
  });
  // `name => value` is a named argument and not a function. Only the first parsed expression is
  // used, and only for its name; the value is then read from the text after the arrow.
  t.lambdas.set(TT::FARROW, [](Parser& p, Exprs& expressions) -> Expr* {
    // The list may be empty or start with a null entry, and calling name() on that would crash. In
    // both cases the name falls back to an empty string.
    Expr* name = p.var(expressions.empty() || !expressions[0] ? "" : expressions[0]->name());
    return p.build(exp::Kwarg, {{key::this_, name}, {key::expression, p.parse_disjunction()}});
  });
  t.lambda_arg_terminators = {TT::COMMA, TT::R_PAREN};

  // Filled through the function and not inline, so that the same starting map can be had on its
  // own, without building the rest of the tables.
  t.column_operators = base_column_operators();
  // After these operators the parser must read a type, not an expression. Both also need a handler
  // in column_operators, which receives that type as its second operand.
  t.cast_column_operators = {TT::DOTCOLON, TT::DCOLON};

  // Looks up a rule by the node class that the caller wants, so a fragment can be parsed on its
  // own without a full statement. Some rules share a method and differ only in arguments, such as
  // Cluster and Sort, which pass their class and leading token to parse_sort. ColumnDef runs
  // parse_column first and hands the result to parse_column_def as the column being defined.
  // Condition starts at the disjunction level, whereas Expr goes through parse_expression.
  t.expression_parsers = {
      {exp::Cluster, RULE(p.parse_sort(exp::Cluster, TT::CLUSTER_BY))},
      {exp::Column, RULE(p.parse_column())},
      {exp::ColumnDef, RULE(p.parse_column_def(p.parse_column()))},
      {exp::Condition, RULE(p.parse_disjunction())},
      {exp::DataType, RULE(p.parse_types(false, true, false))},
      {exp::Expr, RULE(p.parse_expression())},
      {exp::From, RULE(p.parse_from(true))},
      {exp::GrantPrincipal, RULE(p.parse_grant_principal())},
      {exp::GrantPrivilege, RULE(p.parse_grant_privilege())},
      {exp::Group, RULE(p.parse_group())},
      {exp::Having, RULE(p.parse_having())},
      {exp::Hint, RULE(p.parse_hint_body())},
      {exp::Identifier, RULE(p.parse_id_var())},
      {exp::Join, RULE(p.parse_join())},
      {exp::Lambda, RULE(p.parse_lambda())},
      {exp::Lateral, RULE(p.parse_lateral())},
      {exp::Limit, RULE(p.parse_limit())},
      {exp::Offset, RULE(p.parse_offset())},
      {exp::Order, RULE(p.parse_order())},
      {exp::Ordered, RULE(p.parse_ordered())},
      {exp::Properties, RULE(p.parse_properties())},
      {exp::PartitionedByProperty, RULE(p.parse_partitioned_by())},
      {exp::Qualify, RULE(p.parse_qualify())},
      {exp::Returning, RULE(p.parse_returning())},
      {exp::Select, RULE(p.parse_select())},
      {exp::Sort, RULE(p.parse_sort(exp::Sort, TT::SORT_BY))},
      {exp::Table, RULE(p.parse_table_parts())},
      {exp::TableAlias, RULE(p.parse_table_alias())},
      {exp::Tuple, RULE(p.parse_value(false))},
      {exp::Whens, RULE(p.parse_when_matched())},
      {exp::Where, RULE(p.parse_where())},
      {exp::Window, RULE(p.parse_named_window())},
      {exp::With, RULE(p.parse_with())},
  };

  // Chooses a rule by the first token of a statement. SELECT and WITH have no entry, so queries
  // are not dispatched from this table. Several tokens share a method: DESC and DESCRIBE, COMMIT
  // and ROLLBACK, and PIVOT and UNPIVOT, the last pair told apart by a flag. A lone semicolon
  // gives a Semicolon node.
  t.statement_parsers = {
      {TT::ALTER, RULE(p.parse_alter())},
      {TT::ANALYZE, RULE(p.parse_analyze())},
      {TT::BEGIN, RULE(p.parse_transaction())},
      {TT::CACHE, RULE(p.parse_cache())},
      {TT::COMMENT, RULE(p.parse_comment())},
      {TT::COMMIT, RULE(p.parse_commit_or_rollback())},
      {TT::COPY, RULE(p.parse_copy())},
      {TT::CREATE, RULE(p.parse_create())},
      {TT::DELETE, RULE(p.parse_delete())},
      {TT::DESC, RULE(p.parse_describe())},
      {TT::DESCRIBE, RULE(p.parse_describe())},
      {TT::DROP, RULE(p.parse_drop())},
      {TT::GRANT, RULE(p.parse_grant())},
      {TT::REVOKE, RULE(p.parse_revoke())},
      {TT::INSERT, RULE(p.parse_insert())},
      {TT::KILL, RULE(p.parse_kill())},
      {TT::LOAD, RULE(p.parse_load())},
      {TT::MERGE, RULE(p.parse_merge())},
      {TT::PIVOT, RULE(p.parse_simplified_pivot())},
      {TT::PRAGMA, RULE(p.build(exp::Pragma, {{key::this_, p.parse_expression()}}))},
      {TT::REFRESH, RULE(p.parse_refresh())},
      {TT::ROLLBACK, RULE(p.parse_commit_or_rollback())},
      {TT::SET, RULE(p.parse_set())},
      {TT::TRUNCATE, RULE(p.parse_truncate_table())},
      {TT::UNCACHE, RULE(p.parse_uncache())},
      {TT::UNPIVOT, RULE(p.parse_simplified_pivot(true))},
      {TT::UPDATE, RULE(p.parse_update())},
      {TT::USE, RULE(p.parse_use())},
      {TT::SEMICOLON, RULE(p.make(exp::Semicolon))},
  };

  // How much an operator covers depends on the method its rule calls. Minus takes only the next
  // unary expression, so `-a + b` is (-a) + b, and `- -1` becomes two nested Neg nodes. NOT reads
  // a whole equality, so it reaches further. Unary plus returns its operand with no wrapper, which
  // means the sign does not survive in the tree.
  t.unary_parsers = {
      {TT::PLUS, RULE(p.parse_unary())},  // unary + is a no-op
      {TT::NOT, RULE(p.build(exp::Not, {{key::this_, p.parse_equality()}}))},
      {TT::TILDE, RULE(p.build(exp::BitwiseNot, {{key::this_, p.parse_unary()}}))},
      {TT::DASH, RULE(p.build(exp::Neg, {{key::this_, p.parse_unary()}}))},
      {TT::PIPE_SLASH, RULE(p.build(exp::Sqrt, {{key::this_, p.parse_unary()}}))},
      {TT::DPIPE_SLASH, RULE(p.build(exp::Cbrt, {{key::this_, p.parse_unary()}}))},
  };

  // The token is already consumed when a rule runs, so the text comes from the token and not from
  // the stream. Passing &token to p.expression ties the node to its source token. Heredoc and raw
  // strings both give a RawString, so the tree does not record which form was written. A normal
  // string is a Literal with is_string true, the only thing that separates '1' from the number 1.
  t.string_parsers = {
      {TT::HEREDOC_STRING,
       TOKEN_RULE(p.expression(p.make(exp::RawString, {{key::this_, token.text}}), &token))},
      {TT::NATIONAL_STRING,
       TOKEN_RULE(p.expression(p.make(exp::National, {{key::this_, token.text}}), &token))},
      {TT::RAW_STRING,
       TOKEN_RULE(p.expression(p.make(exp::RawString, {{key::this_, token.text}}), &token))},
      {TT::STRING, TOKEN_RULE(p.expression(
                       p.make(exp::Literal, {{key::this_, token.text}, {key::is_string, true}}),
                       &token))},
      {TT::UNICODE_STRING, [](Parser& p, const Token& token) -> Expr* {
         // Handles `U&'...' UESCAPE '!'`. The clause is optional, and escape stays null without
         // it. It has to be read before the node is made, because the escape character is one of
         // the node's arguments.
         Expr* escape = p.match_text_seq("UESCAPE") ? p.parse_string() : nullptr;
         return p.expression(
             p.make(exp::UnicodeString, {{key::this_, token.text}, {key::escape, escape}}),
             &token);
       }},
  };
  // Kept apart from the string rules so that either group can be used alone. Both are merged into
  // primary_parsers below. NUMBER stores the text of the token unchanged, so no precision is lost
  // by converting it here.
  t.numeric_parsers = {
      {TT::BIT_STRING,
       TOKEN_RULE(p.expression(p.make(exp::BitString, {{key::this_, token.text}}), &token))},
      {TT::BYTE_STRING,
       [](Parser& p, const Token& token) -> Expr* {
         // When the dialect does not treat byte strings as a bytes type, the argument gets an
         // empty Value and not false. The node then carries no explicit statement either way.
         Value is_bytes = p.dialect().byte_string_is_bytes_type ? Value(true) : Value();
         return p.expression(
             p.make(exp::ByteString, {{key::this_, token.text}, {key::is_bytes, is_bytes}}),
             &token);
       }},
      {TT::HEX_STRING,
       [](Parser& p, const Token& token) -> Expr* {
         // Follows the same pattern as is_bytes above: true when the dialect reads hex strings as
         // integers, otherwise an empty Value and not false.
         Value is_integer = p.dialect().hex_string_is_integer_type ? Value(true) : Value();
         return p.expression(
             p.make(exp::HexString, {{key::this_, token.text}, {key::is_integer, is_integer}}),
             &token);
       }},
      {TT::NUMBER,
       TOKEN_RULE(p.expression(
           p.make(exp::Literal, {{key::this_, token.text}, {key::is_string, false}}), &token))},
  };
  // Starts as a copy of the string rules, then gains the numeric ones and a few single tokens. It
  // is a snapshot, so a rule changed later in string_parsers or numeric_parsers must be changed
  // here as well.
  t.primary_parsers = t.string_parsers;
  // Walks through every token type from 0 to kTokenTypeCount - 1 and copies the numeric rules that
  // exist.
  for (size_t i = 0; i < kTokenTypeCount; ++i) {
    auto type = static_cast<TokenType>(i);
    // The contains test matters: without it, token types with no numeric rule would be set too,
    // which would overwrite the string rules copied just above.
    if (t.numeric_parsers.contains(type)) t.primary_parsers.set(type, t.numeric_parsers[type]);
  }
  // The one rule in this group that uses the token, because parse_introducer needs to know which
  // introducer was read. The others ignore it, since their token type already says everything.
  t.primary_parsers.set(TT::INTRODUCER, TOKEN_RULE(p.parse_introducer(token)));
  t.primary_parsers.set(TT::NULL_, [](Parser& p, const Token&) { return p.build(exp::Null); });
  // Stores a real bool on the node and not the source text, so TRUE and true give equal nodes.
  t.primary_parsers.set(TT::TRUE, [](Parser& p, const Token&) {
    return p.build(exp::Boolean, {{key::this_, true}});
  });
  t.primary_parsers.set(TT::FALSE, [](Parser& p, const Token&) {
    return p.build(exp::Boolean, {{key::this_, false}});
  });
  t.primary_parsers.set(TT::SESSION_PARAMETER,
                        [](Parser& p, const Token&) { return p.parse_session_parameter(); });
  // At the start of an operand a star means all columns, as in `SELECT *`. Between two operands it
  // is multiplication and is found in t.factor, so the two meanings do not collide.
  t.primary_parsers.set(TT::STAR, [](Parser& p, const Token&) { return p.parse_star_ops(); });

  // PLACEHOLDER on its own gives a Placeholder with no name. Named ones come from the COLON rule,
  // which stores the name under key::this_.
  t.placeholder_parsers = {
      {TT::PLACEHOLDER, RULE(p.build(exp::Placeholder))},
      {TT::PARAMETER, RULE(p.parse_parameter())},
      {TT::COLON,
       [](Parser& p) -> Expr* {
         // Returns null when no usable name follows the colon, which tells the caller that this is
         // not a placeholder. That matters because a colon has other uses, such as slices and JSON
         // key-value pairs.
         if (!p.match_set(p.tables().colon_placeholder_tokens)) return nullptr;
         // A successful match_set moves past the name, so it is now in prev_token. Reading the
         // text before the match would give the wrong token.
         return p.build(exp::Placeholder, {{key::this_, p.prev_token->text}});
       }},
  };

  // Operators that follow a complete left operand. `@>` and `<@` both build ArrayContainsAll, and
  // only the extra true on LT_AT tells the two directions apart, so dropping it would make `a <@
  // b` mean the same as `a @> b`. BETWEEN, IN, IS, FOR and OPERATOR have methods of their own,
  // because what follows them is not just one operand. FOR here starts a comprehension, while in
  // query_modifier_parsers it starts a locking clause.
  t.range_parsers = {
      {TT::AT_GT, RANGE(Parser::binary_range_parser(p, exp::ArrayContainsAll, this_))},
      {TT::BETWEEN, RANGE(p.parse_between(this_))},
      {TT::GLOB, RANGE(Parser::binary_range_parser(p, exp::Glob, this_))},
      {TT::ILIKE, RANGE(Parser::binary_range_parser(p, exp::ILike, this_))},
      {TT::IN, RANGE(p.parse_in(this_))},
      {TT::IRLIKE, RANGE(Parser::binary_range_parser(p, exp::RegexpILike, this_))},
      {TT::IS, RANGE(p.parse_is(this_))},
      {TT::LIKE, RANGE(Parser::binary_range_parser(p, exp::Like, this_))},
      {TT::LT_AT, RANGE(Parser::binary_range_parser(p, exp::ArrayContainsAll, this_, true))},
      {TT::OVERLAPS, RANGE(Parser::binary_range_parser(p, exp::Overlaps, this_))},
      {TT::RLIKE, RANGE(Parser::binary_range_parser(p, exp::RegexpLike, this_))},
      {TT::SIMILAR_TO, RANGE(Parser::binary_range_parser(p, exp::SimilarTo, this_))},
      {TT::FOR, RANGE(p.parse_comprehension(this_))},
      {TT::QMARK_AMP, RANGE(Parser::binary_range_parser(p, exp::JSONBContainsAllTopKeys, this_))},
      {TT::QMARK_PIPE, RANGE(Parser::binary_range_parser(p, exp::JSONBContainsAnyTopKeys, this_))},
      {TT::HASH_DASH, RANGE(Parser::binary_range_parser(p, exp::JSONBDeleteAtPath, this_))},
      {TT::ADJACENT, RANGE(Parser::binary_range_parser(p, exp::Adjacent, this_))},
      {TT::OPERATOR, RANGE(p.parse_operator(this_))},
      {TT::AMP_LT, RANGE(Parser::binary_range_parser(p, exp::ExtendsLeft, this_))},
      {TT::AMP_GT, RANGE(Parser::binary_range_parser(p, exp::ExtendsRight, this_))},
  };

  // Each step takes the query built so far and returns the query to go on with, so in `FROM t |>
  // WHERE x > 1 |> LIMIT 5` the LIMIT rule receives the already filtered query. A rule must return
  // a query even if it builds a new one around q. ORDER BY is a single key with a space in it, so
  // the lookup has to match both words. PIVOT and UNPIVOT share one method.
  t.pipe_syntax_transform_parsers = {
      {"AGGREGATE", [](Parser& p, Expr* q) { return p.parse_pipe_syntax_aggregate(q); }},
      {"AS", [](Parser& p, Expr* q) { return p.pipe_as(q); }},
      {"DISTINCT", [](Parser& p, Expr* q) { return p.pipe_distinct(q); }},
      {"ORDER BY", [](Parser& p, Expr* q) { return p.pipe_order_by(q); }},
      {"WHERE", [](Parser& p, Expr* q) { return p.pipe_where(q); }},
      {"EXTEND", [](Parser& p, Expr* q) { return p.parse_pipe_syntax_extend(q); }},
      {"LIMIT", [](Parser& p, Expr* q) { return p.parse_pipe_syntax_limit(q); }},
      {"PIVOT", [](Parser& p, Expr* q) { return p.parse_pipe_syntax_pivot(q); }},
      {"SELECT", [](Parser& p, Expr* q) { return p.parse_pipe_syntax_select(q); }},
      {"TABLESAMPLE", [](Parser& p, Expr* q) { return p.parse_pipe_syntax_tablesample(q); }},
      {"UNPIVOT", [](Parser& p, Expr* q) { return p.parse_pipe_syntax_pivot(q); }},
  };

  // --- DDL: properties, constraints, ALTER
  t.property_parsers = {
      {"ALLOWED_VALUES",
       PROPERTY(p.build(exp::AllowedValuesProperty,
                        {{key::expressions, p.parse_csv([&] { return p.parse_primary(); })}}))},
      {"ALGORITHM", PROPERTY(p.parse_property_assignment(exp::AlgorithmProperty))},
      {"AUTO", PROPERTY(p.parse_auto_property())},
      {"AUTO_INCREMENT", PROPERTY(p.parse_property_assignment(exp::AutoIncrementProperty))},
      {"BACKUP", PROPERTY(p.build(exp::BackupProperty, {{key::this_, p.parse_var(true)}}))},
      {"BLOCKCOMPRESSION", PROPERTY(p.parse_blockcompression())},
      {"CHARSET", PROPERTY(p.parse_character_set(kwargs.default_.value_or(false)))},
      {"CHARACTER SET", PROPERTY(p.parse_character_set(kwargs.default_.value_or(false)))},
      {"CHECKSUM", PROPERTY(p.parse_checksum())},
      {"CLUSTER BY", PROPERTY(p.parse_cluster())},
      {"CLUSTERED", PROPERTY(p.parse_clustered_by())},
      {"COLLATE", PROPERTY(p.parse_property_assignment(exp::CollateProperty, kwargs))},
      {"COMMENT", PROPERTY(p.parse_property_assignment(exp::SchemaCommentProperty))},
      {"CONTAINS", PROPERTY(p.parse_contains_property())},
      {"COPY", PROPERTY(p.parse_copy_property())},
      {"DATABLOCKSIZE",
       PROPERTY(p.parse_datablocksize(kwargs.default_, kwargs.minimum, kwargs.maximum))},
      {"DATA_DELETION", PROPERTY(p.parse_data_deletion_property())},
      {"DEFINER", PROPERTY(p.parse_definer())},
      {"DETERMINISTIC",
       PROPERTY(p.build(exp::StabilityProperty, {{key::this_, p.string_literal("IMMUTABLE")}}))},
      {"DISTRIBUTED", PROPERTY(p.parse_distributed_property())},
      {"DUPLICATE", PROPERTY(p.parse_composite_key_property(exp::DuplicateKeyProperty))},
      {"DYNAMIC", PROPERTY(p.build(exp::DynamicProperty))},
      {"DISTKEY", PROPERTY(p.parse_distkey())},
      {"DISTSTYLE", PROPERTY(p.parse_property_assignment(exp::DistStyleProperty))},
      {"EMPTY", PROPERTY(p.build(exp::EmptyProperty))},
      {"ENGINE", PROPERTY(p.parse_property_assignment(exp::EngineProperty))},
      {"ENVIRONMENT",
       PROPERTY(p.build(exp::EnviromentProperty, {{key::expressions, p.parse_wrapped_csv([&] {
                                                     // Entries are read at the assignment level, so `k =
                                                     // 'v'` becomes one node holding both sides, and the
                                                     // comma then separates it from the next entry.
                                                     return p.parse_assignment();
                                                   })}}))},
      {"HANDLER", PROPERTY(p.parse_property_assignment(exp::HandlerProperty))},
      {"EXECUTE", PROPERTY(p.parse_property_assignment(exp::ExecuteAsProperty))},
      {"EXTERNAL", PROPERTY(p.build(exp::ExternalProperty))},
      {"FALLBACK", PROPERTY(p.parse_fallback(kwargs.no.value_or(false)))},
      {"FORMAT", PROPERTY(p.parse_property_assignment(exp::FileFormatProperty))},
      {"FREESPACE", PROPERTY(p.parse_freespace())},
      {"GLOBAL", PROPERTY(p.build(exp::GlobalProperty))},
      {"HEAP", PROPERTY(p.build(exp::HeapProperty))},
      {"ICEBERG", PROPERTY(p.build(exp::IcebergProperty))},
      {"IMMUTABLE",
       PROPERTY(p.build(exp::StabilityProperty, {{key::this_, p.string_literal("IMMUTABLE")}}))},
      {"INHERITS",
       PROPERTY(p.build(exp::InheritsProperty, {{key::expressions, p.parse_wrapped_csv([&] {
                                                   // Parents are parsed as tables and not as plain
                                                   // names, so a qualified parent such as `INHERITS
                                                   // (s.a, b)` keeps its schema part.
                                                   return p.parse_table();
                                                 })}}))},
      {"INPUT", PROPERTY(p.build(exp::InputModelProperty, {{key::this_, p.parse_schema()}}))},
      {"JOURNAL", PROPERTY(p.parse_journal(kwargs))},
      {"LANGUAGE", PROPERTY(p.parse_property_assignment(exp::LanguageProperty))},
      {"LAYOUT", PROPERTY(p.parse_dict_property("LAYOUT"))},
      {"LIFETIME", PROPERTY(p.parse_dict_range("LIFETIME"))},
      {"LIKE", PROPERTY(p.parse_create_like())},
      {"LOCATION", PROPERTY(p.parse_property_assignment(exp::LocationProperty))},
      {"LOCK", PROPERTY(p.parse_locking())},
      {"LOCKING", PROPERTY(p.parse_locking())},
      {"LOG", PROPERTY(p.parse_log(kwargs.no.value_or(false)))},
      {"MATERIALIZED", PROPERTY(p.build(exp::MaterializedProperty))},
      {"MERGEBLOCKRATIO", PROPERTY(p.parse_mergeblockratio(kwargs.no.value_or(false),
                                                           kwargs.default_.value_or(false)))},
      {"MODIFIES", PROPERTY(p.parse_modifies_property())},
      {"MULTISET", PROPERTY(p.build(exp::SetProperty, {{key::multi, true}}))},
      {"NO", PROPERTY(p.parse_no_property())},
      {"ON", PROPERTY(p.parse_on_property())},
      {"ORDER BY", PROPERTY(p.parse_order(nullptr, true))},
      {"OUTPUT", PROPERTY(p.build(exp::OutputModelProperty, {{key::this_, p.parse_schema()}}))},
      {"PARTITION", PROPERTY(p.parse_partitioned_of())},
      {"PARTITION BY", PROPERTY(p.parse_partitioned_by())},
      {"PARTITIONED BY", PROPERTY(p.parse_partitioned_by())},
      {"PARTITIONED_BY", PROPERTY(p.parse_partitioned_by())},
      {"PRIMARY KEY", PROPERTY(p.parse_primary_key(false, true))},
      {"RANGE", PROPERTY(p.parse_dict_range("RANGE"))},
      {"READS", PROPERTY(p.parse_reads_property())},
      {"REMOTE", PROPERTY(p.parse_remote_with_connection())},
      {"RETURNS", PROPERTY(p.parse_returns())},
      {"STRICT", PROPERTY(p.build(exp::StrictProperty))},
      {"STREAMING", PROPERTY(p.build(exp::StreamingTableProperty))},
      {"ROW", PROPERTY(p.parse_row())},
      {"ROW_FORMAT", PROPERTY(p.parse_property_assignment(exp::RowFormatProperty))},
      {"SAMPLE", PROPERTY(p.build(exp::SampleProperty,
                                  {{key::this_, p.match_text_seq("BY") ? Value(p.parse_bitwise())
                                                                       : Value(false)}}))},
      {"SECURE", PROPERTY(p.build(exp::SecureProperty))},
      {"SECURITY", PROPERTY(p.parse_sql_security())},
      {"SQL SECURITY", PROPERTY(p.parse_sql_security())},
      {"SET", PROPERTY(p.build(exp::SetProperty, {{key::multi, false}}))},
      {"SETTINGS", PROPERTY(p.parse_settings_property())},
      {"SHARING", PROPERTY(p.parse_property_assignment(exp::SharingProperty))},
      {"SORTKEY", PROPERTY(p.parse_sortkey())},
      {"SOURCE", PROPERTY(p.parse_dict_property("SOURCE"))},
      {"STABLE",
       PROPERTY(p.build(exp::StabilityProperty, {{key::this_, p.string_literal("STABLE")}}))},
      {"STORED", PROPERTY(p.parse_stored())},
      {"SYSTEM_VERSIONING", PROPERTY(p.parse_system_versioning_property())},
      {"TBLPROPERTIES", PROPERTY(Parsed(p.parse_wrapped_properties()))},
      {"TEMP", PROPERTY(p.build(exp::TemporaryProperty))},
      {"TEMPORARY", PROPERTY(p.build(exp::TemporaryProperty))},
      {"TO", PROPERTY(p.parse_to_table())},
      {"TRANSIENT", PROPERTY(p.build(exp::TransientProperty))},
      {"TRANSFORM",
       PROPERTY(p.build(exp::TransformModelProperty, {{key::expressions, p.parse_wrapped_csv([&] {
                                                         // Items go through parse_expression, the same entry
                                                         // point that expression_parsers uses for exp::Expr,
                                                         // so they are not limited to plain column names.
                                                         return p.parse_expression();
                                                       })}}))},
      {"TTL", PROPERTY(p.parse_ttl())},
      {"USING", PROPERTY(p.parse_property_assignment(exp::FileFormatProperty))},
      {"UNLOGGED", PROPERTY(p.build(exp::UnloggedProperty))},
      {"VOLATILE", PROPERTY(p.parse_volatile_property())},
      {"WITH", PROPERTY(p.parse_with_property())},
  };

  // Keyed by the constraint's words, and multi-word keys such as PRIMARY KEY must be matched as a
  // whole. NULL has no class of its own: it is a NotNullColumnConstraint with allow_null set, so
  // code that looks for NOT NULL must check that flag and not only the class. Words starting with
  // NOT go to parse_not_constraint. IDENTITY and both spellings of auto increment share a method,
  // as do BUCKET and TRUNCATE.
  t.constraint_parsers = {
      {"AUTOINCREMENT", RULE(p.parse_auto_increment())},
      {"AUTO_INCREMENT", RULE(p.parse_auto_increment())},
      {"CASESPECIFIC", RULE(p.build(exp::CaseSpecificColumnConstraint, {{key::not_, false}}))},
      {"CHARACTER SET", RULE(p.build(exp::CharacterSetColumnConstraint,
                                     {{key::this_, p.parse_var_or_string()}}))},
      {"CHECK", RULE(p.parse_check_constraint())},
      {"COLLATE", [](Parser& p) -> Expr* {
         // A collation may be an identifier or a possibly dotted name. parse_identifier is tried
         // first, and parse_column runs only if it found nothing, so the two never both consume
         // input.
         Expr* this_ = p.parse_identifier();
         if (!this_) this_ = p.parse_column();
         return p.build(exp::CollateColumnConstraint, {{key::this_, this_}});
       }},
      {"COMMENT",
       RULE(p.build(exp::CommentColumnConstraint, {{key::this_, p.parse_string()}}))},
      {"COMPRESS", RULE(p.parse_compress())},
      {"CLUSTERED",
       RULE(p.build(exp::ClusteredColumnConstraint,
                    {{key::this_, p.parse_wrapped_csv([&] { return p.parse_ordered(); })}}))},
      {"NONCLUSTERED",
       RULE(p.build(exp::NonClusteredColumnConstraint,
                    {{key::this_, p.parse_wrapped_csv([&] { return p.parse_ordered(); })}}))},
      {"DEFAULT",
       RULE(p.build(exp::DefaultColumnConstraint, {{key::this_, p.parse_bitwise()}}))},
      {"ENCODE", RULE(p.build(exp::EncodeColumnConstraint, {{key::this_, p.parse_var()}}))},
      {"EPHEMERAL",
       RULE(p.build(exp::EphemeralColumnConstraint, {{key::this_, p.parse_bitwise()}}))},
      {"EXCLUDE",
       RULE(p.build(exp::ExcludeColumnConstraint, {{key::this_, p.parse_index_params()}}))},
      {"FOREIGN KEY", RULE(p.parse_foreign_key())},
      {"FORMAT", RULE(p.build(exp::DateFormatColumnConstraint,
                              {{key::this_, p.parse_var_or_string()}}))},
      {"GENERATED", RULE(p.parse_generated_as_identity())},
      {"IDENTITY", RULE(p.parse_auto_increment())},
      {"INLINE", RULE(p.parse_inline())},
      {"LIKE", RULE(p.parse_create_like())},
      {"NOT", RULE(p.parse_not_constraint())},
      {"NULL", RULE(p.build(exp::NotNullColumnConstraint, {{key::allow_null, true}}))},
      {"ON", [](Parser& p) -> Expr* {
         // ON opens two unrelated constraints. With UPDATE after it, as in `ON UPDATE
         // CURRENT_TIMESTAMP`, the rest is parsed as a function; otherwise the next name becomes
         // an OnProperty. UPDATE must be tested first, because it is also a valid name in
         // id_var_tokens and parse_id_var could take it.
         if (p.match_token(TT::UPDATE)) {
           Expr* on_update = p.build(exp::OnUpdateColumnConstraint,
                                     {{key::this_, p.parse_function()}});
           if (on_update) return on_update;
         }
         return p.build(exp::OnProperty, {{key::this_, p.parse_id_var()}});
       }},
      {"PATH", RULE(p.build(exp::PathColumnConstraint, {{key::this_, p.parse_string()}}))},
      {"PERIOD", RULE(p.parse_period_for_system_time())},
      {"PRIMARY KEY", RULE(p.parse_primary_key())},
      {"REFERENCES", RULE(p.parse_references(false))},
      {"TITLE",
       RULE(p.build(exp::TitleColumnConstraint, {{key::this_, p.parse_var_or_string()}}))},
      {"TTL", [](Parser& p) -> Expr* {
         // The node stores its content under key::expressions, so the single parsed expression is
         // wrapped in a list of one.
         Exprs expressions{p.parse_bitwise()};
         return p.build(exp::MergeTreeTTL, {{key::expressions, expressions}});
       }},
      {"UNIQUE", RULE(p.parse_unique())},
      {"UPPERCASE", RULE(p.build(exp::UppercaseColumnConstraint))},
      {"WITH", RULE(p.build(exp::Properties,
                            {{key::expressions, p.parse_wrapped_properties()}}))},
      {"BUCKET", RULE(p.parse_partitioned_by_bucket_or_truncate())},
      {"TRUNCATE", RULE(p.parse_partitioned_by_bucket_or_truncate())},
  };

  // Chooses the action that follows the table name in an ALTER statement. The rules return Parsed,
  // which leaves room for an action that gives several nodes. DELETE builds a Delete with only a
  // where argument, since the table was already named by the ALTER itself. CLUSTER BY reuses the
  // method for the table property, with a flag set.
  t.alter_parsers = {
      {"ADD", [](Parser& p) -> Parsed { return p.parse_alter_table_add(); }},
      {"AS", PARSED(p.parse_select())},
      {"ALTER", PARSED(p.parse_alter_table_alter())},
      {"CLUSTER BY", PARSED(p.parse_cluster(true))},
      {"DELETE", PARSED(p.build(exp::Delete, {{key::where, p.parse_where()}}))},
      {"DROP", [](Parser& p) -> Parsed { return p.parse_alter_table_drop(); }},
      {"RENAME", PARSED(p.parse_alter_table_rename())},
      {"SET", PARSED(p.parse_alter_table_set())},
      {"SWAP",
       [](Parser& p) -> Parsed {
         // The table is read only if WITH is present, as in `SWAP WITH other`. Without it nothing
         // more is consumed and table stays null.
         Expr* table = p.match_token(TT::WITH) ? p.parse_table(true) : nullptr;
         // A missing table is stored as false and not as a null pointer, so readers of key::this_
         // must be ready for a bool there.
         return p.build(exp::SwapTable, {{key::this_, table ? Value(table) : Value(false)}});
       }},
  };
  // The second keyword in forms such as `ALTER TABLE t ALTER SORTKEY ...`. COMPOUND runs the same
  // method as SORTKEY with its flag set, and DISTKEY and DISTSTYLE share one method too.
  t.alter_alter_parsers = {
      {"DISTKEY", RULE(p.parse_alter_diststyle())},
      {"DISTSTYLE", RULE(p.parse_alter_diststyle())},
      {"SORTKEY", RULE(p.parse_alter_sortkey())},
      {"COMPOUND", RULE(p.parse_alter_sortkey(true))},
  };
  // Constraints that may appear in a schema without CONSTRAINT and a name before them. The entries
  // are keys of constraint_parsers as well, so a word added here also needs a rule there.
  t.schema_unnamed_constraints = {"CHECK",       "EXCLUDE", "FOREIGN KEY", "LIKE",    "PERIOD",
                                  "PRIMARY KEY", "UNIQUE",  "BUCKET",      "TRUNCATE"};

  // --- function-like rules
  t.no_paren_function_parsers = {
      {"ANY", RULE(p.build(exp::Any, {{key::this_, p.parse_bitwise()}}))},
      {"CASE", RULE(p.parse_case())},
      {"CONNECT_BY_ROOT", RULE(p.build(exp::ConnectByRoot, {{key::this_, p.parse_column()}}))},
      {"IF", RULE(p.parse_if())},
  };
  // IDENTIFIER is also in func_tokens, so the two sets are not opposites and cannot replace each
  // other in a test.
  t.invalid_func_name_tokens = {TT::IDENTIFIER, TT::STRING};
  // Functions whose arguments may carry a name, as in `STRUCT(1 AS a)`, where the alias is the
  // name of a field.
  t.functions_with_aliased_args = {"STRUCT"};
  // Node classes that join a name and a value: `1 AS a`, `a = 1`, `a := 1` and `a: 1`. Note that
  // an Alias holds the value first and the name second, the reverse of the other forms as written.
  t.key_value_definitions = {exp::Alias, exp::EQ, exp::PropertyEQ, exp::Slice};

  // Registers the rule under each SQL name that the node class declares, so a new alias on ArgMax
  // is picked up without a change here. The loop variable is only the key; the rule itself
  // captures nothing.
  for (std::string_view name : exp::ArgMax->sql_names()) {
    t.function_parsers[name] = RULE(p.parse_max_min_by(exp::ArgMax));
  }
  for (std::string_view name : exp::ArgMin->sql_names()) {
    t.function_parsers[name] = RULE(p.parse_max_min_by(exp::ArgMin));
  }
  // A local table, because function_parsers already holds the ArgMax and ArgMin names and
  // assigning a new table would drop them. CAST and CONVERT ask the running parser's tables
  // whether casts are strict. SAFE_CAST, TRY_CAST and TRY_CONVERT always pass false for strict and
  // true for the second flag, so the setting does not affect them.
  TextTable<ParserRule> function_parsers = {
      {"CAST", RULE(p.parse_cast(p.tables().strict_cast))},
      {"CEIL", RULE(p.parse_ceil_floor(exp::Ceil))},
      {"CONVERT", RULE(p.parse_convert(p.tables().strict_cast))},
      {"CHAR", RULE(p.parse_char())},
      {"CHR", RULE(p.parse_char())},
      {"DECODE", RULE(p.parse_decode())},
      {"EXTRACT", RULE(p.parse_extract())},
      {"FLOOR", RULE(p.parse_ceil_floor(exp::Floor))},
      {"GAP_FILL", RULE(p.parse_gap_fill())},
      {"INITCAP", RULE(p.parse_initcap())},
      {"JSON_OBJECT", RULE(p.parse_json_object())},
      {"JSON_OBJECTAGG", RULE(p.parse_json_object(true))},
      {"JSON_TABLE", RULE(p.parse_json_table())},
      {"MATCH", RULE(p.parse_match_against())},
      {"NORMALIZE", RULE(p.parse_normalize())},
      {"OPENJSON", RULE(p.parse_open_json())},
      {"OVERLAY", RULE(p.parse_overlay())},
      {"POSITION", RULE(p.parse_position())},
      {"SAFE_CAST", RULE(p.parse_cast(false, true))},
      {"STRING_AGG", RULE(p.parse_string_agg())},
      {"SUBSTRING", RULE(p.parse_substring())},
      {"TRIM", RULE(p.parse_trim())},
      {"TRY_CAST", RULE(p.parse_cast(false, true))},
      {"TRY_CONVERT", RULE(p.parse_convert(false, true))},
      {"XMLELEMENT", RULE(p.parse_xml_element())},
      {"XMLTABLE", RULE(p.parse_xml_table())},
  };
  // On a clash, the entry from the local table replaces the one registered under a class's SQL
  // names above.
  for (auto& [name, fn] : function_parsers) t.function_parsers[name] = fn;

  // --- query modifiers
  t.query_modifier_parsers = {
      {TT::MATCH_RECOGNIZE, MODIFIER(key::match, p.parse_match_recognize())},
      {TT::PREWHERE, MODIFIER(key::prewhere, p.parse_prewhere())},
      {TT::WHERE, MODIFIER(key::where, p.parse_where())},
      {TT::GROUP_BY, MODIFIER(key::group, p.parse_group())},
      {TT::HAVING, MODIFIER(key::having, p.parse_having())},
      {TT::QUALIFY, MODIFIER(key::qualify, p.parse_qualify())},
      {TT::WINDOW, MODIFIER(key::windows, Parsed(p.parse_window_clause()))},
      {TT::ORDER_BY, MODIFIER(key::order, p.parse_order())},
      {TT::LIMIT, MODIFIER(key::limit, p.parse_limit())},
      {TT::FETCH, MODIFIER(key::limit, p.parse_limit())},
      {TT::OFFSET, MODIFIER(key::offset, p.parse_offset())},
      {TT::FOR, MODIFIER(key::locks, Parsed(p.parse_locks()))},
      {TT::LOCK, MODIFIER(key::locks, Parsed(p.parse_locks()))},
      {TT::TABLE_SAMPLE, MODIFIER(key::sample, p.parse_table_sample(true))},
      {TT::USING, MODIFIER(key::sample, p.parse_table_sample(true))},
      {TT::CLUSTER_BY, MODIFIER(key::cluster, p.parse_sort(exp::Cluster, TT::CLUSTER_BY))},
      {TT::DISTRIBUTE_BY,
       MODIFIER(key::distribute, p.parse_sort(exp::Distribute, TT::DISTRIBUTE_BY))},
      {TT::SORT_BY, MODIFIER(key::sort, p.parse_sort(exp::Sort, TT::SORT_BY))},
      {TT::CONNECT_BY, MODIFIER(key::connect, p.parse_connect(true))},
      {TT::START_WITH, MODIFIER(key::connect, p.parse_connect())},
  };
  // Taken from the rules, so a token counts as a modifier exactly when it has a rule. This must
  // stay below query_modifier_parsers; a rule added to a copy later needs this set refreshed as
  // well.
  t.query_modifier_tokens = t.query_modifier_parsers.keys();

  // The scope word is consumed before the rule runs, so it is passed on as text. In `SET GLOBAL x
  // = 1` the method receives "GLOBAL" and parses `x = 1`.
  t.set_parsers = {
      {"GLOBAL", RULE(p.parse_set_item_assignment("GLOBAL"))},
      {"LOCAL", RULE(p.parse_set_item_assignment("LOCAL"))},
      {"SESSION", RULE(p.parse_set_item_assignment("SESSION"))},
      {"TRANSACTION", RULE(p.parse_set_transaction())},
  };

  // A JSON literal such as `JSON '{"a": 1}'` becomes a ParseJSON of the string. The third
  // parameter, which this rule does not need, is left unnamed.
  t.type_literal_parsers = {
      {std::string(dtype::JSON),
       [](Parser& p, Expr* this_, Expr*) -> Expr* {
         return p.build(exp::ParseJSON, {{key::this_, this_}});
       }},
  };

  // An opening parenthesis counts because the query after a DDL statement may be wrapped, as in
  // `CREATE TABLE t AS (SELECT 1)`. select_start_tokens has the same members but can be changed
  // separately.
  t.ddl_select_tokens = {TT::SELECT, TT::WITH, TT::L_PAREN};
  t.pre_volatile_tokens = {TT::CREATE, TT::REPLACE, TT::UNIQUE};
  t.transaction_kind = {"DEFERRED", "IMMEDIATE", "EXCLUSIVE"};
  // `ISOLATION LEVEL READ COMMITTED` matches the key ISOLATION and then the second continuation.
  // READ is also a key of its own for READ WRITE and READ ONLY; the two uses do not mix, because a
  // lookup starts from the first word.
  t.transaction_characteristics = options({
      {"ISOLATION",
       {{"LEVEL", "REPEATABLE", "READ"},
        {"LEVEL", "READ", "COMMITTED"},
        {"LEVEL", "READ", "UNCOMITTED"},
        {"LEVEL", "SERIALIZABLE"}}},
      {"READ", {{"WRITE"}, {"ONLY"}}},
  });
  add_bare(t.conflict_actions, {"ABORT", "FAIL", "IGNORE", "REPLACE", "ROLLBACK", "UPDATE"});
  // UPDATE is valid both alone, from the call above, and after DO. NOTHING is accepted only after
  // DO, as in `ON CONFLICT DO NOTHING`.
  t.conflict_actions["DO"] = {{"NOTHING"}, {"UPDATE"}};
  // INSTEAD must be followed by OF, while BEFORE and AFTER are complete by themselves.
  t.trigger_timing = options({{"INSTEAD", {{"OF"}}}, {"BEFORE", {}}, {"AFTER", {}}});
  t.trigger_deferrable = options({{"NOT", {{"DEFERRABLE"}}}, {"DEFERRABLE", {}}});
  // options() builds a whole new table, so this assignment must come before add_bare; in the other
  // order the bare keywords would be lost.
  t.create_sequence = options({
      {"SCALE", {{"EXTEND"}, {"NOEXTEND"}}},
      {"SHARD", {{"EXTEND"}, {"NOEXTEND"}}},
      {"NO", {{"CYCLE"}, {"CACHE"}, {"MAXVALUE"}, {"MINVALUE"}}},
  });
  // Both spellings are covered: `NO CYCLE` is found under the key NO with a continuation, and
  // `NOCYCLE` is a bare key here.
  add_bare(t.create_sequence,
           {"SESSION", "GLOBAL", "KEEP", "NOKEEP", "ORDER", "NOORDER", "NOCACHE", "CYCLE",
            "NOCYCLE", "NOMINVALUE", "NOMAXVALUE", "NOSCALE", "NOSHARD"});
  t.isolated_loading_options = options({{"FOR", {{"ALL"}, {"INSERT"}, {"NONE"}}}});
  add_bare(t.usables, {"ROLE", "WAREHOUSE", "DATABASE", "SCHEMA", "CATALOG"});
  t.cast_actions = options({{"RENAME", {{"FIELDS"}}}, {"ADD", {{"FIELDS"}}}});
  t.schema_binding_options = options({{"TYPE", {{"EVOLUTION"}}}});
  // EVOLUTION is accepted alone as well as after TYPE, so it is listed once as a bare key and once
  // as a continuation.
  add_bare(t.schema_binding_options, {"BINDING", "COMPENSATION", "EVOLUTION"});
  add_bare(t.execute_as_options, {"CALLER", "SELF", "OWNER"});
  // The keys here need a second word, as in `NOT ENFORCED`, `MATCH FULL` or `INITIALLY DEFERRED`.
  // The words that are complete alone are added next, after the assignment that would otherwise
  // erase them.
  t.key_constraint_options = options({
      {"NOT", {{"ENFORCED"}}},
      {"MATCH", {{"FULL"}, {"PARTIAL"}, {"SIMPLE"}}},
      {"INITIALLY", {{"DEFERRED"}, {"IMMEDIATE"}}},
      {"USING", {{"BTREE"}, {"HASH"}}},
  });
  add_bare(t.key_constraint_options, {"DEFERRABLE", "NORELY", "RELY"});
  // Covers the four endings of a window frame's EXCLUDE clause: NO OTHERS and CURRENT ROW here,
  // GROUP and TIES from the next call.
  t.window_exclude_options = options({{"NO", {{"OTHERS"}}}, {"CURRENT", {{"ROW"}}}});
  add_bare(t.window_exclude_options, {"GROUP", "TIES"});
  // The words allowed in `INSERT OR REPLACE` and similar forms. UPDATE and DO are left out,
  // because they belong only to conflict_actions.
  t.insert_alternatives = {"ABORT", "FAIL", "IGNORE", "REPLACE", "ROLLBACK"};
  t.clone_keywords = {"CLONE", "COPY"};
  t.historical_data_prefix = {"AT", "BEFORE", "END"};
  t.historical_data_kind = {"OFFSET", "STATEMENT", "STREAM", "TIMESTAMP", "VERSION"};
  // Words that may follow a column in an index definition without being an operator class. In `(c
  // DESC)` the word DESC is the sort order, and it must not be taken as the class name.
  t.opclass_follow_keywords = {"ASC", "DESC", "NULLS", "WITH"};
  t.optype_follow_tokens = {TT::COMMA, TT::R_PAREN};
  t.table_index_hint_tokens = {TT::FORCE, TT::IGNORE, TT::USE};
  t.view_attributes = {"ENCRYPTION", "SCHEMABINDING", "VIEW_METADATA"};
  // A window specification may start with the name of another window. RANGE and ROWS are valid
  // names elsewhere, but in `OVER (ROWS BETWEEN ...)` they must start the frame, so they are
  // removed here.
  t.window_alias_tokens = t.id_var_tokens - TokenSet{TT::RANGE, TT::ROWS};
  t.window_before_paren_tokens = {TT::OVER};
  t.window_sides = {"FOLLOWING", "PRECEDING"};
  t.json_key_value_separator_tokens = {TT::COLON, TT::COMMA, TT::IS};
  // In `FETCH FIRST ROWS ONLY` there is no count. Without this subtraction ROWS, being a valid
  // name, could be read as the count. PERCENT is removed for the same reason.
  t.fetch_tokens = t.id_var_tokens - TokenSet{TT::ROW, TT::ROWS, TT::PERCENT};
  // Tells `ADD PRIMARY KEY (a)` from `ADD a INT`: after ADD, one of these tokens means a
  // constraint and anything else can be a column.
  t.add_constraint_tokens = {TT::CONSTRAINT, TT::FOREIGN_KEY, TT::INDEX,
                             TT::KEY,        TT::PRIMARY_KEY, TT::UNIQUE};
  t.distinct_tokens = {TT::DISTINCT};
  // The alias after an UNNEST offset is optional, so a set operator that follows must start the
  // next query and not name the offset.
  t.unnest_offset_alias_tokens = t.table_alias_tokens - t.set_operations;
  t.select_start_tokens = {TT::L_PAREN, TT::WITH, TT::SELECT};
  t.copy_into_varlen_options = {"FILE_FORMAT", "COPY_OPTIONS", "FORMAT_OPTIONS", "CREDENTIAL"};
  t.is_json_predicate_kind = {"VALUE", "SCALAR", "ARRAY", "OBJECT"};
  t.on_condition_tokens = {"ERROR", "NULL", "TRUE", "FALSE", "EMPTY"};
  // Tokens that end a privilege made of several words. In `GRANT ALTER ROUTINE, SELECT (a) ON t`
  // the comma ends the first privilege, and the parenthesis starts the column list of the second.
  t.privilege_follow_tokens = {TT::ON, TT::COMMA, TT::L_PAREN};
  t.describe_styles = {"ANALYZE", "EXTENDED", "FORMATTED", "HISTORY"};
  // `SET x = 1`, `SET x := 1` and `SET x TO 1` are all accepted. These are compared as text, not
  // as token types.
  t.set_assignment_delimiters = {"=", ":=", "TO"};
  t.analyze_styles = {"BUFFER_USAGE_LIMIT", "FULL",   "LOCAL", "NO_WRITE_TO_BINLOG", "SAMPLE",
                      "SKIP_LOCKED",        "VERBOSE"};
  // The word that follows the target of an ANALYZE statement, as in `ANALYZE TABLE t COMPUTE
  // STATISTICS`. Pairs share a method: COMPUTE and ESTIMATE, DROP and UPDATE, and ALL and
  // PREDICATE.
  t.analyze_expression_parsers = {
      {"ALL", RULE(p.parse_analyze_columns())},
      {"COMPUTE", RULE(p.parse_analyze_statistics())},
      {"DELETE", RULE(p.parse_analyze_delete())},
      {"DROP", RULE(p.parse_analyze_histogram())},
      {"ESTIMATE", RULE(p.parse_analyze_statistics())},
      {"LIST", RULE(p.parse_analyze_list())},
      {"PREDICATE", RULE(p.parse_analyze_columns())},
      {"UPDATE", RULE(p.parse_analyze_histogram())},
      {"VALIDATE", RULE(p.parse_analyze_validate())},
  };
  t.partition_keywords = {"PARTITION", "SUBPARTITION"};
  // LIMIT and OFFSET remain in alias_tokens and table_alias_tokens, so membership alone cannot
  // settle `FROM t LIMIT 5`, where LIMIT could be an alias or a clause. Tokens listed here need a
  // look at what follows them.
  t.ambiguous_alias_tokens = {TT::LIMIT, TT::OFFSET};
  t.recursive_cte_search_kind = {"BREADTH", "DEPTH", "CYCLE"};
  t.security_property_keywords = {"DEFINER", "INVOKER", "NONE"};
  t.modifiables = {exp::Query, exp::Table, exp::TableFromRows, exp::Values};
  // These are argument keys, not tokens, and match the keys that the ORDER BY, LIMIT and OFFSET
  // modifiers produce. In `SELECT a FROM t UNION SELECT a FROM u ORDER BY a LIMIT 1` the trailing
  // clauses belong to the whole union and not to its right-hand query.
  t.set_op_modifiers = {key::order, key::limit, key::offset};
}

// Returns a const reference to shared tables, so a caller that wants different rules has to copy
// them first.
const ParserTables& Parser::class_tables() {
  // The table type and the builder are template arguments, so a different builder gives a separate
  // instantiation, and its tables do not mix with these.
  return kept_tables<ParserTables, &Parser::build_tables>();
}

}  // namespace sqlkit
