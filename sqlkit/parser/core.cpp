// The parser's core: construction, the token cursor, the batch loop over statements, error
// reporting and the Command fall-back.
#include <algorithm>
#include <bit>
#include <cstring>
#include <typeinfo>
#include <unordered_map>

#include "sqlkit/dialect_settings/unicode_case.hpp"
#include "sqlkit/parser/parser.hpp"
#include "sqlkit/tokens/tokenizer.hpp"
#include "sqlkit/tree/builders.hpp"
#include "sqlkit/tree/class_info.hpp"

namespace sqlkit {
namespace {

// One shared token stands for "no token here", so the cursor pointers hold a real address and can
// be read at either end of a statement. The local static lives until the program ends, which lets
// parsers keep its address.
const Token& sentinel() {
  static const Token token(TokenType::SENTINEL, "SENTINEL");
  return token;
}

// In UTF-8 the bytes after the first one of a character have the form 10xxxxxx, so the top two
// bits alone tell them apart.
bool is_continuation_byte(unsigned char c) { return (c & 0xC0) == 0x80; }

// Byte length of the first `count` code points of `text`.
size_t code_point_prefix(std::string_view text, size_t count) {
  // Each round takes one lead byte and the continuation bytes behind it, so the result never
  // splits a character. For the bytes 61 C3 A9 ("aé") a count of 1 gives 1 and a count of 2 gives
  // 3. A count beyond the end gives the full size.
  size_t pos = 0;
  while (pos < text.size() && count > 0) {
    ++pos;
    while (pos < text.size() && is_continuation_byte(static_cast<unsigned char>(text[pos]))) ++pos;
    --count;
  }
  return pos;
}

size_t code_point_count(std::string_view text) {
  size_t count = 0;
  for (char c : text) count += is_continuation_byte(static_cast<unsigned char>(c)) ? 0 : 1;
  return count;
}

// Python's repr of a str.
std::string python_repr(std::string_view text) {
  // Double quotes are chosen only when the text holds a single quote and no double one: it's
  // becomes "it's". With both kinds present the single quote wins and the ones inside are escaped.
  bool has_single = text.find('\'') != std::string_view::npos;
  bool has_double = text.find('"') != std::string_view::npos;
  char quote = has_single && !has_double ? '"' : '\'';
  std::string out(1, quote);
  for (char c : text) {
    if (c == quote || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out += c;
    }
  }
  out += quote;
  return out;
}

// Splits a message into the lines a logger would show.
void push_lines(std::vector<std::string>& sink, std::string_view message) {
  size_t start = 0;
  while (true) {
    // On the last line newline is npos, and npos - start is still larger than what is left, so
    // substr takes the rest. An empty message yields one empty line, and a message ending in a
    // newline yields an empty last line.
    size_t newline = message.find('\n', start);
    sink.emplace_back(message.substr(start, newline - start));
    if (newline == std::string_view::npos) break;
    start = newline + 1;
  }
}

}  // namespace

// The dialect and the tokenizer are kept by address and must outlive the parser; the tokenizer may
// be null, in which case tokenizer() and _is_command() use defaults. prev_comments_ is initialised
// through sentinel_, so sentinel_ has to stay declared before it in the class.
Parser::Parser(const DialectSettings& dialect, ErrorLevel error_level, int error_message_context,
               int max_errors, const Tokenizer* tokenizer, int max_nodes)
    : dialect_(&dialect),
      error_level_(error_level),
      error_message_context_(error_message_context),
      max_errors_(max_errors),
      max_nodes_(max_nodes),
      tokenizer_(tokenizer),
      sentinel_(&sentinel()),
      prev_comments_(&sentinel_->comments) {
  reset();
}

bool Parser::_is_command(TokenType type) const {
  // A given tokenizer decides by its own command set, which replaces the five defaults below and
  // is not merged with them.
  if (tokenizer_ != nullptr) return tokenizer_->tables().commands.contains(type);
  static const TokenSet commands = {TokenType::COMMAND, TokenType::EXECUTE, TokenType::FETCH,
                                    TokenType::RENAME, TokenType::SHOW};
  return commands.contains(type);
}

const Tokenizer& Parser::tokenizer() const {
  return tokenizer_ != nullptr ? *tokenizer_ : Tokenizer::for_dialect("");
}

// Brings the parser back to the state before any text, so one object can parse many. diagnostics_
// is left alone here. An arena shared with an earlier result is replaced and not emptied, because
// that result's nodes still live in it.
void Parser::reset() {
  sql_ = {};
  errors_.clear();
  errors_logged_ = 0;
  statement_log_ends_.clear();
  statement_starts_.clear();
  token_list = {};
  tokens_size = 0;
  token_index = 0;
  curr_token = sentinel_;
  next_token = sentinel_;
  prev_token = sentinel_;
  prev_comments_ = &sentinel_->comments;
  pipe_cte_counter = 0;
  token_chunks.clear();
  chunk_index = 0;
  stream_ = nullptr;
  pieces_.clear();
  chunk_pieces_.clear();
  freed_pieces_ = 0;
  batch_depth_ = 0;
  node_count_ = 0;
  nesting_ = 0;
  work_ = 0;
  work_limit_ = kWorkBase;
  has_pending_operand_ = false;
  prior_is_function_ = false;
  // An arena nothing was put in and nobody else holds is as good as a new one.
  if (!arena_ || arena_.use_count() > 1 || arena_->bytes_reserved() > 0) arena_ = Arena::create();
}

// ----- public entry points -----

ParseResult Parser::parse(std::span<const Token> raw_tokens, std::string_view sql) {
  // The batch has to run before the result is put together: it resets the parser and may install
  // another arena, and a braced list is evaluated from left to right, so calling it inside the
  // braces would pair the new nodes with the old arena.
  auto statements = parse_batch([](Parser& p) { return p.parse_statement(); }, raw_tokens, sql);
  return {arena_, std::move(statements), std::move(statement_log_ends_),
          std::move(statement_starts_)};
}

ParseResult Parser::parse(TokenStream& stream, std::string_view sql) {
  // The number of tokens is not known yet, so the work limit stays at the base set by reset and
  // read_streamed_chunks raises it piece by piece.
  reset();
  sql_ = sql;
  tables_ = &tables();
  derived_ = &derived_tables(*tables_);
  stream_ = &stream;
  auto statements = parse_batch_statements([](Parser& p) { return p.parse_statement(); }, false);
  ParseResult result{arena_, std::move(statements), std::move(statement_log_ends_),
                     std::move(statement_starts_)};
  // The chunks point into pieces_ and sql_ into the caller's text, so both are let go once the
  // stream is read. The result already holds its share of the arena, so reset gives the parser a
  // new one and leaves the nodes alone.
  reset();
  return result;
}

ParseResult Parser::parse_into(const NodeClass* expression_type,
                               const std::vector<Token>& raw_tokens, std::string_view sql) {
  // A single type goes through the same path as a list of length one; the false only makes the
  // final message print the class without brackets.
  return parse_into_any(std::span<const NodeClass* const>(&expression_type, 1), raw_tokens, sql,
                        false);
}

ParseResult Parser::parse_into(std::span<const NodeClass* const> expression_types,
                               const std::vector<Token>& raw_tokens, std::string_view sql) {
  return parse_into_any(expression_types, raw_tokens, sql, true);
}

ParseResult Parser::parse_into_any(std::span<const NodeClass* const> expression_types,
                                   const std::vector<Token>& raw_tokens, std::string_view sql,
                                   bool as_list) {
  std::vector<ParseError> failures;
  std::string names;
  // The types are tried in order and the first that parses wins, each try starting from a fresh
  // reset in parse_batch. Only a ParseError moves on to the next type. A type without a registered
  // rule throws TypeError when its turn comes, so it goes unnoticed if an earlier type succeeds.
  for (const NodeClass* type : expression_types) {
    auto it = tables().expression_parsers.find(type);
    if (it == tables().expression_parsers.end()) {
      throw TypeError("No parser registered for " + class_repr(type));
    }
    // The table entries have the batch loop's shape: a rule over the parser.
    try {
      auto statements = parse_batch(it->second, raw_tokens, sql);
      return {arena_, std::move(statements), std::move(statement_log_ends_),
              std::move(statement_starts_)};
    } catch (ParseError& e) {
      // The first record of each failure names the type that was tried, so the failures can still
      // be told apart after merge_errors has joined them.
      if (!e.errors.empty()) e.errors[0].into_expression = class_repr(type);
      failures.push_back(e);
    }
    if (!names.empty()) names += ", ";
    names += class_repr(type);
  }
  // The reference prints the class it was given, or the list of them.
  std::string what = as_list ? "[" + names + "]" : names;
  throw ParseError("Failed to parse '" + std::string(sql) + "' into " + what,
                   merge_errors(failures));
}

// ----- the batch loop -----

void Parser::start_token_parse(std::span<const Token> raw_tokens, std::string_view sql) {
  reset();
  // Scripts read statement by statement keep an arena per statement: a short one starts with a
  // block of its own size, not a whole first block (200,000 of them would hold gigabytes), and
  // one its tree fits, as a second block would cost more than the first.
  constexpr size_t kBytesPerToken = 160;
  constexpr size_t kBytesPerTree = 160;
  // Rounded up to a power of two: 10 tokens want 10 * 160 + 160 = 1760 bytes and get a block of
  // 2048. A list that wants a whole first block or more keeps the arena from reset.
  const size_t wanted = std::bit_ceil(raw_tokens.size() * kBytesPerToken + kBytesPerTree);
  if (wanted < Arena::kFirstBlockSize) arena_ = std::make_shared<Arena>(wanted);
  sql_ = sql;
  // The limit grows with the text, so long input is not refused for its length while repeated
  // backtracking still runs into it. This has to follow reset, which puts the limit back to the
  // base.
  work_limit_ = kWorkBase + kWorkPerToken * static_cast<int64_t>(raw_tokens.size());
  tables_ = &tables();
  derived_ = &derived_tables(*tables_);
}

std::vector<Expr*> Parser::parse_batch(StatementMethod parse_method,
                                       std::span<const Token> raw_tokens, std::string_view sql) {
  start_token_parse(raw_tokens, sql);
  // The chunks are views into raw_tokens and not copies, so the caller's tokens must stay alive
  // and unmoved while the statements are parsed.
  _split_chunks(raw_tokens);
  return parse_batch_statements(parse_method, false);
}

const Parser::DerivedTables& Parser::derived_tables(const ParserTables& tables) {
  // Each dialect's tables live as long as the program, and so do the values derived from them;
  // a thread keeps its own, so that no lock is needed.
  thread_local std::unordered_map<const ParserTables*, std::unique_ptr<DerivedTables>> by_tables;
  thread_local const ParserTables* last_tables = nullptr;
  thread_local const DerivedTables* last_derived = nullptr;
  // Parses with the same tables in a row skip the hash lookup. The map holds unique_ptrs, so a
  // rehash moves the pointers but not the tables, and both last_derived and the references handed
  // out stay valid.
  if (last_tables == &tables) return *last_derived;
  std::unique_ptr<DerivedTables>& entry = by_tables[&tables];
  if (entry == nullptr) entry = std::make_unique<DerivedTables>(derive_tables(tables));
  last_tables = &tables;
  last_derived = entry.get();
  return *entry;
}

Parser::DerivedTables Parser::derive_tables(const ParserTables& tables) {
  DerivedTables derived;
  derived.has_exponent = !tables.exponent.keys().empty();
  // Records which first bytes and which lengths occur among the names. Lengths too large for the
  // bitset share its last slot, so a name in that slot is known only to be at least that long.
  for (const auto& entry : tables.no_paren_function_parsers) {
    derived.no_paren_initials.set(entry.first.empty() ? 0
                                                      : static_cast<unsigned char>(entry.first[0]));
    derived.no_paren_lengths.set(std::min(entry.first.size(), derived.no_paren_lengths.size() - 1));
  }
  // From the tightest level up, each level adds its own operators to those below it.
  using TT = TokenType;
  auto& followers = derived.chain_followers;
  // Each set contains the one of the next tighter level, so a token missing at the assignment
  // level is missing from all of them. A set may hold too much, at the cost of a needless descent,
  // but an operator left out could be passed over.
  followers[kFactorLevel] = tables.factor.keys() | tables.exponent.keys();
  followers[kTermLevel] = followers[kFactorLevel] | tables.term.keys();
  // DPIPE counts even where it is no operator: a follower only costs the full descent.
  followers[kBitwiseLevel] = followers[kTermLevel] | tables.bitwise.keys() |
                             TokenSet{TT::DPIPE, TT::DQMARK, TT::LT, TT::GT};
  // The four tokens listed by hand are added to the keys of the range table so that they count as
  // followers whether or not the table has a rule for them.
  followers[kRangeLevel] = followers[kBitwiseLevel] | tables.range_parsers.keys() |
                           TokenSet{TT::NOT, TT::ISNULL, TT::NOTNULL, TT::IS};
  followers[kComparisonLevel] = followers[kRangeLevel] | tables.comparison.keys();
  followers[kEqualityLevel] = followers[kComparisonLevel] | tables.equality.keys();
  followers[kConjunctionLevel] = followers[kEqualityLevel] | tables.conjunction.keys();
  followers[kDisjunctionLevel] = followers[kConjunctionLevel] | tables.disjunction.keys();
  followers[kAssignmentLevel] = followers[kDisjunctionLevel] | tables.assignment.keys();
  // The tokens some rule under parse_expression (or the alias after it) consumes first.
  TokenSet expression_starts = tables.unary_parsers.keys() | tables.primary_parsers.keys() |
                               tables.placeholder_parsers.keys() |
                               tables.no_paren_functions.keys() | tables.identifier_tokens |
                               tables.type_tokens | tables.func_tokens | tables.id_var_tokens |
                               tables.alias_tokens | tables.ambiguous_alias_tokens |
                               tables.brackets | followers[kAssignmentLevel];
  // These parsers are keyed by text and not by token type, so the token set above cannot show
  // whether one of them claims SELECT; the names have to be searched.
  bool select_is_no_paren_function =
      std::any_of(tables.no_paren_function_parsers.begin(), tables.no_paren_function_parsers.end(),
                  [](const auto& entry) { return entry.first == "SELECT"; });
  derived.select_starts_no_expression =
      !expression_starts.contains(TT::SELECT) && !select_is_no_paren_function;
  return derived;
}

void Parser::_split_chunks(std::span<const Token> tokens) {
  token_chunks.clear();
  size_t total = tokens.size();
  size_t start = 0;
  // The loop runs one step past the last token so that a final statement without a semicolon is
  // closed too. "a ; b" and "a ; b ;" both give [a] and [b], "a ; ; b" gives [a], [] and [b], and
  // an empty list gives one empty chunk.
  for (size_t i = 0; i <= total; ++i) {
    if (i < total && tokens[i].token_type != TokenType::SEMICOLON) continue;
    token_chunks.emplace_back(tokens.data() + start, i - start);
    if (i == total) break;
    // A semicolon keeps its comments as a statement of its own.
    if (!tokens[i].comments.empty()) token_chunks.emplace_back(&tokens[i], 1);
    // A text ending in a semicolon has no empty statement after it.
    if (i + 1 == total) break;
    start = i + 1;
  }
}

std::vector<Expr*> Parser::parse_batch_statements(StatementMethod parse_method,
                                                  bool sep_first_statement) {
  std::vector<Expr*> expressions;

  // Chunks bind IF/WHILE statements with the first statement of their body.
  if (sep_first_statement) {
    // The cursor already stands inside the chunk that holds the header, so the first body
    // statement is read from there before the loop takes new chunks. "WHILE (x) BEGIN SELECT 1;
    // SELECT 2; END" is cut into [WHILE (x) BEGIN SELECT 1], [SELECT 2] and [END], and only the
    // last two go through the loop.
    match_token(TokenType::BEGIN);
    expressions.push_back(parse_method(*this));
  }

  ++batch_depth_;
  // The depth must drop on the early return at ELSE and when an error is thrown as well, or later
  // statements would no longer count as top-level.
  struct DepthGuard {
    int& depth;
    ~DepthGuard() { --depth; }
  } depth_guard{batch_depth_};
  // chunk_index is shared with nested calls, so chunks read as part of a block are not seen again
  // by the outer loop. The stream is asked for more only when the chunks at hand are used up.
  while (chunk_index < token_chunks.size() || read_streamed_chunks()) {
    advance_chunk();
    // The statements before this one are parsed: the loop of the script lets go of their tokens.
    if (batch_depth_ == 1 && !pieces_.empty()) free_parsed_pieces();

    // ELSE is only looked at, not consumed: the block ends here and the rule that asked for it
    // finds the cursor on ELSE.
    if (match_token(TokenType::ELSE, false)) return expressions;

    // Taken before parsing, because nested blocks replace token_list with later chunks. An empty
    // chunk has no offset and is recorded as -1.
    const int64_t start = token_list.empty() ? -1 : int64_t{token_list.front().start};
    // END counts as a statement of its own only when it is alone in its chunk and something came
    // before it. next_token is tested first because match_token would consume END.
    if (!expressions.empty() && !present(next_token) && match_token(TokenType::END)) {
      expressions.push_back(make(exp::EndStatement));
      if (batch_depth_ == 1) end_top_statement(start);
      continue;
    }

    expressions.push_back(parse_method(*this));

    // A rule may stop before the end of its chunk, and what is left over is an error. At the
    // levels where raise_error returns, the loop carries on with the next chunk.
    if (token_index < tokens_size) raise_error("Invalid expression / Unexpected token");

    check_errors();
    if (batch_depth_ == 1) end_top_statement(start);
  }
  return expressions;
}

bool Parser::read_streamed_chunks() {
  if (stream_ == nullptr) return false;
  const bool first = pieces_.empty();
  // The chunks point into the piece's buffer, so a piece must not change once it is split. The
  // slot is made before the stream is asked and removed again when nothing came.
  std::vector<Token>& piece = pieces_.emplace_back();
  if (!stream_->next(piece)) {
    pieces_.pop_back();
    stream_ = nullptr;
    return false;
  }
  // Streamed tokens earn their share of work as they arrive, as a whole token list does at once.
  work_limit_ += kWorkPerToken * static_cast<int64_t>(piece.size());
  const bool last = stream_->done();
  if (last) stream_ = nullptr;
  const size_t before = token_chunks.size();
  // The chunks _split_chunks makes of the whole text, made piece by piece: a semicolon ends a
  // statement and keeps its comments as one of its own; the text after the last semicolon is
  // one more statement, and so is an empty text.
  const size_t total = piece.size();
  size_t start = 0;
  for (size_t i = 0; i < total; ++i) {
    if (piece[i].token_type != TokenType::SEMICOLON) continue;
    token_chunks.emplace_back(piece.data() + start, i - start);
    if (!piece[i].comments.empty()) token_chunks.emplace_back(&piece[i], 1);
    start = i + 1;
  }
  // Only the last piece may end without a semicolon: in any other one, tokens after its last
  // semicolon would get no chunk. An empty last piece makes an empty statement only if it is also
  // the first, that is, for an empty text.
  if (last && (start < total || (total == 0 && first))) {
    token_chunks.emplace_back(piece.data() + start, total - start);
  }
  // Runs parallel to token_chunks and names the piece each chunk lies in; resize fills only the
  // new entries. Two chunks from piece 0 and one from piece 1 give 0, 0, 1.
  chunk_pieces_.resize(token_chunks.size(), pieces_.size() - 1);
  // A piece can yield no chunk, such as an empty last one after others, and then the next is
  // tried. The recursion ends because stream_ is null once the stream is done.
  return token_chunks.size() > before || read_streamed_chunks();
}

void Parser::free_parsed_pieces() {
  // advance_chunk has already moved chunk_index on, so the current chunk is one back. With the
  // pieces 0, 0, 1 and the third chunk current, this is 1 and piece 0 is freed. The emptied slots
  // stay in pieces_ so that the indexes still fit, and the swap gives back memory that clear()
  // would keep.
  const size_t current = chunk_pieces_[chunk_index - 1];
  for (; freed_pieces_ < current; ++freed_pieces_)
    std::vector<Token>().swap(pieces_[freed_pieces_]);
}

// Parses another text in the middle of a parse and returns its first statement, or null if there
// is none. The nodes go into the same arena, and the work, node and nesting counts are not saved,
// so the inner text draws on the same limits. Called during a batch, it runs at a greater batch
// depth and leaves no top-level statement entries.
Expr* Parser::parse_nested(const NodeClass* into, std::string_view sql, ErrorLevel error_level) {
  auto rule = tables_->expression_parsers.find(into);
  if (rule == tables_->expression_parsers.end()) {
    throw TypeError("No parser registered for " + class_repr(into));
  }
  // Tokenized before any state is moved away, so an exception thrown here leaves the outer parse
  // as it was.
  std::vector<Token> tokens = tokenizer().tokenize(sql);

  // The state of the parse under way, put back afterwards.
  TokenStream* saved_stream = std::exchange(stream_, nullptr);
  auto saved_chunks = std::move(token_chunks);
  auto saved_errors = std::move(errors_);
  size_t saved_errors_logged = std::exchange(errors_logged_, 0);
  size_t saved_chunk_index = chunk_index;
  std::span<const Token> saved_tokens = token_list;
  int64_t saved_tokens_size = tokens_size;
  int64_t saved_index = token_index;
  const Token* saved_curr = curr_token;
  const Token* saved_next = next_token;
  const Token* saved_prev = prev_token;
  const std::vector<std::string>* saved_prev_comments = prev_comments_;
  ErrorLevel saved_level = error_level_;
  std::string_view saved_sql = sql_;
  bool saved_prior = prior_is_function_;
  auto restore = [&] {
    stream_ = saved_stream;
    token_chunks = std::move(saved_chunks);
    errors_ = std::move(saved_errors);
    errors_logged_ = saved_errors_logged;
    chunk_index = saved_chunk_index;
    token_list = saved_tokens;
    tokens_size = saved_tokens_size;
    token_index = saved_index;
    curr_token = saved_curr;
    next_token = saved_next;
    prev_token = saved_prev;
    prev_comments_ = saved_prev_comments;
    error_level_ = saved_level;
    sql_ = saved_sql;
    prior_is_function_ = saved_prior;
  };

  // The tokens are a local and the chunks point into them, so the cursor must be restored before
  // this function ends. With stream_ null, the loop below stops at the last of these chunks
  // instead of reading on in the outer script.
  _split_chunks(tokens);
  chunk_index = 0;
  errors_.clear();
  errors_logged_ = 0;
  error_level_ = error_level;
  sql_ = sql;
  prior_is_function_ = false;

  std::vector<Expr*> statements;
  try {
    statements = parse_batch_statements(rule->second, false);
  } catch (...) {
    restore();
    throw;
  }
  // The nested errors are dropped here in favour of the outer ones; under WARN, check_errors has
  // by then written them to diagnostics_.
  restore();
  return statements.empty() ? nullptr : statements[0];
}

// ----- the cursor -----

void Parser::_advance_edge() {
  int64_t index = token_index;
  std::span<const Token> tokens = token_list;
  int64_t size = tokens_size;
  // Python indexing: a negative index counts from the end.
  auto at = [&](int64_t i) -> const Token* {
    // An index of -1 in a list of three gives the third token. In an empty list it stays at -1 and
    // gives the sentinel.
    if (i < 0) i += size;
    return i >= 0 && i < size ? &tokens[static_cast<size_t>(i)] : sentinel_;
  };
  // At index 3 of a list of three, the current and next tokens are the sentinel while the previous
  // one is the last token, which is how the end of a statement looks to the rules.
  curr_token = index < size ? at(index) : sentinel_;
  next_token = index + 1 < size ? at(index + 1) : sentinel_;
  if (index > 0) {
    prev_token = at(index - 1);
    prev_comments_ = &prev_token->comments;
  } else {
    prev_token = sentinel_;
    prev_comments_ = &sentinel_->comments;
  }
}

// Both lists get one entry per top-level statement and so stay in step. The log entry is the end
// of that statement's lines in diagnostics_, with its beginning at the entry before.
void Parser::end_top_statement(int64_t start) {
  statement_log_ends_.push_back(diagnostics_.size());
  statement_starts_.push_back(start);
}

void Parser::advance_chunk() {
  // Starting at -1 lets the ordinary advance land on the first token and refresh the cached
  // pointers. chunk_index moves on before the statement is parsed, so a nested batch begins with
  // the chunk after this one.
  token_index = -1;
  token_list = token_chunks[chunk_index];
  tokens_size = static_cast<int64_t>(token_list.size());
  ++chunk_index;
  advance_cursor();
}

namespace {
bool unicode_upper_equals(std::string_view text, std::string_view expected) {
  return Parser::upper(text) == expected;
}

// Whether upper(text) == expected, without building the upper-case copy for ASCII texts. A
// mismatch within an ASCII prefix decides: a non-ASCII character further on (which may upper-case
// to ASCII, or change the length) cannot undo it.
inline bool upper_equals(std::string_view text, std::string_view expected) {
  // The expected text must already be upper case, as only the other side is converted. "sel"
  // against "SELECT" passes the loop and fails on the sizes, 3 against 6.
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (static_cast<unsigned char>(c) >= 0x80) return unicode_upper_equals(text, expected);
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (i >= expected.size() || c != expected[i]) return false;
  }
  return text.size() == expected.size();
}
}  // namespace

bool Parser::match_texts(std::initializer_list<std::string_view> texts, bool advance) {
  // A string literal never matches a keyword, whatever its text. The texts to compare with must be
  // in upper case.
  if (curr_token->token_type == TokenType::STRING || !present(curr_token)) return false;
  auto matches = [&](std::string_view text) { return upper_equals(curr_token->text, text); };
  if (std::find_if(texts.begin(), texts.end(), matches) == texts.end()) return false;
  if (advance) advance_cursor();
  return true;
}

bool Parser::_match_text_seq_words(std::initializer_list<std::string_view> texts, bool advance) {
  // All words match or the cursor goes back to where it was, so a caller can try one sequence
  // after another. With advance false, a match is only a look ahead.
  int64_t index = token_index;
  for (std::string_view text : texts) {
    if (present(curr_token) && curr_token->token_type != TokenType::STRING &&
        upper_equals(curr_token->text, text)) {
      advance_cursor();
    } else {
      retreat_to(index);
      return false;
    }
  }
  if (!advance) retreat_to(index);
  return true;
}

bool Parser::is_connected() const {
  // The end offset is that of the last character, so a token ending at 4 touches one starting at
  // 5.
  return present(prev_token) && present(curr_token) && prev_token->end + 1 == curr_token->start;
}

std::string Parser::find_sql(const Token* start, const Token* end) const {
  size_t from = std::min(static_cast<size_t>(std::max(start->start, 0)), sql_.size());
  size_t last = static_cast<size_t>(std::max(end->end, 0));
  // An end at or past the last byte takes the rest of the text, which also keeps substr below from
  // being called past the end.
  if (last >= sql_.size()) return std::string(sql_.substr(from));
  // The end offset is inclusive: keep the whole code point there.
  size_t to = last + code_point_prefix(sql_.substr(last), 1);
  // An end before the start gives an empty text. parse_heredoc relies on this for an empty body,
  // where the previous token is still part of the opening tag.
  if (to <= from) return {};
  return std::string(sql_.substr(from, to - from));
}

const Token* Parser::advance_any(bool ignore_reserved) {
  if (present(curr_token) &&
      (ignore_reserved || !tables_->reserved_tokens.contains(curr_token->token_type))) {
    advance_cursor();
    // After the step the consumed token is the previous one. Null means that nothing was consumed,
    // either at the end of the statement or at a reserved token.
    return prev_token;
  }
  return nullptr;
}

void Parser::match_l_paren(Expr* expression) {
  // Except under IMMEDIATE, raise_error returns, and the calling rule goes on as if the
  // parenthesis had been there.
  if (!match_token(TokenType::L_PAREN, true, expression)) raise_error("Expecting (");
}

void Parser::match_r_paren(Expr* expression) {
  if (!match_token(TokenType::R_PAREN, true, expression)) raise_error("Expecting )");
}

ParserRule Parser::find_parser(const TextTable<ParserRule>& parsers) {
  if (!present(curr_token)) return nullptr;
  int64_t index = token_index;
  std::string joined;
  while (true) {
    // The reference fails (with no parse error) when the tokens end inside a multi-word key.
    if (!present(curr_token)) throw IndexError("list index out of range");
    // A token's text may itself hold several words.
    if (!joined.empty()) joined += ' ';
    joined += upper(curr_token->text);
    advance_cursor();
    // The shortest key wins, and the cursor stays behind its last word. With a key "A B", the
    // token A matches nothing but begins a key, so B is added and "A B" is found. With "A" in the
    // table as well, the search would already end there.
    auto it = parsers.find(joined);
    if (it != parsers.end()) return it->second;
    // The added space makes a prefix end at a word boundary: "CHAR" does not count as the
    // beginning of "CHARACTER SET".
    std::string prefix = joined + " ";
    bool is_prefix = std::any_of(parsers.begin(), parsers.end(), [&](const auto& entry) {
      return entry.first.compare(0, prefix.size(), prefix) == 0;
    });
    if (!is_prefix) break;
  }
  retreat_to(index);
  return nullptr;
}

// ----- errors -----

ParseError Parser::_error_at(std::string_view message, const Token* token) const {
  static const Token empty_string(TokenType::STRING, "");
  if (token == nullptr || !present(token)) {
    // Without a usable token the error points at the current one, at the end of a statement at the
    // last one consumed, and in an empty statement at an empty placeholder.
    token = present(curr_token) ? curr_token : present(prev_token) ? prev_token : &empty_string;
  }
  HighlightedSql highlighted =
      highlight_sql(sql_, token->start, token->end, error_message_context_);
  std::string formatted = std::string(message) + ". Line " + std::to_string(token->line) +
                          ", Col: " + std::to_string(token->col) + ".\n  " +
                          highlighted.formatted_sql;
  ParseErrorRecord record;
  record.description = std::string(message);
  record.line = token->line;
  record.col = token->col;
  record.start_context = std::move(highlighted.start_context);
  record.highlight = std::move(highlighted.highlight);
  record.end_context = std::move(highlighted.end_context);
  return ParseError(formatted, {std::move(record)});
}

void Parser::raise_error(std::string_view message, const Token* token) {
  // The error is thrown as made, with no local left for the unwinding to destroy here.
  if (error_level_ == ErrorLevel::IMMEDIATE) throw _error_at(message, token);
  // Outside IMMEDIATE the error is only kept and control returns to the rule, so callers must be
  // able to go on. check_errors decides later what becomes of it. A message of 400 bytes costs 16
  // + 100 = 116 steps.
  errors_.push_back(_error_at(message, token));
  // Kept errors hold their context: charging them bounds the memory they take too.
  work_ += 16 + static_cast<int64_t>(std::strlen(errors_.back().what())) / 4;
}

void Parser::raise_work_exceeded() const {
  // Thrown directly and not through raise_error, so that the limit also stops a parse whose error
  // level would let it carry on.
  throw _error_at("Maximum parser work (" + std::to_string(work_limit_) +
                      " steps) exceeded: the text backtracks too much",
                  nullptr);
}

namespace {
// The error paths of validate_expression, kept out of its body: it runs for nearly every node.
[[gnu::cold, gnu::noinline]] void raise_too_many_nodes(Parser& parser, int max_nodes) {
  parser.raise_error("Maximum number of AST nodes (" + std::to_string(max_nodes) + ") exceeded");
}

[[gnu::cold, gnu::noinline]] void raise_missing_arg(Parser& parser, ArgKey key,
                                                    const NodeClass* cls) {
  parser.raise_error("Required keyword: '" + std::string(key.name()) + "' missing for " +
                     Parser::class_repr(cls));
}

[[gnu::cold, gnu::noinline]] void raise_too_many_args(Parser& parser, size_t given,
                                                      size_t supported) {
  parser.raise_error("The number of provided arguments (" + std::to_string(given) +
                     ") is greater than the maximum number of supported arguments (" +
                     std::to_string(supported) + ")");
}
}  // namespace

Expr* Parser::validate_expression(Expr* expression, const Exprs* args) {
  // A limit of -1 means none, and then nothing is counted. The count comes before the test for
  // IGNORE, so it runs at every level, and each node past the limit raises again.
  if (max_nodes_ > -1 && ++node_count_ > max_nodes_) raise_too_many_nodes(*this, max_nodes_);
  if (error_level_ == ErrorLevel::IGNORE || expression == nullptr) return expression;
  const NodeClass* cls = expression->cls();
  if (cls->has_required_args()) {
    for (const ArgType& type : cls->arg_types()) {
      if (!type.required) continue;
      Arg value = expression->arg(type.key);
      // An empty list counts as missing just like null, so a rule that found no items fails a
      // required list argument.
      if (value.is_null() || (value.is_list() && value.list().empty())) {
        raise_missing_arg(*this, type.key, cls);
      }
    }
  }
  // Checked only if the caller hands over the arguments it parsed: three of them for a function
  // class with two argument types is an error, unless the class takes a variable number.
  if (args != nullptr && cls->is_subclass_of(exp::Func) && args->size() > cls->arg_types().size() &&
      !cls->is_var_len_args()) {
    raise_too_many_args(*this, args->size(), cls->arg_types().size());
  }
  return expression;
}

void Parser::check_errors() {
  if (error_level_ == ErrorLevel::WARN) {
    // Under ONCE only errors added since the last check are written; otherwise all of them are
    // written again after each statement, so an error in the first of two statements appears
    // twice. The min keeps the index within a list that has become shorter.
    const size_t first =
        error_logging_ == ErrorLogging::ONCE ? std::min(errors_logged_, errors_.size()) : 0;
    for (size_t i = first; i < errors_.size(); ++i) push_lines(diagnostics_, errors_[i].what());
    errors_logged_ = errors_.size();
  } else if (error_level_ == ErrorLevel::RAISE && !errors_.empty()) {
    throw ParseError(concat_messages(errors_, max_errors_), merge_errors(errors_));
  }
}

Expr* Parser::expression(Expr* instance, const Token* token,
                         const std::vector<std::string>* comments) {
  if (instance == nullptr) return nullptr;
  if (token != nullptr) {
    instance->update_positions(token->line, token->col, token->start, token->end);
  }
  // Comments given by the caller take the place of add_comments. A list that is given but empty
  // does not count as given.
  if (comments != nullptr && !comments->empty()) {
    instance->add_comments(*comments);
  } else {
    add_comments(instance);
  }
  // Primitive nodes skip validation and therefore do not count towards max_nodes_ here either.
  if (!instance->cls()->is_primitive()) instance = validate_expression(instance);
  return instance;
}

Expr* Parser::build_cast(bool strict, std::initializer_list<InitArg> args) {
  Expr* node = arena_->make(strict ? exp::Cast : exp::TryCast, args);
  if (!strict) {
    // Only the TryCast form carries this flag. A dialect that leaves it open stores null, which
    // stays distinct from an explicit false.
    const auto& requires_string = dialect().try_cast_requires_string;
    node->set(key::requires_string, requires_string ? Value(*requires_string) : Value());
  }
  return expression(node);
}

// Built straight in the arena without going through expression(), so the node gets no position or
// comments from here and is neither validated nor counted.
Expr* Parser::var(std::string_view name) { return arena_->make(exp::Var, {{key::this_, name}}); }

Expr* Parser::identifier(std::string_view name, std::optional<bool> quoted) {
  return to_identifier(*arena_, name, quoted);
}

Expr* Parser::string_literal(std::string_view text) { return Literal::string(*arena_, text); }

Expr* Parser::number_literal(std::string_view text) { return Literal::number(*arena_, text); }

Expr* Parser::identifier_expression(const Token* token, std::optional<bool> quoted) {
  // Without a token the one just consumed is used, so a caller may match first and then build. An
  // unset quoted is stored as null and not as false.
  if (token == nullptr) token = prev_token;
  Value quoted_value = quoted ? Value(*quoted) : Value();
  return expression(
      arena_->make(exp::Identifier, {{key::this_, token->text}, {key::quoted, quoted_value}}),
      token);
}

ParserRule Parser::_find_no_paren_function_parser(std::string_view name) const {
  // The table holds a handful of names: comparing them all costs less than hashing the name.
  for (const auto& [key, rule] : tables_->no_paren_function_parsers) {
    if (upper_equals(name, key)) return rule;
  }
  // PRIOR is a function only while prior_is_function_ is set; otherwise no rule is returned and it
  // can be an ordinary name. Its operand is read at the bitwise level, so in "PRIOR a = b" it
  // covers a alone.
  if (prior_is_function_ && upper_equals(name, "PRIOR")) {
    return [](Parser& p) -> Expr* {
      return p.build(exp::Prior, {{key::this_, p.parse_bitwise()}});
    };
  }
  return nullptr;
}

// Python's str.upper(): full Unicode case mapping, with a fast path for ASCII.
std::string Parser::upper(std::string_view text) {
  if (!is_ascii(text)) return unicode::upper(text);
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

UpperKey::UpperKey(std::string_view text) {
  if (text.size() <= sizeof(buffer_)) {
    bool ascii = true;
    // Stops at the first non-ASCII byte; the half-filled buffer is then ignored and the full
    // mapping below is used. view_ points into buffer_ or long_ of this same object, so it holds
    // only while the object stays in place.
    for (size_t i = 0; i < text.size() && ascii; ++i) {
      char c = text[i];
      ascii = static_cast<unsigned char>(c) < 0x80;
      buffer_[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    if (ascii) {
      view_ = std::string_view(buffer_, text.size());
      return;
    }
  }
  long_ = Parser::upper(text);
  view_ = long_;
}

std::string Parser::lower(std::string_view text) {
  if (!is_ascii(text)) return unicode::lower(text);
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string Parser::class_repr(const NodeClass* cls) {
  // A built-in class carries its module; one registered at run time is shown in the package.
  bool built_in = cls->id() < detail::kBuiltinClassCount;
  std::string module(built_in ? cls->module() : std::string_view("sqlglot.expressions"));
  return "<class '" + module + "." + std::string(cls->name()) + "'>";
}

std::string Parser::token_repr(const Token& token) {
  std::string comments = "[";
  for (size_t i = 0; i < token.comments.size(); ++i) {
    if (i > 0) comments += ", ";
    comments += python_repr(token.comments[i]);
  }
  comments += "]";
  return "<Token token_type: TokenType." + std::string(to_string(token.token_type)) +
         ", text: " + token.text + ", line: " + std::to_string(token.line) +
         ", col: " + std::to_string(token.col) + ", start: " + std::to_string(token.start) +
         ", end: " + std::to_string(token.end) + ", comments: " + comments + ">";
}

// ----- statements -----

Expr* Parser::parse_statement() {
  // Statements nest too (DESCRIBE of a statement, and "DESC." rereads its own statement).
  const NestingGuard nesting(*this);
  if (!present(curr_token)) return nullptr;

  if (match_set(tables_->statement_parsers)) {
    // Taken before the rule runs: prev_comments() follows the cursor, and afterwards it would give
    // those of the statement's last token instead of its keyword.
    const std::vector<std::string>& comments = prev_comments();
    Expr* stmt = tables_->statement_parsers[prev_token->token_type](*this);
    if (stmt != nullptr && !comments.empty()) stmt->add_comments(comments, true);
    return stmt;
  }

  if (_is_command(curr_token->token_type)) {
    // parse_command reads the command word from the previous token, so the cursor has to step over
    // it first.
    advance_cursor();
    return parse_command();
  }

  if (match_text_seq("WHILE")) return parse_whileblock();

  // Where the expression rules would all fail at SELECT without moving, they are not tried.
  bool query_first = curr_token->token_type == TokenType::SELECT && !select_may_start_expression();
  Expr* expression = query_first ? nullptr : parse_expression();
  expression = expression != nullptr ? parse_set_operations(expression) : parse_select();

  // The pipe token is only looked at here, so parse_pipe_syntax_query still finds it under the
  // cursor.
  if (expression != nullptr && expression->is(exp::Subquery) &&
      match_token(TokenType::PIPE_GT, false)) {
    expression = parse_pipe_syntax_query(expression);
  }
  return parse_query_modifiers(expression);
}

bool Parser::select_may_start_expression() const {
  // `SELECT := ...` names a column; otherwise the tables decide.
  return !derived_->select_starts_no_expression ||
         tables_->assignment.contains(next_token->token_type);
}

void Parser::warn_unsupported() {
  // A statement of a single token has nothing after the command word, so it passes without a
  // warning.
  if (tokens_size <= 1) return;
  // Only the statement being parsed, not the whole text.
  std::string sql = find_sql(&token_list.front(), &token_list.back());
  // Cut by code points and not bytes, so a character is never split. A negative context counts as
  // zero and leaves an empty excerpt.
  sql.resize(code_point_prefix(sql, static_cast<size_t>(std::max(error_message_context_, 0))));
  push_lines(diagnostics_,
             "'" + sql + "' contains unsupported syntax. Falling back to parsing as a 'Command'.");
}

Expr* Parser::parse_command() {
  warn_unsupported();
  // Both the comments and the word belong to the command token and are fetched before
  // parse_string() can move the cursor past it.
  const std::vector<std::string>& comments = prev_comments();
  std::string command = upper(prev_token->text);
  Expr* node = make(exp::Command, {{key::this_, command}, {key::expression, parse_string()}});
  return expression(node, nullptr, &comments);
}

Expr* Parser::parse_as_command(const Token* start) {
  while (present(curr_token)) advance_cursor();
  // The rest of the statement is taken from the source text, so its spacing and case survive.
  std::string text = find_sql(start, prev_token);
  // Splits behind the first word: "ALTER TABLE t" starting at ALTER gives "ALTER" and " TABLE t",
  // with the space kept in the second part. The length is counted in code points of the token and
  // turned back into bytes of the source.
  size_t size = code_point_prefix(text, code_point_count(start->text));
  warn_unsupported();
  return make(exp::Command, {{key::this_, std::string_view(text).substr(0, size)},
                             {key::expression, std::string_view(text).substr(size)}});
}

Expr* Parser::parse_condition() {
  return parse_wrapped([&] { return parse_expression(); }, true);
}

Expr* Parser::parse_block() {
  auto statements = parse_batch_statements([](Parser& p) { return p.parse_statement(); });
  return build(exp::Block, {{key::expressions, statements}});
}

Expr* Parser::parse_whileblock() {
  Expr* condition = parse_condition();
  return build(exp::WhileBlock, {{key::this_, condition}, {key::body, parse_block()}});
}

Expr* Parser::parse_var_from_options(const Options& options, bool raise_unmatched) {
  if (!present(curr_token)) return nullptr;
  std::string option = upper(curr_token->text);
  auto it = options.find(option);
  int64_t index = token_index;
  advance_cursor();
  bool matched = false;
  if (it != options.end()) {
    // The sequences are tried in order and the first full match wins, so a longer one must stand
    // before its own beginning: with {B} ahead of {B, C}, "A B C" would stop at "A B". After a
    // failed try the cursor goes back to just behind the option word.
    for (const auto& keywords : it->second) {
      bool ok = true;
      int64_t start = token_index;
      for (const auto& keyword : keywords) {
        if (present(curr_token) && curr_token->token_type != TokenType::STRING &&
            upper_equals(curr_token->text, keyword)) {
          advance_cursor();
        } else {
          ok = false;
          break;
        }
      }
      if (ok) {
        for (const auto& keyword : keywords) option += " " + keyword;
        matched = true;
        break;
      }
      retreat_to(start);
    }
  }
  // An option listed with no sequences is complete by itself. One that has sequences needs one of
  // them to match, and an empty sequence among them lets it stand alone too.
  if (!matched && (it == options.end() || !it->second.empty())) {
    if (raise_unmatched) raise_error("Unknown option " + option);
    retreat_to(index);
    return nullptr;
  }
  return var(option);
}

Expr* Parser::parse_heredoc() {
  if (match_token(TokenType::HEREDOC_STRING)) {
    return build(exp::Heredoc, {{key::this_, prev_token->text}});
  }
  if (!match_text_seq("$")) return nullptr;

  // The tags are collected as separate tokens: "$$" gives {$, $} and "$tag$" gives {$, TAG, $}.
  // The name is put in upper case, so the closing tag may differ in case.
  std::vector<std::string> tags = {"$"};
  std::optional<std::string> tag_text;

  if (is_connected()) {
    advance_cursor();
    tags.push_back(upper(prev_token->text));
  } else {
    raise_error("No closing $ found");
  }

  // If the second token was itself a "$", the opening tag is complete and has no name. Otherwise a
  // name was read, and the "$" closing it must follow without a gap.
  if (tags.back() != "$") {
    if (is_connected() && match_text_seq("$")) {
      tag_text = tags.back();
      tags.push_back("$");
    } else {
      raise_error("No closing $ found");
    }
  }

  const Token* heredoc_start = curr_token;
  // Only looks ahead: the cursor goes back on success too, so that the previous token is still the
  // last one of the body when the text is cut out below.
  auto matches_tags = [&] {
    int64_t index = token_index;
    for (const auto& tag : tags) {
      if (present(curr_token) && curr_token->token_type != TokenType::STRING &&
          upper(curr_token->text) == tag) {
        advance_cursor();
      } else {
        retreat_to(index);
        return false;
      }
    }
    retreat_to(index);
    return true;
  };
  while (present(curr_token)) {
    if (matches_tags()) {
      std::string text = find_sql(heredoc_start, prev_token);
      advance_cursor(static_cast<int64_t>(tags.size()));
      Value tag = tag_text ? Value::text_in(arena(), *tag_text) : Value();
      return build(exp::Heredoc, {{key::this_, text}, {key::tag, tag}});
    }
    advance_cursor();
  }

  std::string all;
  for (const auto& tag : tags) all += tag;
  // By now the search has used up the statement's tokens. If raise_error returns, the null tells
  // the caller that no heredoc was built.
  raise_error("No closing " + all + " found");
  return nullptr;
}

}  // namespace sqlkit
