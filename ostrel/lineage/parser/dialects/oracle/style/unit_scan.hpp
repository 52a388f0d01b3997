#pragma once
// Token walks the PL/SQL extractors share: a unit's name, its IS / AS, and the END that closes
// it. Tokens are the Oracle tokenizer's.
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "ostrel/lineage/parser/dialects/oracle/style/plsql_parser.hpp"
#include "sqlkit/tokens/token_type.hpp"

namespace ostrel::lineage::parser::styles::plsql_scan {

using Tokens = PlsqlParser::Tokens;

inline constexpr std::size_t npos = static_cast<std::size_t>(-1);

// Whether the token is the unquoted keyword `upper_word`, whatever type the tokenizer gave it.
bool is_word(const sqlkit::Token& token, std::string_view upper_word);

// The keyword IS or AS.
bool is_header_keyword(const sqlkit::Token& token);

// The token naming the kind of the CREATE at `create_idx` (past OR and REPLACE), or npos.
std::size_t kind_index(Tokens tokens, std::size_t create_idx);

// Whether a CREATE PROCEDURE, FUNCTION, PACKAGE or TRIGGER starts at `i`. No unit runs past the
// start of the next one: a unit left unclosed ends there, and no scan crosses it.
bool starts_unit(Tokens tokens, std::size_t i);

struct UnitName {
  std::string name;      // parts joined with ".", quotes dropped
  std::size_t next = 0;  // the token after the name
};

// The first name at or after `from`: a plain or quoted word and any ".part" after it. Tokens of
// other types are passed over; one of `stops`, or the next unit, ends the search without a name.
std::optional<UnitName> read_unit_name(Tokens tokens, std::size_t from,
                                       std::initializer_list<sqlkit::TokenType> stops);

// The first IS or AS at or after `from`, or npos when a semicolon, the next unit or the end
// comes first.
std::size_t find_header_keyword(Tokens tokens, std::size_t from);

// Where a header with nothing after it ends: just past the last token before the first
// semicolon or the next unit at or after `from` (`from` > 0).
std::size_t header_end(Tokens tokens, std::size_t from);

// Whether the tokens after a unit's IS / AS make it a call out to another language
// (LANGUAGE ..., EXTERNAL ...), which has no body and ends at its semicolon.
bool opens_external_call(Tokens tokens, std::size_t after_keyword);

// Where a unit's text stands open at `from`: in its declarations (after IS / AS, DECLARE) or
// in its body (after BEGIN).
enum class OpenPart { DECLARATIONS, BODY };

// The END that closes the unit open at `from`, the CREATE of the next unit when it comes first,
// or npos. END IF and END LOOP close no unit, a CASE (statement or expression) takes its own
// END, and the subprograms declared in a declaration section (timing points of a compound
// trigger too) take theirs.
std::size_t closing_end(Tokens tokens, std::size_t from, OpenPart open_part);

using EndTail = std::size_t (*)(Tokens tokens, std::size_t end_idx);

// Where a unit ends given closing_end's answer `close`: past its END and what `tail` takes
// after it, just before the next unit, or at `text_size`.
std::size_t unit_end(Tokens tokens, std::size_t close, std::size_t text_size, EndTail tail);

// Just past a routine's or trigger's closing END at `end_idx`: past the name repeated after it
// and past the semicolon right after END, its name or one other token.
std::size_t past_routine_end(Tokens tokens, std::size_t end_idx);

// Just past a package's closing END at `end_idx` and the plain words and first semicolon that
// follow it.
std::size_t past_package_end(Tokens tokens, std::size_t end_idx);

// Just past the first semicolon at or after `from`; just before the next unit, or at
// `text_size`, when there is none before it.
std::size_t past_semicolon(Tokens tokens, std::size_t from, std::size_t text_size);

}  // namespace ostrel::lineage::parser::styles::plsql_scan
