#pragma once
// Dynamic SQL of literal text: EXEC sp_executesql N'...', EXEC ('...') and the same of a variable
// that holds only literal text run the text's statements, which are read like those of EXECUTE
// IMMEDIATE.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace ostrel::lineage::parser::tsql {

// The texts a batch or a routine body assigns its variables, statement by statement in order.
class DynamicSqlTexts {
 public:
  // Takes note of what `statement` assigns: SET @v = ... and DECLARE @v type = ... of literals
  // (and of @v itself) give @v a text; any other assignment leaves it without one.
  void note_assignments(std::string_view statement);

  // The statements the literal text of a dynamic EXEC holds, its quotes undone; nothing for any
  // other statement, and for a text built at run time (a column, a parameter, a function).
  std::optional<std::string> text_of(std::string_view statement) const;

 private:
  // The text of `expression`, literals and variables of known text joined by +.
  std::optional<std::string> literal_text(std::string_view expression) const;

  // Lower-cased name -> text; a name without text is held as nullopt.
  std::unordered_map<std::string, std::optional<std::string>> texts_;
};

}  // namespace ostrel::lineage::parser::tsql
