#pragma once
// The system's T-SQL dialect: sqlkit's T-SQL with cursor statements and INSERT ... EXEC.
//  - DECLARE name CURSOR [options] [FOR] query -> CursorDef;
//  - FETCH [NEXT FROM] cursor INTO @a, ... -> CursorFetch with Parameter targets;
//  - OPEN, CLOSE and DEALLOCATE -> a Command holding the statement's token texts;
//  - INSERT INTO t [(cols)] EXEC proc -> an Insert whose expression is the procedure's table.
// Anything else it does not recognise becomes a Command for the whole statement. Registered
// under "customtsql".
#include <memory>
#include "sqlkit/dialects/tsql.hpp"

namespace ostrel::lineage::parser::dialects {

class CustomTSQL : public sqlkit::TSQL {
 public:
  CustomTSQL();

  std::unique_ptr<sqlkit::Parser> make_parser(
      sqlkit::ErrorLevel error_level = sqlkit::ErrorLevel::IMMEDIATE,
      int error_message_context = sqlkit::kErrorMessageContextDefault,
      int max_errors = 3) const override;
};

// Registers "customtsql" with sqlkit's dialect registry (and the procedural node classes), once
// per process; safe from any thread.
void register_tsql_dialect();

}  // namespace ostrel::lineage::parser::dialects
