#pragma once
// The lexical rules a statement cutter reads a text by: which runs hide their semicolons, what
// nests, and how the pieces are handed back.
#include <string_view>

namespace ostrel::lineage::parser::preprocess {
class LexicalRules;
}

namespace ostrel::lineage::parser::cutting {

// The runs of text whose semicolons cut nothing.
struct Lexis {
  enum class Reader {
    // The quote characters below, each closing on itself and standing for itself when doubled;
    // one that never closes runs to the end of the text.
    quote_characters,
    // The literals, quoted names and comments of the parser dialect below, as its tokenizer
    // reads them; one that never closes is plain text, so that the statements after it are
    // still cut.
    dialect_tokenizer,
    // An Oracle script's '...' literals, "..." names and -- and /* */ comments (q-quotes are
    // not read); an opener that never closes counts as code, and the text is read again with it
    // as code.
    oracle_lexer,
  };
  Reader reader = Reader::quote_characters;
  std::string_view quotes = "'";
  const preprocess::LexicalRules* dialect = nullptr;
};

// What keeps a semicolon from cutting besides the lexis.
struct Nesting {
  // Semicolons inside parentheses stay; a stray ")" closes nothing.
  bool parentheses = false;
};

enum class Trim {
  none,   // the raw text between semicolons
  ascii,  // ASCII white space off both ends
  text,   // white space off both ends, as the text utilities strip it (Unicode included)
};

struct PieceRules {
  Trim trim = Trim::none;
  // Pieces between two semicolons that the trim leaves empty.
  bool keep_empty = true;
  // The piece after the last semicolon when the trim leaves it empty.
  bool keep_empty_tail = true;
  // Each piece ends with its semicolon; a piece is empty when nothing but its semicolon is left.
  bool with_semicolon = false;
};

struct CutOptions {
  Lexis lexis{};
  Nesting nesting{};
  PieceRules pieces{};
};

}  // namespace ostrel::lineage::parser::cutting
