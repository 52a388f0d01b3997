/*
 * Locates literals, quoted identifiers and comments by a dialect's own delimiters, and lets a text
 * rewrite run without seeing them. A left-to-right scan yields the regions; masking swaps each
 * protected span for a numbered placeholder and keeps the original in a list under that number.
 * The rewrite then works on the masked text, and restoring looks the numbers up again. Restoring
 * therefore has to go through the same object that did the masking.
 */
#include "ostrel/lineage/parser/preprocess/sql_regions.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <mutex>

#include "sqlkit/dialects/dialect.hpp"

namespace ostrel::lineage::parser::preprocess {
namespace {

// Placeholders are private-use characters: U+E000, the index in U+E010..U+E019 digits, U+E001.
constexpr std::string_view kOpen = "\xEE\x80\x80";
constexpr std::string_view kClose = "\xEE\x80\x81";
constexpr unsigned char kLeadByte = 0xEE;

// A character of the placeholder range U+E000..U+E01F, which the input itself may hold.
bool is_placeholder_char(std::string_view s, std::size_t i) {
  // The mask 0xE0 keeps the top three bits, so third bytes 0x80 to 0x9F pass, which is U+E000 to
  // U+E01F. The length test comes before the reads of the two later bytes.
  return static_cast<unsigned char>(s[i]) == kLeadByte && i + 2 < s.size() &&
         static_cast<unsigned char>(s[i + 1]) == 0x80 &&
         (static_cast<unsigned char>(s[i + 2]) & 0xE0) == 0x80;
}

// Bytes from 0x80 up count as word bytes, so a "$" right after a non-ASCII letter opens no dollar
// quote.
bool is_word_byte(unsigned char c) {
  return c >= 0x80 || c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
         (c >= 'a' && c <= 'z');
}

struct Pair {
  std::string start;
  std::string end;
};

}  // namespace

struct LexicalRules::Tables {
  std::vector<Pair> comments;  // longest start first; an empty end runs to the line's end
  std::vector<Pair> quotes;    // string literals and quoted identifiers, longest start first
  std::array<bool, 256> escapes{};
  // Bytes that can open a region. The scan steps over every other byte without trying a delimiter,
  // so an opener missing here would never be found.
  std::array<bool, 256> starts{};
  bool heredoc = false;
  bool nested_comments = true;
};

LexicalRules::LexicalRules(const sqlkit::Tokenizer::Tables& t) {
  auto tables = std::make_unique<Tables>();
  for (const sqlkit::Delimiters& c : t.comments) tables->comments.push_back({c.start, c.end});
  for (const sqlkit::Delimiters& q : t.quotes) tables->quotes.push_back({q.start, q.end});
  for (const sqlkit::Delimiters& q : t.identifiers) tables->quotes.push_back({q.start, q.end});
  // Regions take the first delimiter that matches, so a longer opener has to come before a shorter
  // one that is its prefix. The stable sort keeps the dialect's order among equal lengths.
  auto longest_first = [](const Pair& a, const Pair& b) { return a.start.size() > b.start.size(); };
  std::stable_sort(tables->comments.begin(), tables->comments.end(), longest_first);
  std::stable_sort(tables->quotes.begin(), tables->quotes.end(), longest_first);
  for (char c : t.string_escapes) tables->escapes[static_cast<unsigned char>(c)] = true;
  for (const Pair& p : tables->comments)
    tables->starts[static_cast<unsigned char>(p.start[0])] = true;
  for (const Pair& p : tables->quotes)
    tables->starts[static_cast<unsigned char>(p.start[0])] = true;
  for (const sqlkit::Delimiters& h : t.heredoc_strings) {
    if (h.start == "$") tables->heredoc = true;
  }
  if (tables->heredoc) tables->starts['$'] = true;
  tables->nested_comments = t.nested_comments;
  tables_ = std::move(tables);
}

LexicalRules::~LexicalRules() = default;

// The lock covers both lookup and building, so two threads cannot build the same key twice.
// Entries are never erased and sit behind pointers, so the returned reference stays valid after
// the lock is released.
const LexicalRules& LexicalRules::for_dialect(std::string_view key) {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<const LexicalRules>, std::less<>> cache;
  std::lock_guard lock(mutex);
  auto it = cache.find(key);
  if (it == cache.end()) {
    const sqlkit::Dialect& dialect = sqlkit::Dialect::get_or_raise(key);
    it = cache
             .emplace(std::string(key),
                      std::make_unique<const LexicalRules>(dialect.tokenizer().tables()))
             .first;
  }
  return *it->second;
}

std::vector<Region> LexicalRules::regions(std::string_view sql, ScanOptions options) const {
  const Tables& t = *tables_;
  const std::size_t n = sql.size();
  std::vector<Region> found;
  constexpr std::size_t npos = std::string_view::npos;

  // End offset of a block comment opened at `i`, or npos when it never closes.
  auto block_end = [&](std::size_t i, const Pair& c) -> std::size_t {
    std::size_t depth = 1;
    std::size_t j = i + c.start.size();
    while (j < n) {
      if (sql.compare(j, c.end.size(), c.end) == 0) {
        j += c.end.size();
        if (--depth == 0) return j;
      } else if (t.nested_comments && sql.compare(j, c.start.size(), c.start) == 0) {
        j += c.start.size();
        ++depth;
      } else {
        ++j;
      }
    }
    return npos;
  };
  // Offset of the closing delimiter of a quote whose inside starts at `j`, or npos.
  auto quote_close = [&](std::size_t j, const std::string& end) -> std::size_t {
    const char end_char = end[0];
    while (j < n) {
      const auto c = static_cast<unsigned char>(sql[j]);
      if (end.size() == 1 && c == static_cast<unsigned char>(end_char)) {
        if (j + 1 < n && sql[j + 1] == end_char) {
          j += 2;  // a doubled delimiter stands for itself
          continue;
        }
        return j;
      }
      if (end.size() > 1 && sql.compare(j, end.size(), end) == 0) return j;
      // An escape character takes the next byte with it: in 'a\'x' with backslash escapes, the
      // quote at offset 3 is skipped and the one at 5 closes. A delimiter that is also listed as
      // an escape is excluded, since doubling is handled above.
      j += (t.escapes[c] && c != static_cast<unsigned char>(end_char) && j + 1 < n) ? 2 : 1;
    }
    return npos;
  };

  std::size_t i = 0;
  while (i < n) {
    const auto c = static_cast<unsigned char>(sql[i]);
    if (!t.starts[c]) {
      ++i;
      continue;
    }
    bool matched = false;
    for (const Pair& comment : t.comments) {
      if (sql.compare(i, comment.start.size(), comment.start) != 0) continue;
      if (comment.end.empty()) {
        std::size_t end = sql.find('\n', i);
        // The line break stays outside the region, so a rewrite still sees where the line ends.
        if (end == npos) end = n;
        found.push_back({RegionKind::LINE_COMMENT, i, end, i, end});
        i = end;
        matched = true;
      } else {
        std::size_t end = block_end(i, comment);
        // Leaving the loop with matched unset lets the quotes be tried at this offset, and failing
        // those the scan moves on by a byte.
        if (end == npos && options.unterminated_as_text) break;
        if (end == npos) end = n;
        found.push_back({RegionKind::BLOCK_COMMENT, i, end, i, end});
        i = end;
        matched = true;
      }
      break;
    }
    if (matched) continue;
    for (const Pair& quote : t.quotes) {
      if (sql.compare(i, quote.start.size(), quote.start) != 0) continue;
      const std::size_t inner = i + quote.start.size();
      std::size_t close = quote_close(inner, quote.end);
      if (close == npos && options.unterminated_as_text) break;
      const std::size_t end = close == npos ? n : close + quote.end.size();
      // An unclosed quote gets an inner span that reaches the end of the text, which leaves an
      // empty closing delimiter.
      found.push_back({RegionKind::QUOTED, i, end, inner, close == npos ? n : close});
      i = end;
      matched = true;
      break;
    }
    if (matched) continue;
    // A "$" inside a word, as in a$b$, starts no tag. For "$t$ x $t$" the tag is "$t$", the
    // closing one is found at 6, and the region is 0 to 9 with inner span 3 to 6.
    if (t.heredoc && c == '$' && (i == 0 || !is_word_byte(sql[i - 1]))) {
      std::size_t j = i + 1;
      // A digit after the "$" ends the attempt, so a parameter such as $1 is not read as a tag.
      if (j < n && !(sql[j] >= '0' && sql[j] <= '9')) {
        while (j < n && is_word_byte(sql[j]) && static_cast<unsigned char>(sql[j]) < 0x80) ++j;
      }
      if (j < n && sql[j] == '$') {
        const std::string_view tag = sql.substr(i, j + 1 - i);
        const std::size_t close = sql.find(tag, j + 1);
        // Without a closing tag the "$" is ordinary text, whatever the scan options say.
        if (close != npos) {
          found.push_back({RegionKind::QUOTED, i, close + tag.size(), j + 1, close});
          i = close + tag.size();
          continue;
        }
      }
    }
    ++i;
  }
  return found;
}

MaskedText::MaskedText(std::string_view sql, const LexicalRules& rules, MaskOptions options) {
  masked_.reserve(sql.size());
  // The number written is the list's size before the original is appended, so it equals that
  // original's index. Index 12 becomes U+E000, U+E011, U+E012, U+E001.
  auto hide = [&](std::string_view original) {
    masked_.append(kOpen);
    for (char digit : std::to_string(originals_.size())) {
      masked_.append("\xEE\x80");
      masked_.push_back(static_cast<char>(0x90 + (digit - '0')));
    }
    masked_.append(kClose);
    originals_.emplace_back(original);
  };
  // Copies text as it is, but hides placeholder characters that the input already holds.
  auto copy = [&](std::size_t from, std::size_t to) {
    std::size_t i = from;
    while (i < to) {
      std::size_t lead = sql.substr(i, to - i).find(static_cast<char>(kLeadByte));
      lead = lead == std::string_view::npos ? to : i + lead;
      masked_.append(sql.substr(i, lead - i));
      if (lead == to) break;
      // Characters outside the placeholder range can share the lead byte; those are copied
      // unchanged. Ones inside it are hidden, or restore() could take them for its own
      // placeholders.
      if (lead + 2 < to && is_placeholder_char(sql, lead)) {
        hide(sql.substr(lead, 3));
        i = lead + 3;
      } else {
        masked_.push_back(sql[lead]);
        i = lead + 1;
      }
    }
  };
  std::size_t at = 0;
  for (const Region& region : rules.regions(sql)) {
    copy(at, region.begin);
    if (region.kind == RegionKind::LINE_COMMENT && !options.line_comments) {
      copy(region.begin, region.end);
    } else if (region.kind == RegionKind::QUOTED) {
      masked_.append(sql.substr(region.begin, region.inner_begin - region.begin));
      // An empty literal gets no placeholder, so '' reaches the rewrite as two adjacent quotes.
      if (region.inner_end > region.inner_begin) {
        hide(sql.substr(region.inner_begin, region.inner_end - region.inner_begin));
      }
      masked_.append(sql.substr(region.inner_end, region.end - region.inner_end));
    } else {
      hide(sql.substr(region.begin, region.end - region.begin));
    }
    at = region.end;
  }
  copy(at, sql.size());
}

// Placeholders are resolved by number and not by position, so a rewrite may move, repeat or delete
// them whole.
std::string MaskedText::restore(std::string_view rewritten) const {
  if (originals_.empty()) return std::string(rewritten);
  std::string out;
  out.reserve(rewritten.size() + rewritten.size() / 4);
  std::size_t i = 0;
  while (i < rewritten.size()) {
    std::size_t open = rewritten.find(kOpen, i);
    if (open == std::string_view::npos) break;
    out.append(rewritten.substr(i, open - i));
    std::size_t j = open + kOpen.size();
    std::size_t index = 0;
    bool has_digit = false;
    while (j + 2 < rewritten.size() && static_cast<unsigned char>(rewritten[j]) == kLeadByte &&
           static_cast<unsigned char>(rewritten[j + 1]) == 0x80 &&
           static_cast<unsigned char>(rewritten[j + 2]) >= 0x90 &&
           static_cast<unsigned char>(rewritten[j + 2]) <= 0x99) {
      index = index * 10 + (static_cast<unsigned char>(rewritten[j + 2]) - 0x90);
      has_digit = true;
      j += 3;
    }
    if (has_digit && index < originals_.size() &&
        rewritten.compare(j, kClose.size(), kClose) == 0) {
      // The original goes straight to the output and is not searched again, so placeholder
      // characters it holds come back untouched.
      out.append(originals_[index]);
      i = j + kClose.size();
    } else {
      // A rewrite cut this placeholder apart: keep what is there.
      out.append(kOpen);
      // Only the opening marker is passed; the digits after it are copied as plain text by the
      // next append.
      i = open + kOpen.size();
    }
  }
  out.append(rewritten.substr(i));
  return out;
}

std::string rewrite_outside_regions(std::string_view sql, const LexicalRules& rules,
                                    const std::function<std::string(std::string_view)>& rewrite,
                                    MaskOptions options) {
  MaskedText masked(sql, rules, options);
  return masked.restore(rewrite(masked.text()));
}

std::string settle_outside_regions(std::string_view sql, const LexicalRules& rules,
                                   const std::function<std::string(std::string_view)>& rewrite) {
  // Each rewrite deletes or shortens what it matches, so few rounds are ever needed.
  constexpr int kMaxRounds = 32;
  MaskedText masked(sql, rules);
  // All rounds work on one masked text and the originals return once, at the end, so no round sees
  // protected text. After 32 calls the latest result is taken even if it still changes.
  std::string current = rewrite(masked.text());
  for (int round = 1; round < kMaxRounds; ++round) {
    std::string next = rewrite(current);
    if (next == current) break;
    current = std::move(next);
  }
  return masked.restore(current);
}

}  // namespace ostrel::lineage::parser::preprocess
