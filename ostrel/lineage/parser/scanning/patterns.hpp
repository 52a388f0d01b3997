#pragma once
// Pattern constants of the stored-procedure module, compiled once and shared read-only.
#include "ostrel/util/regex.hpp"

namespace ostrel::lineage::parser::scanning {

// IF (not of IF [NOT] EXISTS), WHILE, FOR, LOOP, CASE as whole words.
const Regex& CF_OPEN_RE();
// END IF / END WHILE / END FOR / END LOOP / END CASE, and their one-word forms.
const Regex& CF_CLOSE_RE();
// A text whose first word is IF, ELSIF, ELSEIF, ELSE, WHILE, FOR, LOOP, CASE or EXCEPTION: it
// starts a control-flow branch or an exception section.
const Regex& CF_START_RE();
// A whole literal: quoted text, an unsigned number, TRUE, FALSE or NULL.
const Regex& LITERAL_RE();
// SELECT, INSERT, UPDATE, DELETE, MERGE or TRUNCATE anywhere (searched).
const Regex& DML_INNER_RE();

}  // namespace ostrel::lineage::parser::scanning
