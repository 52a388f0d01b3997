#include "ostrel/lineage/parser/base/dialect_adapter.hpp"

#include <mutex>

#include "ostrel/lineage/models/warning_text.hpp"
#include "ostrel/lineage/parser/base/odbc.hpp"
#include "ostrel/lineage/parser/base/positions.hpp"
#include "ostrel/lineage/parser/cutting/readings.hpp"
#include "ostrel/lineage/parser/cutting/semicolons.hpp"
#include "ostrel/lineage/parser/preprocess/statement_recovery.hpp"
#include "ostrel/lineage/parser/styles/builtin_styles.hpp"
#include "ostrel/lineage/parser/styles/style_registry.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tokens/errors.hpp"
#include "sqlkit/tree/builders.hpp"

namespace ostrel::lineage::parser {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kFragmentLength = 200;

// Adapters of this family unwrap ODBC escapes as their drivers do, without a warning.
bool is_mysql_family(std::string_view name) {
  return name == "mysql" || name == "tidb" || name == "mariadb";
}

ParseWarning odbc_warning(const std::string& name) {
  return ParseWarning{
      .code = "UNSUPPORTED_SYNTAX",
      .message = "{ OJ } ODBC outer-join escape is not natively supported by " + name +
                 " \xE2\x80\x94 the driver should have unwrapped it before sending to the database",
      .sql_fragment = "{ OJ",
  };
}

// The extra statements after `working`, each with its facts placed where it lands.
void append_extra_statements(std::string& working, const styles::StyleParseResult& result,
                             std::vector<protocol::PlacedFacts>& placed) {
  working += "\n;\n";
  for (std::size_t k = 0; k < result.extra_statements.size(); ++k) {
    if (k > 0) working += ";\n";
    const std::string& statement = result.extra_statements[k];
    if (k < result.extra_statement_facts.size() && !result.extra_statement_facts[k].empty()) {
      placed.push_back({.begin = working.size(),
                        .end = working.size() + statement.size(),
                        .facts = result.extra_statement_facts[k]});
    }
    working += statement;
  }
  working += ";";
}

// Lets a style parser cut the stored routines out of `working` and describe them in `extra`;
// the facts of single statements are placed over where they stand in the new `working`. A
// failure at any point leaves all three as far as they had been changed.
void hand_off_to_style_parser(std::string& working, protocol::SideData& extra,
                              std::vector<protocol::PlacedFacts>& placed, const std::string& name) {
  try {
    lazy_register_all_styles();
    auto style_parser = styles::StyleParserFactory::for_sql(working, name);
    if (!style_parser) return;
    styles::StyleParseResult result = style_parser->parse(working, name);
    styles::warn_of_silent_routines(result.routine_yields, result.warnings);
    result.merge_into_extra(extra);
    if (!result.working_sql.empty()) {
      working = std::move(result.working_sql);
      placed = std::move(result.working_sql_facts);
    }
    if (!result.extra_statements.empty()) append_extra_statements(working, result, placed);
  } catch (const std::exception&) {
    // Style parsing is best effort: the grammar still parses what is there.
  }
}

// The facts of each parsed statement: those placed over its first token.
std::vector<protocol::StatementFacts> facts_of_statements(
    const SafeParseResult& parsed, const std::vector<protocol::PlacedFacts>& placed) {
  std::vector<protocol::StatementFacts> facts(parsed.statements.size());
  for (std::size_t i = 0; i < parsed.statement_starts.size() && i < facts.size(); ++i) {
    if (const protocol::StatementFacts* found =
            protocol::facts_at(placed, parsed.statement_starts[i])) {
      facts[i] = *found;
    }
  }
  return facts;
}

// The one statement of a script whose only content was routines the style parser removed, so
// that the side data still reaches the resolver.
sqlkit::Expr* procedural_placeholder(sqlkit::Arena& arena) {
  return arena.make(sqlkit::exp::Create, {{sqlkit::key::this_, sqlkit::to_identifier(arena, "")},
                                          {sqlkit::key::kind, "PROCEDURAL_RAW"}});
}

}  // namespace

std::string DialectAdapter::base_dialect() const { return name(); }

std::string DialectAdapter::preprocess_sql(std::string_view sql) const { return std::string(sql); }

std::optional<std::string> DialectAdapter::private_syntax_hint(std::string_view) const {
  return std::nullopt;
}

bool DialectAdapter::reads_statements_apart(std::string_view) const { return false; }

NormalizedAST DialectAdapter::parse(std::string_view sql) const {
  // Editors put a byte-order mark in front of the files they save, generators NULs after ';'.
  const std::optional<std::string> unmarked = outside_marks_as_space(sql, base_dialect());
  NormalizedAST record = parse_readable(unmarked ? std::string_view(*unmarked) : sql);
  if (unmarked) record.raw_sql = std::string(sql);
  for (ParseWarning& warning : record.warnings) {
    warning.message = readable_warning_text(warning.message);
    warning.sql_fragment = readable_warning_text(warning.sql_fragment);
  }
  return record;
}

NormalizedAST DialectAdapter::parse_readable(std::string_view sql) const {
  try {
    return parse_script(sql);
  } catch (const sqlkit::TokenError&) {
    // Parsed again below without the statements the tokenizer cannot read.
  }
  preprocess::ReadableScript readable =
      preprocess::drop_unreadable_statements(preprocess_sql(sql), base_dialect());
  NormalizedAST record;
  try {
    record = parse_script(readable.text);
  } catch (const sqlkit::TokenError& error) {
    // Each statement reads on its own but not the script as a whole: nothing of it is kept.
    record = NormalizedAST{.dialect = name()};
    readable.warnings = {ParseWarning{.code = "PARSE_ERROR",
                                      .message = error.what(),
                                      .sql_fragment = text::slice(sql, 0, kFragmentLength)}};
  }
  place_statement_warnings(readable.warnings, sql);
  record.warnings.insert(record.warnings.begin(), readable.warnings.begin(),
                         readable.warnings.end());
  record.raw_sql = std::string(sql);
  return record;
}

NormalizedAST DialectAdapter::parse_script(std::string_view sql) const {
  const std::string canonical = name();
  NormalizedAST record{.raw_sql = std::string(sql), .dialect = canonical};

  std::string working = preprocess_sql(sql);
  std::vector<ParseWarning> early;
  // The raw text decides: an escape that only the rewrite introduced stays.
  if (contains_odbc_oj(sql)) {
    working = unwrap_odbc_escapes(working);
    if (!is_mysql_family(canonical)) early.push_back(odbc_warning(canonical));
  }

  std::vector<protocol::PlacedFacts> placed_facts;
  hand_off_to_style_parser(working, record.extra, placed_facts, canonical);

  SafeParseResult parsed = safe_parse(working);
  record.warnings = std::move(early);
  record.warnings.insert(record.warnings.end(), parsed.warnings.begin(), parsed.warnings.end());

  if (record.extra.extra_ast_nodes && !record.extra.extra_ast_nodes->empty()) {
    const protocol::OwnedNodes& nodes = *record.extra.extra_ast_nodes;
    record.statements = nodes.nodes;
    record.arenas = nodes.arenas;
    // A node read from a routine's body is that routine's.
    for (std::size_t i = 0; i < nodes.routines.size() && i < nodes.nodes.size(); ++i) {
      if (nodes.routines[i].empty()) continue;
      record.statement_facts.resize(nodes.nodes.size());
      record.statement_facts[i].routine = nodes.routines[i];
    }
  }
  if (!placed_facts.empty() || !record.statement_facts.empty()) {
    record.statement_facts.resize(record.statements.size());
    for (protocol::StatementFacts& facts : facts_of_statements(parsed, placed_facts)) {
      record.statement_facts.push_back(std::move(facts));
    }
  }
  record.statements.insert(record.statements.end(), parsed.statements.begin(),
                           parsed.statements.end());
  for (std::shared_ptr<sqlkit::Arena>& arena : parsed.arenas) {
    record.statement_arenas.push_back(arena.get());
    record.arenas.push_back(std::move(arena));
  }

  if (record.statements.empty() && !record.extra.empty()) {
    auto arena = sqlkit::Arena::create();
    record.statements.push_back(procedural_placeholder(*arena));
    record.arenas.push_back(std::move(arena));
  }

  fill_warning_positions(record.warnings, sql);
  add_private_syntax_hint(record, sql);
  return record;
}

void DialectAdapter::add_private_syntax_hint(NormalizedAST& record, std::string_view sql) const {
  std::optional<std::string> hint = private_syntax_hint(sql);
  if (hint && !hint->empty()) {
    record.warnings.push_back(ParseWarning{.code = "DIALECT_PARTIAL",
                                           .message = *hint,
                                           .sql_fragment = text::slice(sql, 0, kFragmentLength)});
  }
}

std::optional<std::string> outside_marks_as_space(std::string_view sql, std::string_view dialect) {
  std::optional<std::string> spaced;
  if (sql.starts_with(kByteOrderMark))
    spaced = " " + std::string(sql.substr(kByteOrderMark.size()));
  if (sql.find('\0') == std::string_view::npos) return spaced;
  if (!spaced) spaced = std::string(sql);
  std::string& text = *spaced;
  const auto blank = [](char c) {
    return c == '\0' || std::string_view(" \t\n\r\f\v").find(c) != std::string_view::npos;
  };
  for (const cutting::Piece& span : cutting::cut_at_semicolons(
           text, cutting::script_recovery(preprocess::LexicalRules::for_dialect(dialect)))) {
    const std::size_t begin = span.offset;
    const std::size_t end = span.offset + span.text.size();
    for (std::size_t i = begin; i < end && blank(text[i]); ++i) {
      if (text[i] == '\0') text[i] = ' ';
    }
    for (std::size_t i = end; i > begin && blank(text[i - 1]); --i) {
      if (text[i - 1] == '\0') text[i - 1] = ' ';
    }
  }
  return spaced;
}

void lazy_register_all_styles() {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  if (!styles::StyleParserRegistry::registered_styles().empty()) return;
  try {
    for (styles::StyleParserMaker make : styles::builtin_style_parsers()) {
      styles::StyleParserRegistry::register_(make());
    }
  } catch (const std::exception&) {
    // The parsers registered so far stay; parsing goes on without the others.
  }
}

}  // namespace ostrel::lineage::parser
