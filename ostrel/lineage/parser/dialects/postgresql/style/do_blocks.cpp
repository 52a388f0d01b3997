// Anonymous DO blocks, described as procedures named "__do_block__".
#include "ostrel/lineage/parser/dialects/postgresql/style/pg_tokens.hpp"
#include "ostrel/lineage/parser/dialects/postgresql/style/procedures.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::styles::pgpl {

// Walks the tokens once, looking for DO, an optional LANGUAGE clause and a string body; a DO
// without such a body is passed over and yields no header.
std::vector<RoutineHeader> find_do_blocks(const Tokens& tokens) {
  std::vector<RoutineHeader> headers;
  const std::size_t n = tokens.size();
  std::size_t i = 0;
  while (i < n) {
    if (tokens[i].token_type != TT::COMMAND || !upper_text_is(tokens[i], "DO")) {
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    // LANGUAGE and its value are two tokens, so in DO LANGUAGE plpgsql $$...$$ the body sits at i
    // + 3 rather than i + 1.
    if (j + 1 < n && upper_text_is(tokens[j], "LANGUAGE")) j += 2;
    if (j >= n ||
        (tokens[j].token_type != TT::HEREDOC_STRING && tokens[j].token_type != TT::STRING)) {
      ++i;
      continue;
    }
    const sqlkit::Token& body = tokens[j];
    RoutineHeader header;
    header.start = tokens[i].start;
    // Token ends are inclusive while header.end is one past: a body ending at offset 40 gives end
    // 41, but dd_end stays 40.
    header.end = body.end + 1;
    header.kind = "PROCEDURE";
    header.name = "__do_block__";
    header.body_text = body.text;
    if (text::starts_with(header.body_text, "$$")) header.body_text.erase(0, 2);
    if (text::ends_with(header.body_text, "$$")) {
      header.body_text.erase(header.body_text.size() - 2);
    }
    header.dd_start = body.start;
    header.dd_end = body.end;
    headers.push_back(std::move(header));
    i = j + 1;
  }
  return headers;
}

std::vector<RoutineHeader> find_pg_do_blocks(std::string_view sql) {
  const auto tokens = pg_tokens(sql);
  // Text that cannot be tokenized gives an empty list.
  return tokens ? find_do_blocks(*tokens) : std::vector<RoutineHeader>{};
}

}  // namespace ostrel::lineage::parser::styles::pgpl
