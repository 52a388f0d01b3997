/*
 * Turns the text of one stored procedure into SQL blocks, warnings and counts in a SourceResult.
 * ProcedureRun strips comments, takes out the body, gathers variables and cursor definitions,
 * splits the body and passes the statements in order through a chain of recognisers, where the
 * first match ends the work on a statement. Cursor loops and OPEN ... FOR cursors span several
 * statements: their parts collect in two context members, and a block is added when END LOOP or
 * CLOSE arrives.
 */
#include "ostrel/lineage/source/stored_procedure/stored_procedure_adapter.hpp"

#include <exception>

#include "ostrel/lineage/source/stored_procedure/cursor_loop.hpp"
#include "ostrel/lineage/source/stored_procedure/open_for.hpp"
#include "ostrel/lineage/source/stored_procedure/procedure_text.hpp"
#include "ostrel/lineage/source/stored_procedure/scanners/block_scanners.hpp"
#include "ostrel/lineage/source/stored_procedure/scanners/fold_concat.hpp"
#include "ostrel/lineage/source/stored_procedure/scanners/patterns.hpp"
#include "ostrel/lineage/source/stored_procedure/scanners/statement_splitter.hpp"
#include "ostrel/lineage/source/stored_procedure/statement_parsing.hpp"
#include "ostrel/util/regex.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::source::stored_procedure {

namespace {

// A cursor loop header (over EXECUTE 'query', a cursor name or a parenthesised query) ends at
// LOOP: cut it off as a statement, as no semicolon does.
const Regex& cursor_loop_header_re() {
  // Group 1 is the header up to LOOP, and the replacement puts ";" and a newline after it: "FOR r
  // IN c LOOP INSERT ..." becomes "FOR r IN c LOOP;" followed by "INSERT ...". The parenthesised
  // query may not contain a semicolon, which keeps the match from running into a later statement.
  static const Regex re(
      R"((\bFOR\s+\w+\s+IN\s+(?:EXECUTE\s+'[^']*'(?:\s+USING\s+[\w,]+)?|\w+|\(\s*SELECT\b[^;]*?\))\s*LOOP)\s+)",
      RE_IGNORECASE);
  return re;
}

const Regex& handler_start_re() {
  static const Regex re(R"(^\s*EXCEPTION\b)", RE_IGNORECASE);
  return re;
}

ParseWarning warning(std::string code, std::string message, std::string_view fragment = {}) {
  ParseWarning w;
  w.code = std::move(code);
  w.message = std::move(message);
  w.sql_fragment = text::slice(fragment, 0, 200);
  w.severity = WarningSeverity::WARNING;
  return w;
}

// Serves one procedure: loop, cursor and handler state passes from statement to statement and
// run() does not clear it first. It holds references to the source and the result, so both must
// outlive it.
class ProcedureRun {
 public:
  ProcedureRun(const SourceInput& source, SourceResult& result)
      : content_(source.content), dialect_(source.dialect), result_(result) {}

  void run() {
    const std::string clean = strip_comments(content_);
    ExtractedBody extracted = extract_body(clean);
    body_offset_ = extracted.offset;
    std::string body = strip_comments(extracted.body);
    // Reads the whole cleaned text and not just the body, so that declarations standing before the
    // body are seen too.
    var_ctx_ = extract_variables(clean);
    if (var_ctx_.has_literals()) {
      Json bindings = Json::object();
      for (const auto& [key, literal] : var_ctx_.literals()) bindings[key] = literal;
      result_.metadata["variable_bindings"] = std::move(bindings);
    }
    // Has to come before the split, or the first statement of a loop would stay glued to its
    // header and be lost with it.
    body = cursor_loop_header_re().sub("\\1;\n", body);
    const std::vector<StatementEntry> statements = split_statements(body);
    // Must be filled before the loop below, because each statement is checked against these names.
    cursor_defs_ = scan_cursor_definitions(clean);
    for (const StatementEntry& entry : statements) statement(entry);
    result_.metadata["total_statements"] = statements.size();
    result_.metadata["static_blocks"] = result_.static_blocks().size();
    result_.metadata["dynamic_blocks"] = result_.dynamic_blocks().size();
    result_.metadata["branch_blocks"] = result_.branch_blocks().size();
  }

 private:
  // The order of the checks carries meaning. Loop headers and END LOOP are tried before the
  // active-loop branch, which consumes everything else, so nested loops can still open and close.
  void statement(const StatementEntry& entry) {
    const std::size_t absolute = body_offset_ + entry.char_offset_in_body;
    // add_block reads location_, so it is set before any recogniser runs. A block built at END
    // LOOP or CLOSE therefore carries the position of that closing statement, not of the loop
    // header or the OPEN.
    location_ = SourceLocation{};
    location_.line_start = static_cast<int>(line_of(content_, absolute));
    location_.char_start = static_cast<int>(absolute);
    location_.char_end = static_cast<int>(absolute + text::length(entry.statement_text));
    const std::string& stmt = entry.statement_text;
    // Only a handler section opens one: RAISE EXCEPTION or the word in a literal does not.
    if (handler_start_re().match(stmt)) in_exception_ = true;
    const std::string trimmed = text::strip(stmt);

    // The definitions are looked up by lower-cased name, and at() throws for a missing key, so
    // match_named_cursor must report only cursors found in cursor_defs_.
    if (auto named = CursorLoopContext::match_named_cursor(trimmed, cursor_defs_)) {
      loop_ctx_.push_named_cursor(named->first, named->second,
                                  cursor_defs_.at(text::lower(named->second)));
      return;
    }
    if (auto inline_loop = CursorLoopContext::match_inline_cursor(trimmed)) {
      loop_ctx_.push_inline_cursor(inline_loop->first, inline_loop->second);
      return;
    }
    if (auto execute_loop = CursorLoopContext::detect_execute_cursor(trimmed)) {
      loop_ctx_.push_inline_cursor(execute_loop->first, execute_loop->second);
      return;
    }
    // The statements collected in the loop become one combined block here. A loop that collected
    // no DML closes without adding a block.
    if (CursorLoopContext::is_end_loop(trimmed)) {
      if (auto binding = loop_ctx_.end_loop(); binding && !binding->dml_stmts.empty()) {
        Json context = {{"cursor_for_loop", true},
                        {"loop_var", binding->loop_var},
                        {"cursor_name", binding->cursor_name}};
        add_block(CursorLoopContext::build_combined_sql(*binding), SqlBlockType::STATIC,
                  std::move(context));
      }
      return;
    }
    // Inside a cursor loop a statement adds no block of its own. It is tested for DML after
    // substitution, and the substituted text is what the loop keeps.
    if (loop_ctx_.is_active()) {
      loop_ctx_.note_inner_loops(stmt);
      std::string substituted = loop_ctx_.substitute(stmt);
      if (DML_RE().match(text::strip(substituted))) loop_ctx_.add_dml(std::move(substituted));
      return;
    }
    if (auto open = DynamicOpenForContext::detect_open_for(trimmed)) {
      open_for_ctx_.push(open->cursor_name, fold_open_for(*open));
      return;
    }
    // A FETCH or CLOSE of a cursor that was not opened through OPEN ... FOR is ignored, yet still
    // ends the checks for that statement.
    if (auto fetch = DynamicOpenForContext::detect_fetch_into(trimmed)) {
      if (open_for_ctx_.has(fetch->first)) open_for_ctx_.add_fetch(fetch->first, fetch->second);
      return;
    }
    if (auto closed = DynamicOpenForContext::detect_close(trimmed)) {
      if (open_for_ctx_.has(*closed)) flush_cursor(*open_for_ctx_.pop(*closed), trimmed);
      return;
    }
    if (auto label = detect_dynamic(stmt)) {
      add_block(stmt, SqlBlockType::DYNAMIC, Json{{"dynamic_pattern", *label}});
      result_.add_warning(
          warning("DYNAMIC_SQL",
                  "Dynamic SQL detected (" + *label +
                      ") \u2014 lineage coverage may be incomplete (confidence=0.3)",
                  stmt));
      return;
    }
    // A conditional statement may start with control-flow words, as in "IF a > 0 THEN INSERT ...".
    // The block then runs from the first inner DML match to the end of the statement, dropping
    // what stands before it.
    if (entry.is_conditional && !DML_RE().match(stmt)) {
      if (auto m = DML_INNER_RE().search(stmt)) {
        folded_block(stmt.substr(static_cast<std::size_t>(m->start())), SqlBlockType::BRANCH,
                     Json{{"control_flow", true}});
      }
      // Comes after the block is added, so that DML sharing a statement with the closing END is
      // still marked as handler code.
      exception_exit(stmt);
      return;
    }
    if (DML_RE().match(stmt)) {
      folded_block(stmt, entry.is_conditional ? SqlBlockType::BRANCH : SqlBlockType::STATIC,
                   Json::object());
      exception_exit(stmt);
    }
  }

  // Reduces the expression of an OPEN ... FOR to SQL text. A quoted literal is unwrapped, or kept
  // whole if that yields nothing; otherwise a variable is replaced by its known value, and without
  // known literals the expression stays as written. The USING names go in last, so they apply to
  // the outcome of each path.
  std::string fold_open_for(const OpenForStatement& open) const {
    std::string folded;
    if (text::starts_with(open.expression, "'")) {
      folded = DynamicOpenForContext::extract_literal_sql(open.expression);
      if (folded.empty()) folded = open.expression;
    } else if (var_ctx_.has_literals()) {
      const std::string raw =
          var_ctx_.get(text::lower(text::strip(open.expression))).value_or(open.expression);
      folded = DynamicOpenForContext::extract_literal_sql(raw);
      // A value built with "||" is parsed and joined from its known parts, replacing the literal
      // taken above; if the parse fails, that literal stands.
      if (raw.find("||") != std::string::npos) {
        if (auto parsed = parse_one_gaussdb(raw); parsed && !parsed->statements.empty()) {
          VariableValues values;
          for (const auto& [key, literal] : var_ctx_.literals()) values.emplace(key, literal);
          folded = fold_concat(parsed->statements.front(), values);
        }
      }
    } else {
      folded = open.expression;
    }
    return replace_using_placeholders(std::move(folded), open.using_names);
  }

  // With fetches, the query and its targets give one combined block. Without them the query alone
  // is added as a CURSOR block, if there is one, and a warning follows in either case.
  void flush_cursor(const DynamicOpenForBinding& binding, std::string_view close_statement) {
    Json context = {{"dynamic_cursor", true}, {"cursor_name", binding.cursor_name}};
    if (!binding.fetch_vars.empty()) {
      add_block(DynamicOpenForContext::build_combined_sql(binding), SqlBlockType::STATIC,
                std::move(context));
      return;
    }
    if (!binding.select_sql.empty()) {
      add_block("CURSOR " + binding.cursor_name + " FOR " + binding.select_sql + ";",
                SqlBlockType::STATIC, std::move(context));
    }
    result_.add_warning(
        DynamicOpenForContext::not_fetched_warning(binding.cursor_name, close_statement));
  }

  void folded_block(const std::string& data, SqlBlockType type, Json context) {
    const std::string folded = var_ctx_.has_literals() ? var_ctx_.fold(data) : data;
    if (in_exception_) context["exception_handler"] = true;
    // The original text is stored only when folding changed it. The list of folded variables holds
    // every known literal, not just those used in this statement.
    if (folded != data) {
      context["original_sql"] = data;
      Json keys = Json::array();
      for (const auto& [key, literal] : var_ctx_.literals()) keys.push_back(key);
      context["folded_variables"] = std::move(keys);
    }
    add_block(folded, type, std::move(context));
  }

  // A bare END (not END IF, END LOOP, a CASE expression's END) closes the handler section.
  void exception_exit(const std::string& stmt) {
    if (in_exception_ && control_flow_counts(stmt).bare_ends > 0) in_exception_ = false;
  }

  void add_block(std::string sql, SqlBlockType type, Json context) {
    result_.add_block(SqlBlock(std::move(sql), dialect_, type, 1.0, location_, std::move(context)));
  }

  const std::string& content_;
  const std::string& dialect_;
  SourceResult& result_;
  std::size_t body_offset_ = 0;
  VariableContext var_ctx_;
  std::map<std::string, std::string> cursor_defs_;
  CursorLoopContext loop_ctx_;
  DynamicOpenForContext open_for_ctx_;
  bool in_exception_ = false;
  SourceLocation location_;
};

}  // namespace

// Empty content returns early with a warning and just the adapter name in the metadata, so the
// block counts are absent then. Otherwise a fresh ProcedureRun is made for the call, and no state
// passes from one procedure to the next.
SourceResult StoredProcedureAdapter::parse(const SourceInput& source) const {
  SourceResult result;
  result.metadata["adapter"] = name();
  if (source.content.empty()) {
    result.add_warning(warning("EMPTY_SOURCE", "StoredProcedureAdapter received empty content"));
    return result;
  }
  ProcedureRun(source, result).run();
  return result;
}

}  // namespace ostrel::lineage::source::stored_procedure
