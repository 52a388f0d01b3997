/*
 * Extends sqlkit's T-SQL parser with statements and clauses it does not read in the form lineage
 * needs, and registers the result as the customtsql dialect. The tables built in class_tables send
 * keywords to the methods below, while overridden methods look ahead, handle their own form and
 * otherwise hand over to TSQLParser. Clauses that only concern storage, locking or options are
 * read past so that the rest of the statement still parses. Statements that move rows under
 * another name, such as ALTER TABLE ... SWITCH, come out as an INSERT from a SELECT, which
 * parse_alter completes with the source table.
 */
#include "ostrel/lineage/parser/dialects/tsql/grammar.hpp"

#include <cctype>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "ostrel/lineage/parser/dialects/shared_nodes.hpp"
#include "ostrel/lineage/parser/dialects/tsql/grammar/parser.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/builders.hpp"

namespace ostrel::lineage::parser::dialects::tsql {
namespace {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using TT = sqlkit::TokenType;

// Null and a token that present() rejects both give false, so callers can pass curr_token and
// next_token unchecked.
bool is_var(const sqlkit::Token* token) {
  return token != nullptr && sqlkit::Parser::present(token) && token->token_type == TT::VAR;
}

// A name word: a plain one, or one in brackets or double quotes.
bool is_name(const sqlkit::Token* token) {
  return is_var(token) || (token != nullptr && sqlkit::Parser::present(token) &&
                           token->token_type == TT::IDENTIFIER);
}

// The identifier a name word of a command's text stands for: in brackets or double quotes, the
// quoted name inside them.
sqlkit::Expr* name_word_identifier(sqlkit::Arena& arena, std::string_view word) {
  // The length test leaves an empty pair such as [] as a plain word, since there is no name inside
  // it.
  if (word.size() > 2 && ((word.front() == '[' && word.back() == ']') ||
                          (word.front() == '"' && word.back() == '"'))) {
    return sqlkit::to_identifier(arena, word.substr(1, word.size() - 2), true);
  }
  return sqlkit::to_identifier(arena, word);
}

// The words of a command's text, held as one token: a name in brackets or double quotes is one
// word, blanks and all.
std::vector<std::string> command_words(std::string_view text) {
  // NEXT FROM [my cur] INTO @a, @b gives six words, with [my cur] as the third and "@a," keeping
  // its comma. A bracket or quote that never closes gives no words, which parse_fetch_cursor turns
  // into a plain command.
  std::vector<std::string> words;
  std::size_t begin = std::string_view::npos;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (std::isspace(static_cast<unsigned char>(c))) {
      if (begin != std::string_view::npos) words.emplace_back(text.substr(begin, at - begin));
      begin = std::string_view::npos;
      continue;
    }
    if (begin == std::string_view::npos) begin = at;
    if (c == '[' || c == '"') {
      const std::size_t close = text.find(c == '[' ? ']' : '"', at + 1);
      if (close == std::string_view::npos) return {};
      // The word goes on after the closing mark until a blank, so [a].[b c] stays one word.
      at = close;
    }
  }
  if (begin != std::string_view::npos) words.emplace_back(text.substr(begin));
  return words;
}

bool is_cursor_lifecycle_word(std::string_view text) {
  static const std::unordered_set<std::string> kCursorLifecycle = {"OPEN", "CLOSE", "DEALLOCATE"};
  return kCursorLifecycle.contains(sqlkit::Parser::upper(text));
}

// The cursor options skipped between CURSOR and FOR (upper case).
const std::unordered_set<std::string>& cursor_options() {
  static const std::unordered_set<std::string> kOptions = {
      "READ_ONLY",    "GLOBAL",       "LOCAL",        "KEYSET",     "SENSITIVE",
      "OPTIMISTIC",   "FORWARD_ONLY", "FAST_FORWARD", "SCROLL",     "STATIC",
      "SCROLL_LOCKS", "TYPE_WARNING", "DYNAMIC",      "INSENSITIVE"};
  return kOptions;
}

}  // namespace

// Starts from a copy of TSQLParser's tables and is built once, on first use. The handlers cast the
// parser to CustomTSQLParser without a check, so these tables may only serve that class or one
// derived from it.
const sqlkit::ParserTables& CustomTSQLParser::class_tables() {
  static const sqlkit::ParserTables tables = [] {
    sqlkit::ParserTables t = TSQLParser::class_tables();
    t.statement_parsers.set(TT::FETCH, [](sqlkit::Parser& p) {
      return static_cast<CustomTSQLParser&>(p).parse_fetch_cursor();
    });
    t.constraint_parsers["DEFAULT"] = [](sqlkit::Parser& p) {
      return static_cast<CustomTSQLParser&>(p).parse_default_constraint();
    };
    t.alter_parsers["SWITCH"] = [](sqlkit::Parser& p) -> sqlkit::Parsed {
      return static_cast<CustomTSQLParser&>(p).parse_alter_switch();
    };
    t.alter_parsers["SET"] = [](sqlkit::Parser& p) -> sqlkit::Parsed {
      return static_cast<CustomTSQLParser&>(p).parse_alter_set();
    };
    t.alter_parsers["WITH"] = [](sqlkit::Parser& p) -> sqlkit::Parsed {
      return static_cast<CustomTSQLParser&>(p).parse_alter_with_nocheck();
    };
    // Storage attributes of a column: how it is stored, not what it holds.
    for (const char* attribute : {"SPARSE", "ROWGUIDCOL", "FILESTREAM"}) {
      // The keyword has been consumed by the time a handler runs, so prev_token tells which of the
      // three attributes was met.
      t.constraint_parsers[attribute] = [](sqlkit::Parser& p) -> Expr* {
        return p.make(exp::Var, {{key::this_, sqlkit::Parser::upper(p.prev_token->text)}});
      };
    }
    // The filegroups of a table's large values.
    for (const char* filegroup : {"TEXTIMAGE_ON", "FILESTREAM_ON"}) {
      t.property_parsers[filegroup] = [](sqlkit::Parser& p,
                                         const sqlkit::PropertyArgs&) -> sqlkit::Parsed {
        std::string name = sqlkit::Parser::upper(p.prev_token->text);
        return p.build(exp::Property, {{key::this_, name}, {key::value, p.parse_id_var()}});
      };
    }
    // WITH (CLUSTERED [COLUMNSTORE] INDEX ..., PARTITION (a RANGE ...)): how a table's rows are
    // stored; CLUSTERED BY and PARTITION OF are sqlkit's.
    t.property_parsers["CLUSTERED"] = [](sqlkit::Parser& p,
                                         const sqlkit::PropertyArgs& args) -> sqlkit::Parsed {
      if (Expr* storage = static_cast<CustomTSQLParser&>(p).parse_clustered_storage()) {
        return storage;
      }
      // The fallback goes to the parent's tables: the entry for CLUSTERED in this table is this
      // very handler, which would call itself without end. PARTITION and WITH below do the same.
      return TSQLParser::class_tables().property_parsers.at("CLUSTERED")(p, args);
    };
    t.property_parsers["CLUSTERED INDEX"] = [](sqlkit::Parser& p,
                                               const sqlkit::PropertyArgs&) -> sqlkit::Parsed {
      return static_cast<CustomTSQLParser&>(p).parse_clustered_storage();
    };
    t.property_parsers["PARTITION"] = [](sqlkit::Parser& p,
                                         const sqlkit::PropertyArgs& args) -> sqlkit::Parsed {
      if (Expr* ranges = static_cast<CustomTSQLParser&>(p).parse_partition_ranges()) {
        return ranges;
      }
      return TSQLParser::class_tables().property_parsers.at("PARTITION")(p, args);
    };
    t.alter_parsers["ALTER"] = [](sqlkit::Parser& p) -> sqlkit::Parsed {
      return static_cast<CustomTSQLParser&>(p).parse_alter_column();
    };
    // WITH ENCRYPTION, RECOMPILE, EXECUTE AS 'u' of a routine or a view: a list that begins with
    // a view's attribute, which sqlkit reads alone.
    t.property_parsers["WITH"] = [](sqlkit::Parser& p,
                                    const sqlkit::PropertyArgs& args) -> sqlkit::Parsed {
      if (Expr* options = static_cast<CustomTSQLParser&>(p).parse_routine_options()) {
        return options;
      }
      return TSQLParser::class_tables().property_parsers.at("WITH")(p, args);
    };
    // UPDATE(col) tests in a trigger whether the statement wrote the column.
    t.func_tokens.insert(TT::UPDATE);
    t.constraint_parsers["CLUSTERED"] = [](sqlkit::Parser& p) {
      return static_cast<CustomTSQLParser&>(p).parse_index_storage(true);
    };
    t.constraint_parsers["NONCLUSTERED"] = [](sqlkit::Parser& p) {
      return static_cast<CustomTSQLParser&>(p).parse_index_storage(false);
    };
    t.constraint_parsers["MASKED"] = [](sqlkit::Parser& p) {
      return static_cast<CustomTSQLParser&>(p).parse_masked_constraint();
    };
    t.constraint_parsers["CONNECTION"] = [](sqlkit::Parser& p) {
      return static_cast<CustomTSQLParser&>(p).parse_connection_constraint();
    };
    t.constraint_parsers["INDEX"] = [](sqlkit::Parser& p) {
      return static_cast<CustomTSQLParser&>(p).parse_inline_index();
    };
    // An index may stand among the columns with no CONSTRAINT name before it, as in (a INT, INDEX
    // ix (a)).
    t.schema_unnamed_constraints.insert("INDEX");
    // The four JSON functions share one reader, which is told by name which call it is reading.
    t.function_parsers["JSON_VALUE"] = [](sqlkit::Parser& p) {
      return static_cast<CustomTSQLParser&>(p).parse_json_call("JSON_VALUE");
    };
    t.function_parsers["JSON_QUERY"] = [](sqlkit::Parser& p) {
      return static_cast<CustomTSQLParser&>(p).parse_json_call("JSON_QUERY");
    };
    t.function_parsers["JSON_ARRAY"] = [](sqlkit::Parser& p) {
      return static_cast<CustomTSQLParser&>(p).parse_json_call("JSON_ARRAY");
    };
    t.function_parsers["JSON_ARRAYAGG"] = [](sqlkit::Parser& p) {
      return static_cast<CustomTSQLParser&>(p).parse_json_call("JSON_ARRAYAGG");
    };
    return t;
  }();
  return tables;
}

// Reads the hints of WITH (...), and leaves any other form to the parent.
sqlkit::Exprs CustomTSQLParser::parse_table_hints() {
  if (!match_pair(TT::WITH, TT::L_PAREN)) return TSQLParser::parse_table_hints();
  Exprs hints = parse_csv([&]() -> Expr* {
    // A call is tried before a bare word, so INDEX(ix) keeps its argument instead of stopping at
    // the parenthesis. NOLOCK then falls through to the word, and a hint with = takes a number or
    // a word as its value.
    if (Expr* call = parse_function()) return call;
    Expr* hint = parse_var(true);
    if (hint == nullptr || !match_token(TT::EQ)) return hint;
    Expr* value = parse_number();
    if (value == nullptr) value = parse_var(true);
    return build(exp::EQ, {{key::this_, hint}, {key::expression, value}});
  });
  match_r_paren();
  return {build(exp::WithTableHint, {{key::expressions, hints}})};
}

// Reads MASKED WITH (FUNCTION = '...') and keeps only the fact that the column is masked.
// Parentheses inside the quoted function belong to the string token and do not disturb the count.
Expr* CustomTSQLParser::parse_masked_constraint() {
  if (match_token(TT::WITH) && match_token(TT::L_PAREN)) skip_to_closing_paren();
  return make(exp::Var, {{key::this_, "MASKED"}});
}

// Reads past the node pairs of an edge constraint, as in CONNECTION (a TO b), and the delete
// action after them. None of it carries data, but left unread it would stop the column list.
Expr* CustomTSQLParser::parse_connection_constraint() {
  if (match_token(TT::L_PAREN)) skip_to_closing_paren();
  if (!match_text_seq({"ON", "DELETE", "CASCADE"}))
    match_text_seq({"ON", "DELETE", "NO", "ACTION"});
  return make(exp::Var, {{key::this_, "CONNECTION"}});
}

Expr* CustomTSQLParser::parse_declare() {
  // The DECLARE token itself, kept so that every form not understood below can be handed over
  // whole as a command.
  const sqlkit::Token* start = prev_token;
  bool replace = match_text_seq({"OR", "REPLACE"});

  // A cursor declaration is told by its second word: in DECLARE c CURSOR FOR SELECT ..., c is a
  // name and CURSOR follows it. Variable declarations go on to the item list below.
  if (is_name(curr_token) && is_var(next_token) && upper(next_token->text) == "CURSOR") {
    Expr* name =
        sqlkit::to_identifier(arena(), curr_token->text, curr_token->token_type == TT::IDENTIFIER);
    advance_cursor(2);
    // Options are skipped in any order and number, since they affect how the cursor moves and not
    // which columns it reads.
    while (is_var(curr_token) && cursor_options().contains(upper(curr_token->text)))
      advance_cursor();
    match_token(TT::FOR);
    Expr* query = parse_select();
    if (query == nullptr) return parse_as_command(start);
    return build(procedural_nodes().CursorDef, {{key::this_, name}, {key::expression, query}});
  }

  Exprs items = try_parse([&] { return parse_csv([&] { return parse_declareitem(); }); });
  // Tokens left over mean the items were only partly understood, so the statement is kept as a
  // command rather than as a DECLARE with a piece missing.
  if (items.empty() || present(curr_token)) return parse_as_command(start);
  return build(exp::Declare, {{key::expressions, items},
                              {key::replace, replace ? sqlkit::Value(true) : sqlkit::Value()}});
}

// The text after FETCH arrives as a single token, so it is cut into words here instead of being
// parsed token by token. Every shape that does not fit falls back to a command.
Expr* CustomTSQLParser::parse_fetch_cursor() {
  const sqlkit::Token* start = prev_token;
  if (!present(curr_token)) return parse_as_command(start);
  std::vector<std::string> words = command_words(curr_token->text);
  advance_cursor();
  // The shortest form recognised has three words: c INTO @v.
  if (words.size() < 3) return parse_as_command(start);

  // FETCH NEXT FROM c ... or FETCH c ...; no other orientation is recognised.
  size_t name_at = upper(words[0]) == "NEXT" && upper(words[1]) == "FROM" ? 2 : 0;
  // For NEXT FROM c INTO @a, @b the name is word 2, INTO must be word 3 and the variables begin at
  // word 4. FETCH FROM c INTO @v has c where INTO is expected and stays a command.
  if (name_at + 1 >= words.size() || upper(words[name_at + 1]) != "INTO") {
    return parse_as_command(start);
  }

  Exprs variables;
  for (size_t i = name_at + 2; i < words.size(); ++i) {
    // Commas may be attached to a word or stand between two names without blanks, so @a,@b is
    // split again. The empty piece after a trailing comma is dropped, and names are stored without
    // their @.
    for (const std::string& piece : text::split(words[i], ",")) {
      std::string name = text::lstrip(piece, "@");
      if (!name.empty()) {
        variables.push_back(make(exp::Parameter, {{key::this_, std::string_view(name)}}));
      }
    }
  }
  if (variables.empty()) return parse_as_command(start);
  return build(procedural_nodes().CursorFetch,
               {{key::this_, name_word_identifier(arena(), words[name_at])},
                {sqlkit::ArgKey::intern("variables"), variables}});
}

Expr* CustomTSQLParser::parse_statement() {
  // IF UPDATE(col) ...: a condition, not an UPDATE statement.
  if (present(curr_token) && curr_token->token_type == TT::UPDATE && present(next_token) &&
      next_token->token_type == TT::L_PAREN) {
    // This works because class_tables adds UPDATE to the tokens that may begin a function call.
    return parse_expression();
  }
  // DENY takes a right away, which moves no data; sqlkit has no rule for it.
  if (is_var(curr_token) && upper(curr_token->text) == "DENY") return parse_as_command(curr_token);
  if (!is_var(curr_token) || !is_cursor_lifecycle_word(curr_token->text)) {
    return TSQLParser::parse_statement();
  }
  // OPEN, CLOSE and DEALLOCATE become a command made of all the remaining tokens, joined by single
  // blanks.
  std::vector<std::string> parts;
  while (present(curr_token)) {
    parts.push_back(curr_token->text);
    advance_cursor();
  }
  return build(exp::Command, {{key::this_, text::join(parts, " ")}});
}

// INSERT INTO t EXEC p ...: the parent reads the target and leaves the row source empty, so the
// procedure is put there as a table. The check on an empty expression keeps an INSERT that already
// has its rows unchanged.
Expr* CustomTSQLParser::parse_insert() {
  Expr* result = TSQLParser::parse_insert();
  if (result != nullptr && result->is(exp::Insert) && result->expression() == nullptr &&
      match_token(TT::EXECUTE, false)) {
    advance_cursor();
    if (Expr* procedure = parse_table(true)) {
      result->set(key::expression, procedure);
      // The arguments choose the rows the procedure returns; no column comes from them.
      parse_csv([&] { return _parse_execute_argument(); });
    }
  }
  return result;
}

Expr* CustomTSQLParser::parse_execute() {
  // EXEC @rc = p ...: the status code the call returns carries no data of its arguments.
  if (curr_token->token_type == TT::PARAMETER || curr_token->text.starts_with("@")) {
    // "@rc" is one token or "@" and a name.
    const int64_t name_tokens = curr_token->text == "@" ? 2 : 1;
    const int64_t eq_at = token_index + name_tokens;
    // Only an = after the variable marks it as the receiver of the status. In EXEC @p @a there is
    // none, so @p stays in place and is read as the procedure. The advance covers the name and the
    // =, two or three tokens in all.
    if (eq_at < tokens_size && token_list[static_cast<size_t>(eq_at)].token_type == TT::EQ) {
      advance_cursor(static_cast<int>(name_tokens + 1));
    }
  }
  Expr* procedure = parse_table(true);
  Exprs arguments = parse_csv([&] { return _parse_execute_argument(); });
  // The name is compared in lower case, so the call is told apart however it is written.
  const sqlkit::NodeClass* kind =
      procedure != nullptr && lower(procedure->name()) == "sp_executesql" ? exp::ExecuteSql
                                                                          : exp::Execute;
  return build(kind, {{key::this_, procedure}, {key::expressions, arguments}});
}

// WHERE CURRENT OF c names the row a cursor stands on, not a condition over columns, so it is
// consumed and no WHERE is returned. In every other case the cursor goes back to where it was,
// because the parent expects to match WHERE itself.
Expr* CustomTSQLParser::parse_where(bool skip_where_token) {
  const auto start = token_index;
  if (!skip_where_token && match_token(TT::WHERE) && match_text_seq({"CURRENT", "OF"})) {
    match_text_seq({"GLOBAL"});
    if (present(curr_token)) advance_cursor();
    return nullptr;
  }
  retreat_to(start);
  return TSQLParser::parse_where(skip_where_token);
}

// T-SQL allows two FROMs, as in DELETE FROM a FROM t AS a JOIN .... When a second FROM follows the
// name, the first one is skipped and the parent reads DELETE a FROM ...; otherwise it starts from
// the first token as usual.
Expr* CustomTSQLParser::parse_delete() {
  const int64_t start = token_index;
  if (match_token(TT::FROM) && parse_table_parts() != nullptr && match_token(TT::FROM, false)) {
    retreat_to(start + 1);
  } else {
    retreat_to(start);
  }
  Expr* deleted = TSQLParser::parse_delete();
  // DELETE FROM t OUTPUT ... WHERE ...: the OUTPUT clause stands before the WHERE.
  if (deleted != nullptr && deleted->is(exp::Delete) &&
      deleted->find_arg(key::where).node() == nullptr && match_token(TT::WHERE, false)) {
    deleted->set(key::where, parse_where());
  }
  return deleted;
}

// In DROP COLUMN a, b the second item has no DROP of its own, so dropping_columns_ carries the
// kind over from the item before. Each item that begins with DROP sets the flag again, which keeps
// an earlier column list from affecting it.
Expr* CustomTSQLParser::parse_alter_drop_action() {
  if (match_token(TT::DROP, false)) {
    Expr* drop = TSQLParser::parse_alter_drop_action();
    dropping_columns_ = drop != nullptr && drop->is(exp::Drop) && drop->text(key::kind) == "COLUMN";
    return drop;
  }
  // Without DROP, an item is a column if the item before was one or if it says COLUMN, as in DROP
  // CONSTRAINT k, COLUMN a.
  if (!dropping_columns_ && !match_token(TT::COLUMN, false)) return nullptr;
  dropping_columns_ = true;
  match_token(TT::COLUMN);
  const bool exists = parse_exists();
  Expr* column = parse_column();
  if (column == nullptr) return nullptr;
  return build(exp::Drop, {{key::this_, column}, {key::kind, "COLUMN"}, {key::exists, exists}});
}

// An added default may name its column, as in DEFAULT 0 FOR c WITH VALUES. The column and WITH
// VALUES are read past, and only the value is kept.
Expr* CustomTSQLParser::parse_default_constraint() {
  Expr* value = parse_bitwise();
  if (match_token(TT::FOR)) parse_id_var();
  match_text_seq({"WITH", "VALUES"});
  return build(exp::DefaultColumnConstraint, {{key::this_, value}});
}

// SWITCH PARTITION 1 TO t2 PARTITION 2 moves rows, so it is returned as INSERT INTO t2 SELECT *.
// The source table is not known at this point; parse_alter adds it as the FROM. The partition
// numbers are dropped.
Expr* CustomTSQLParser::parse_alter_switch() {
  if (match_token(TT::PARTITION)) parse_bitwise();
  if (!match_text_seq("TO")) return nullptr;
  Expr* target = parse_table_parts();
  if (target == nullptr) return nullptr;
  if (match_token(TT::PARTITION)) parse_bitwise();
  // WITH (WAIT_AT_LOW_PRIORITY (...)) only says how long to wait for locks.
  if (match_token(TT::WITH) && match_token(TT::L_PAREN)) skip_to_closing_paren();
  return build(exp::Insert, {{key::this_, target},
                             {key::expression,
                              make(exp::Select, {{key::expressions, Exprs{make(exp::Star)}}})}});
}

// Returns ALTER VIEW as a CREATE that replaces the view, so both give the same tree. On any
// failure the cursor goes back to VIEW, and parse_alter can then let the parent try.
Expr* CustomTSQLParser::parse_alter_view() {
  const int64_t start = token_index;
  advance_cursor();
  Expr* name = parse_table_parts(true);
  if (name != nullptr && curr_token->token_type == TT::L_PAREN) name = parse_schema(name);
  if (name != nullptr && match_token(TT::WITH)) {
    parse_csv([&]() -> Expr* {
      return match_texts({"SCHEMABINDING", "ENCRYPTION", "VIEW_METADATA"})
                 ? make(exp::Var, {{key::this_, prev_token->text}})
                 : nullptr;
    });
  }
  // The column list and the attributes have to be consumed first, since the query is only looked
  // for behind AS.
  Expr* query = name != nullptr && match_token(TT::ALIAS) ? parse_ddl_select() : nullptr;
  // WITH CHECK OPTION only refuses writes through the view that it would not show.
  if (query != nullptr) match_text_seq({"WITH", "CHECK", "OPTION"});
  if (query == nullptr) {
    retreat_to(start);
    return nullptr;
  }
  return build(
      exp::Create,
      {{key::this_, name}, {key::kind, "VIEW"}, {key::replace, true}, {key::expression, query}});
}

// SET (SYSTEM_VERSIONING = ON (HISTORY_TABLE = h, ...)) sends old rows of the table to h, so it
// becomes an INSERT into h in the same unfinished form as SWITCH. HISTORY_TABLE has to be the
// first option inside the parentheses to be found.
sqlkit::Parsed CustomTSQLParser::parse_alter_set() {
  const int64_t start = token_index;
  if (match_token(TT::L_PAREN) && match_text_seq({"SYSTEM_VERSIONING", "=", "ON", "("})) {
    Expr* history = match_text_seq({"HISTORY_TABLE", "="}) ? parse_table_parts() : nullptr;
    // Counting begins at 2 because both SET ( and ON ( are open, so the loop ends behind the outer
    // closing parenthesis.
    for (int depth = 2; history != nullptr && present(curr_token) && depth > 0; advance_cursor()) {
      if (curr_token->token_type == TT::L_PAREN) ++depth;
      if (curr_token->token_type == TT::R_PAREN) --depth;
    }
    if (history != nullptr) {
      // The versioned table is set once the ALTER has read it.
      return build(
          exp::Insert,
          {{key::this_, history},
           {key::expression, make(exp::Select, {{key::expressions, Exprs{make(exp::Star)}}})}});
    }
  }
  // The attempt above may have consumed several tokens, and the next one has to begin at the same
  // place.
  retreat_to(start);
  // SYSTEM_VERSIONING = OFF (HISTORY_TABLE = h, ...): the history stops being kept, which moves
  // no rows.
  if (match_token(TT::L_PAREN) && match_text_seq({"SYSTEM_VERSIONING", "=", "OFF", "("})) {
    for (int depth = 2; present(curr_token) && depth > 0; advance_cursor()) {
      if (curr_token->token_type == TT::L_PAREN) ++depth;
      if (curr_token->token_type == TT::R_PAREN) --depth;
    }
    return build(exp::AlterSet, {{key::option, var("SYSTEM_VERSIONING = OFF")}});
  }
  retreat_to(start);
  return TSQLParser::class_tables().alter_parsers.at("SET")(*this);
}

// Takes the storage and nullability words that may follow a new column type, as in ALTER COLUMN c
// INT SPARSE NOT NULL. Actions that give no type are returned as they are.
Expr* CustomTSQLParser::parse_alter_column() {
  Expr* altered = parse_alter_table_alter();
  if (altered == nullptr || !altered->is(exp::AlterColumn) ||
      altered->arg(key::dtype).node() == nullptr) {
    return altered;
  }
  // SPARSE is taken on either side of the nullability.
  const bool sparse = match_text_seq("SPARSE");
  // With neither NOT NULL nor NULL written, allow_null is left as the parent set it.
  if (match_text_seq({"NOT", "NULL"})) {
    altered->set(key::allow_null, false);
  } else if (match_token(TT::NULL_)) {
    altered->set(key::allow_null, true);
  }
  if (!sparse) match_text_seq("SPARSE");
  return altered;
}

Expr* CustomTSQLParser::parse_routine_options() {
  static const std::unordered_set<std::string> kViewAttributes = {"ENCRYPTION", "SCHEMABINDING",
                                                                  "VIEW_METADATA"};
  // Looks at two tokens without consuming any, so a null return lets the handler for WITH pass the
  // same position to the parent. WITH SCHEMABINDING, EXECUTE AS OWNER is taken here; WITH
  // SCHEMABINDING alone is not, as no comma follows.
  if (!present(curr_token) || !present(next_token) || next_token->token_type != TT::COMMA ||
      !kViewAttributes.contains(upper(curr_token->text))) {
    return nullptr;
  }
  Exprs options = parse_csv([&]() -> Expr* {
    if (match_text_seq({"EXECUTE", "AS"})) {
      // The principal is either a quoted user name or a word such as OWNER or CALLER.
      Expr* principal = parse_string();
      if (principal == nullptr) principal = parse_var(true);
      return build(exp::ExecuteAsProperty, {{key::this_, principal}});
    }
    // RETURNS NULL ON NULL INPUT, CALLED ON NULL INPUT, INLINE = ON: what a function does with
    // NULL arguments or how it is run.
    if (match_text_seq({"RETURNS", "NULL", "ON", "NULL", "INPUT"})) {
      return var("RETURNS NULL ON NULL INPUT");
    }
    if (match_text_seq({"CALLED", "ON", "NULL", "INPUT"})) return var("CALLED ON NULL INPUT");
    if (match_text_seq("INLINE") && match_token(TT::EQ)) {
      return var("INLINE = " + upper(advance_any(true) ? prev_token->text : ""));
    }
    return parse_var(true, nullptr, true);
  });
  return build(exp::WithProcedureOptions, {{key::expressions, options}});
}

// In ALTER TABLE t WITH NOCHECK ADD CONSTRAINT ..., NOCHECK is dropped and the next word picks the
// handler. That word is consumed first, because handlers expect their keyword in prev_token. A
// word with no handler gives null.
sqlkit::Parsed CustomTSQLParser::parse_alter_with_nocheck() {
  if (!match_text_seq("NOCHECK") || !present(curr_token)) return nullptr;
  advance_cursor();
  const auto& parsers = tables().alter_parsers;
  auto action = parsers.find(upper(prev_token->text));
  if (action == parsers.end()) return nullptr;
  return action->second(*this);
}

Expr* CustomTSQLParser::parse_alter() {
  if (curr_token->token_type == TT::VIEW) {
    if (Expr* view = parse_alter_view()) return view;
  }
  Expr* alter = TSQLParser::parse_alter();
  if (alter == nullptr || !alter->is(exp::Alter)) return alter;
  const std::span<Expr* const> actions = alter->arg(key::actions).list();
  // A single INSERT among the actions is the mark left by parse_alter_switch or parse_alter_set.
  // ALTER TABLE a SWITCH TO b thus ends as INSERT INTO b SELECT * FROM a, and the INSERT replaces
  // the ALTER.
  if (actions.size() != 1 || actions[0] == nullptr || !actions[0]->is(exp::Insert)) return alter;
  Expr* switched = actions[0];
  switched->expression()->set(key::from_, make(exp::From, {{key::this_, alter->this_()}}));
  return switched;
}

// Reads OUTPUT inserted.a INTO @log (a). Without INTO the argument is stored as false rather than
// left out.
Expr* CustomTSQLParser::parse_returning() {
  if (!match_token(TT::RETURNING)) return nullptr;
  Exprs expressions = parse_csv([&] { return parse_expression(); });
  Expr* into = nullptr;
  // A table and its column list, as INSERT INTO reads them.
  if (match_token(TT::INTO)) into = parse_table(true);
  return build(exp::Returning,
               {{key::expressions, expressions}, {key::into, into ? sqlkit::Value(into) : false}});
}

// CREATE TYPE t AS TABLE (...) is read here so that its columns are kept as a schema. The opening
// parenthesis is only looked at, since parse_schema consumes it; any other CREATE goes back to the
// start for the parent.
Expr* CustomTSQLParser::parse_create() {
  const int64_t start = token_index;
  if (match_text_seq("TYPE")) {
    Expr* name = parse_table_parts(true);
    if (name != nullptr && match_token(TT::ALIAS) && match_token(TT::TABLE) &&
        match_token(TT::L_PAREN, false)) {
      Expr* schema = parse_schema(name);
      // WITH (MEMORY_OPTIMIZED = ON) says where the rows live.
      if (match_token(TT::WITH) && match_token(TT::L_PAREN)) skip_to_closing_paren();
      return build(exp::Create, {{key::this_, schema}, {key::kind, "TYPE"}});
    }
  }
  retreat_to(start);
  return TSQLParser::parse_create();
}

Expr* CustomTSQLParser::parse_primary_key(bool wrapped_optional, bool in_props,
                                          bool named_primary_key) {
  // A key of its own among the columns: (a INT, PRIMARY KEY CLUSTERED (a)). A named key, and a
  // column's PRIMARY KEY CLUSTERED, read the storage word as a constraint of its own.
  const bool among_columns =
      token_index >= 2 && (token_list[token_index - 2].token_type == TT::COMMA ||
                           token_list[token_index - 2].token_type == TT::L_PAREN);
  // The storage word is skipped only when a column list follows it, so the parent sees PRIMARY KEY
  // (a). In a INT PRIMARY KEY CLUSTERED the key stands behind a type, not a comma or parenthesis,
  // and the word is left for parse_index_storage.
  if (!in_props && among_columns && match_texts({"CLUSTERED", "NONCLUSTERED"}, false) &&
      present(next_token) && next_token->token_type == TT::L_PAREN) {
    advance_cursor();
  }
  return TSQLParser::parse_primary_key(wrapped_optional, in_props, named_primary_key);
}

// Reads what follows CLUSTERED or NONCLUSTERED, for example HASH (a) WITH (BUCKET_COUNT = 64), and
// keeps only the columns.
Expr* CustomTSQLParser::parse_index_storage(bool clustered) {
  match_text_seq("HASH");
  Exprs columns;
  if (match_token(TT::L_PAREN, false)) columns = parse_wrapped_csv([&] { return parse_ordered(); });
  // WITH is consumed only together with its parenthesis, so a WITH that begins something else
  // stays for the caller.
  if (match_token(TT::WITH, false) && present(next_token) &&
      next_token->token_type == TT::L_PAREN) {
    advance_cursor(2);
    skip_to_closing_paren();
  }
  // A column's own key (PRIMARY KEY NONCLUSTERED) names no columns.
  return make(clustered ? exp::ClusteredColumnConstraint : exp::NonClusteredColumnConstraint,
              {{key::this_, columns}});
}

// The opening parenthesis must already be consumed, which is why the depth begins at 1. The
// matching closing one is consumed too, because the cursor still advances after the depth reaches
// 0. If it is missing, the loop stops at the last token.
void CustomTSQLParser::skip_to_closing_paren() {
  for (int depth = 1; present(curr_token) && depth > 0; advance_cursor()) {
    if (curr_token->token_type == TT::L_PAREN) ++depth;
    if (curr_token->token_type == TT::R_PAREN) --depth;
  }
}

// Shared by EXEC and INSERT ... EXEC. OUTPUT may come as the token that also begins an OUTPUT
// clause or as a plain word, so both are tried; the mark itself is dropped.
Expr* CustomTSQLParser::_parse_execute_argument() {
  Expr* argument = parse_expression();
  if (!match_token(TT::RETURNING)) match_texts({"OUT", "OUTPUT"});
  // @p = 1 parses as a comparison, but in an argument list it names the parameter, so it becomes a
  // keyword argument p without the @.
  if (argument != nullptr && argument->is(exp::EQ) && argument->this_() != nullptr &&
      argument->this_()->is(exp::Parameter)) {
    std::string name(argument->this_()->name());
    return build(exp::Kwarg, {{key::this_, sqlkit::to_identifier(arena(), text::lstrip(name, "@"))},
                              {key::expression, argument->expression()}});
  }
  return argument;
}

}  // namespace ostrel::lineage::parser::dialects::tsql

namespace ostrel::lineage::parser::dialects {

// Takes the settings of sqlkit's T-SQL and the tokenizer of tsql, so only the parser differs from
// the base dialect.
CustomTSQL::CustomTSQL()
    : sqlkit::TSQL("customtsql", sqlkit::TSQL::class_settings(),
                   sqlkit::Tokenizer::for_dialect("tsql")) {}

std::unique_ptr<sqlkit::Parser> CustomTSQL::make_parser(sqlkit::ErrorLevel error_level,
                                                        int error_message_context,
                                                        int max_errors) const {
  return std::make_unique<tsql::CustomTSQLParser>(settings(), error_level, error_message_context,
                                                  max_errors, &tokenizer());
}

// May be called repeatedly and from several threads; the work is done once. The procedural nodes
// come first because the parser builds cursor definitions and fetches from them.
void register_tsql_dialect() {
  static std::once_flag once;
  std::call_once(once, [] {
    install_procedural_nodes();
    sqlkit::Dialect::register_dialect<CustomTSQL>("customtsql");
  });
}

}  // namespace ostrel::lineage::parser::dialects
