// CREATE [OR REPLACE] FUNCTION / PROCEDURE with a dollar-quoted body, read from the token stream
// so that comments, strings and other bodies never yield a header.
#include "ostrel/lineage/parser/dialects/postgresql/style/pg_tokens.hpp"
#include "ostrel/lineage/parser/dialects/postgresql/style/procedures.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::styles::pgpl {

namespace {

// Only untagged markers come off, each end on its own. Text that starts and ends with a tagged
// marker such as $b$ passes through as it is.
std::string strip_dollar_markers(std::string body) {
  if (text::starts_with(body, "$$")) body.erase(0, 2);
  if (text::ends_with(body, "$$")) body.erase(body.size() - 2);
  return body;
}

// The word after LANGUAGE: first after the body within the statement, else before AS.
std::string find_language(const Tokens& tokens, std::size_t after_body, std::size_t as_index,
                          std::size_t create_index) {
  // Stopping at a semicolon or the next CREATE keeps the language of a following routine from
  // being taken for this one.
  for (std::size_t m = after_body; m < tokens.size(); ++m) {
    const TT type = tokens[m].token_type;
    if (type == TT::SEMICOLON || type == TT::CREATE) break;
    if (type == TT::VAR && upper_text_is(tokens[m], "LANGUAGE") && m + 1 < tokens.size()) {
      return text::upper(tokens[m + 1].text);
    }
  }
  // Walks back from the token before AS down to the one after CREATE, so the LANGUAGE nearest to
  // AS wins. With CREATE at 0 and AS at 9 it visits 8 to 1.
  for (std::size_t m = as_index; m-- > create_index + 1;) {
    if (tokens[m].token_type == TT::VAR && upper_text_is(tokens[m], "LANGUAGE")) {
      return m + 1 < tokens.size() ? text::upper(tokens[m + 1].text) : "";
    }
  }
  return "";
}

}  // namespace

// One forward pass. From each CREATE it reads kind, name and parameters, then looks for AS and the
// body, and goes on behind what it has consumed. Records therefore come in source order and do not
// overlap.
std::vector<RoutineHeader> find_proc_headers(const Tokens& tokens) {
  std::vector<RoutineHeader> headers;
  const std::size_t n = tokens.size();
  std::size_t i = 0;
  while (i < n) {
    if (tokens[i].token_type != TT::CREATE) {
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    while (j < n && (tokens[j].token_type == TT::OR || tokens[j].token_type == TT::REPLACE)) {
      // OR followed by REPLACE is taken as a pair. In CREATE OR ALTER only OR is passed, and ALTER
      // then fails the kind check below.
      j += (j + 1 < n && tokens[j + 1].token_type == TT::REPLACE) ? 2 : 1;
    }
    if (j >= n || (tokens[j].token_type != TT::FUNCTION && tokens[j].token_type != TT::PROCEDURE)) {
      i = j + 1;
      continue;
    }
    RoutineHeader header;
    header.kind = text::upper(tokens[j].text);
    std::size_t k = j + 1;
    header.name = read_routine_name(tokens, k);
    if (header.name.empty()) {
      i = j + 1;
      continue;
    }
    header.param_text = read_param_text(tokens, k);
    while (k < n) {
      const TT type = tokens[k].token_type;
      if (type == TT::SEMICOLON) break;
      if (type == TT::ALIAS && upper_text_is(tokens[k], "AS")) {
        if (k + 1 < n && tokens[k + 1].token_type == TT::HEREDOC_STRING) {
          const sqlkit::Token& body = tokens[k + 1];
          header.dd_start = body.start;
          header.dd_end = body.end;
          header.body_text = strip_dollar_markers(body.text);
          header.func_language = find_language(tokens, k + 2, k, i);
          // Steps over AS and the body so that the end computed below includes the body.
          // find_language only looks ahead, so a LANGUAGE after the body stays outside the record.
          k += 2;
        } else if (k + 1 < n && tokens[k + 1].token_type == TT::STRING &&
                   find_language(tokens, k + 2, k, i) == "PLPGSQL") {
          // The older quoting of a body: AS '...' LANGUAGE plpgsql, its quotes undone.
          const sqlkit::Token& body = tokens[k + 1];
          header.dd_start = body.start;
          header.dd_end = body.end;
          header.body_text = body.text;
          header.func_language = "PLPGSQL";
          k += 2;
        }
        // Any other text after AS leaves the body empty and k on AS, so the header is still
        // recorded but ends before AS.
        break;
      }
      ++k;
    }
    header.start = tokens[i].start;
    // Token ends are inclusive, so one is added to give an exclusive end. The token at k - 1 is
    // the last one consumed: the body, or whatever precedes AS or the semicolon.
    header.end = k > 0 ? tokens[k - 1].end + 1 : tokens[i].end + 1;
    headers.push_back(std::move(header));
    i = k;
  }
  return headers;
}

std::vector<RoutineHeader> find_pg_proc_headers(std::string_view sql) {
  const auto tokens = pg_tokens(sql);
  // When the script cannot be tokenized there is no token list, and the result is empty, as for a
  // script without routines.
  return tokens ? find_proc_headers(*tokens) : std::vector<RoutineHeader>{};
}

}  // namespace ostrel::lineage::parser::styles::pgpl
