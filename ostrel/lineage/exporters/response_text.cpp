#include "ostrel/lineage/exporters/response_text.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ostrel::lineage::exporters {
namespace {

using Sink = std::function<void(std::string_view)>;
using namespace std::string_view_literals;

// The sink is handed the text once it holds this much.
constexpr std::size_t PIECE_SIZE = std::size_t(1) << 20;

std::string dump(const Json& value, int indent) {
  return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

// A long list is formatted in parts of this many records when several threads write it.
constexpr std::size_t CHUNK_RECORDS = 1024;

// Fixed text is kept with this many readable bytes after it, so that a short piece is copied in
// one move of this size instead of a call.
constexpr std::size_t SHORT_PIECE = 48;

class FixedText {
 public:
  explicit FixedText(std::string text) : size_(text.size()), storage_(std::move(text)) {
    storage_.append(SHORT_PIECE, '\0');
  }
  const char* data() const { return storage_.data(); }
  std::size_t size() const { return size_; }

 private:
  std::size_t size_;
  std::string storage_;
};

// Text written at the end of storage sized ahead, so that the many short pieces of a record are
// copied without a string's checks and calls for each. The storage is left unfilled: a piece
// buffer is mostly written only in part, and its untouched pages cost nothing.
class TextBuffer {
 public:
  explicit TextBuffer(std::size_t capacity)
      : storage_(std::make_unique_for_overwrite<char[]>(capacity)),
        cursor_(storage_.get()),
        limit_(cursor_ + capacity) {}

  // Room for `count` more bytes at the end, taken with `advance`.
  [[gnu::always_inline]] char* room(std::size_t count) {
    if (static_cast<std::size_t>(limit_ - cursor_) < count) [[unlikely]] {
      grow(count);
    }
    return cursor_;
  }
  void advance(std::size_t count) { cursor_ += count; }
  [[gnu::always_inline]] void append(std::string_view text) {
    std::memcpy(room(text.size()), text.data(), text.size());
    cursor_ += text.size();
  }
  [[gnu::always_inline]] void append(const FixedText& piece) {
    char* const at = room(piece.size() + SHORT_PIECE);
    if (piece.size() <= SHORT_PIECE) {
      std::memcpy(at, piece.data(), SHORT_PIECE);  // what lies past the piece is written over later
    } else {
      std::memcpy(at, piece.data(), piece.size());
    }
    cursor_ += piece.size();
  }

  std::size_t size() const { return cursor_ - storage_.get(); }
  std::string_view text() const { return {storage_.get(), size()}; }
  void clear() { cursor_ = storage_.get(); }

 private:
  [[gnu::cold, gnu::noinline]] void grow(std::size_t count) {
    const std::size_t used = size();
    const std::size_t capacity =
        std::max(2 * static_cast<std::size_t>(limit_ - storage_.get()), used + count);
    auto grown = std::make_unique_for_overwrite<char[]>(capacity);
    std::memcpy(grown.get(), storage_.get(), used);
    storage_ = std::move(grown);
    cursor_ = storage_.get() + used;
    limit_ = storage_.get() + capacity;
  }

  std::unique_ptr<char[]> storage_;
  char* cursor_;
  char* limit_;
};

// Chunks of a text formatted on several threads and handed to a sink strictly in chunk order.
// Each chunk has one of a few buffers, reused in turn, so that no more than that many formatted
// chunks are held at once however long the text.
class OrderedChunks {
 public:
  OrderedChunks(std::size_t chunk_count, std::size_t buffer_count)
      : chunk_count_(chunk_count), slots_(buffer_count) {}

  // The next chunk to format, once its buffer is free; none when all are taken or writing
  // stopped.
  std::optional<std::size_t> take() {
    std::unique_lock lock(mutex_);
    buffer_freed_.wait(lock, [this] {
      return stopped_ || next_taken_ == chunk_count_ || next_taken_ < next_written_ + slots_.size();
    });
    if (stopped_ || next_taken_ == chunk_count_) return std::nullopt;
    return next_taken_++;
  }
  TextBuffer& buffer(std::size_t chunk) { return slots_[chunk % slots_.size()].text; }
  void formatted(std::size_t chunk, std::exception_ptr error) {
    {
      const std::lock_guard lock(mutex_);
      Slot& slot = slots_[chunk % slots_.size()];
      slot.ready = true;
      slot.error = std::move(error);
    }
    chunk_formatted_.notify_all();
  }

  // Hands every chunk to `sink` as it is ready; a formatting failure is thrown here.
  void write_all(const Sink& sink) {
    for (std::size_t chunk = 0; chunk < chunk_count_; ++chunk) {
      Slot& slot = slots_[chunk % slots_.size()];
      {
        std::unique_lock lock(mutex_);
        chunk_formatted_.wait(lock, [&slot] { return slot.ready; });
        slot.ready = false;
        if (slot.error) std::rethrow_exception(slot.error);
      }
      sink(slot.text.text());
      slot.text.clear();
      {
        const std::lock_guard lock(mutex_);
        ++next_written_;
      }
      buffer_freed_.notify_all();
    }
  }
  // Lets the formatting threads end without taking more chunks.
  void stop() {
    {
      const std::lock_guard lock(mutex_);
      stopped_ = true;
    }
    buffer_freed_.notify_all();
  }

 private:
  struct Slot {
    TextBuffer text{PIECE_SIZE};
    bool ready = false;
    std::exception_ptr error;
  };

  const std::size_t chunk_count_;
  std::vector<Slot> slots_;
  std::mutex mutex_;
  std::condition_variable chunk_formatted_;
  std::condition_variable buffer_freed_;
  std::size_t next_taken_ = 0;
  std::size_t next_written_ = 0;
  bool stopped_ = false;
};

// Formats chunks [0, `chunk_count`) on `threads` threads, each with the formatter
// `make_formatter` gives it, and hands their texts to `sink` in order.
template <class MakeFormatter>
void write_chunks_in_order(std::size_t chunk_count, unsigned threads, const Sink& sink,
                           const MakeFormatter& make_formatter) {
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, chunk_count));
  OrderedChunks chunks(chunk_count, std::min(2 * std::size_t(threads), chunk_count));
  std::vector<std::jthread> workers;
  // Stops the workers before they are joined, also when the sink throws.
  struct StopOnExit {
    OrderedChunks& chunks;
    ~StopOnExit() { chunks.stop(); }
  };
  const StopOnExit stop_on_exit{chunks};
  for (unsigned i = 0; i < threads; ++i) {
    workers.emplace_back([&chunks, &make_formatter] {
      auto format = make_formatter();
      while (const std::optional<std::size_t> chunk = chunks.take()) {
        std::exception_ptr error;
        try {
          format(*chunk, chunks.buffer(*chunk));
        } catch (...) {
          error = std::current_exception();
        }
        chunks.formatted(*chunk, std::move(error));
      }
    });
  }
  chunks.write_all(sink);
}

#if defined(__SSE2__)
// The bytes of `chunk` that JSON does not write as they stand: control bytes and those of 0x80 and
// up (both below the blank as signed bytes), quotes and backslashes.
[[gnu::always_inline]] inline int escape_mask(__m128i chunk) {
  const __m128i quote_or_backslash = _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('"')),
                                                  _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\\')));
  return _mm_movemask_epi8(
      _mm_or_si128(_mm_cmplt_epi8(chunk, _mm_set1_epi8(' ')), quote_or_backslash));
}
#endif

// Whether JSON writes `c` as it stands: printable ASCII but a quote or backslash.
constexpr bool is_plain_byte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x20 && byte < 0x80 && c != '"' && c != '\\';
}

// Copies `size` bytes and tells whether they are printable ASCII without a quote or backslash.
// Inline moves that overlap at the end instead of a call: most texts are a few bytes long.
[[gnu::always_inline]] inline bool copy_plain(char* to, const char* from, std::size_t size) {
#if defined(__SSE2__)
  const auto load = [](const char* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  };
  const auto store = [](char* at, __m128i chunk) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), chunk);
  };
  if (size >= 16) {
    int found = 0;
    for (std::size_t at = 0; at < size - 16; at += 16) {
      const __m128i chunk = load(from + at);
      store(to + at, chunk);
      found |= escape_mask(chunk);
    }
    const __m128i last = load(from + size - 16);
    store(to + size - 16, last);
    return (found | escape_mask(last)) == 0;
  }
  if (size >= 8) {
    std::uint64_t head;
    std::uint64_t tail;
    std::memcpy(&head, from, 8);
    std::memcpy(&tail, from + size - 8, 8);
    std::memcpy(to, &head, 8);
    std::memcpy(to + size - 8, &tail, 8);
    return escape_mask(
               _mm_set_epi64x(static_cast<long long>(tail), static_cast<long long>(head))) == 0;
  }
  // Shorter: one word of the first and last four bytes, or of the first, middle and last byte.
  std::uint64_t word = 0;
  int used_bytes = 0;
  if (size >= 4) {
    std::uint32_t head;
    std::uint32_t tail;
    std::memcpy(&head, from, 4);
    std::memcpy(&tail, from + size - 4, 4);
    std::memcpy(to, &head, 4);
    std::memcpy(to + size - 4, &tail, 4);
    word = head | std::uint64_t(tail) << 32;
    used_bytes = 0xff;
  } else if (size > 0) {
    to[0] = from[0];
    to[size / 2] = from[size / 2];
    to[size - 1] = from[size - 1];
    word = static_cast<unsigned char>(from[0]) | static_cast<unsigned char>(from[size / 2]) << 8 |
           static_cast<unsigned char>(from[size - 1]) << 16;
    used_bytes = 0x7;
  }
  return (escape_mask(_mm_set_epi64x(0, static_cast<long long>(word))) & used_bytes) == 0;
#else
  std::memcpy(to, from, size);
  return std::all_of(from, from + size, is_plain_byte);
#endif
}

// How many bytes at the start of `text` JSON writes as they stand.
std::size_t plain_prefix(std::string_view text) {
  std::size_t at = 0;
#if defined(__SSE2__)
  for (; at + 16 <= text.size(); at += 16) {
    const int mask =
        escape_mask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at)));
    if (mask != 0) return at + std::countr_zero(static_cast<unsigned>(mask));
  }
#endif
  while (at < text.size() && is_plain_byte(text[at])) ++at;
  return at;
}

// A control character, quote or backslash as the dump escapes it.
void append_ascii_escape(TextBuffer& out, unsigned char byte) {
  switch (byte) {
    case '\b':
      return out.append("\\b"sv);
    case '\t':
      return out.append("\\t"sv);
    case '\n':
      return out.append("\\n"sv);
    case '\f':
      return out.append("\\f"sv);
    case '\r':
      return out.append("\\r"sv);
    case '"':
      return out.append("\\\""sv);
    case '\\':
      return out.append("\\\\"sv);
    default: {
      constexpr std::string_view HEX = "0123456789abcdef";
      const char escape[] = {'\\', 'u', '0', '0', HEX[byte >> 4], HEX[byte & 0xf]};
      out.append(std::string_view(escape, sizeof escape));
    }
  }
}

// `value` quoted with the dump's escapes: ASCII ones here, and each run of bytes of 0x80 and up
// through the dump, whose reading of UTF-8, valid or not, is the one to match. An ASCII byte ends
// any UTF-8 sequence, so a run reads the same alone as within the text.
[[gnu::cold, gnu::noinline]] void append_escaped(TextBuffer& out, std::string_view value) {
  out.append("\""sv);
  for (std::size_t at = 0; at < value.size();) {
    const std::size_t plain = plain_prefix(value.substr(at));
    out.append(value.substr(at, plain));
    at += plain;
    if (at == value.size()) break;
    if (static_cast<unsigned char>(value[at]) < 0x80) {
      append_ascii_escape(out, static_cast<unsigned char>(value[at++]));
      continue;
    }
    std::size_t end = at;
    while (end < value.size() && static_cast<unsigned char>(value[end]) >= 0x80) ++end;
    const std::string run = dump(Json(std::string(value.substr(at, end - at))), -1);
    out.append(std::string_view(run).substr(1, run.size() - 2));
    at = end;
  }
  out.append("\""sv);
}

// `value` quoted; plain ASCII copied as it stands.
[[gnu::always_inline]] inline void append_string(TextBuffer& out, std::string_view value) {
  const std::size_t size = value.size();
  char* const start = out.room(size + 2);
  start[0] = '"';
  if (!copy_plain(start + 1, value.data(), size)) [[unlikely]] {
    return append_escaped(out, value);
  }
  start[size + 1] = '"';
  out.advance(size + 2);
}

template <class Integer>
void append_integer(TextBuffer& out, Integer value) {
  constexpr std::size_t MAX_DIGITS = 20;  // with the sign
  char* const start = out.room(MAX_DIGITS);
  out.advance(std::to_chars(start, start + MAX_DIGITS, value).ptr - start);
}

// Line breaks and blanks of the layout: none when compact.
class Layout {
 public:
  explicit Layout(int indent) : indent_(indent) {}

  // The line break and blanks before text at `level`.
  std::string line(std::size_t level) const {
    if (indent_ < 0) return "";
    return '\n' + std::string(level * indent_, ' ');
  }
  std::string_view colon() const { return indent_ < 0 ? ":" : ": "; }
  int indent() const { return indent_; }

 private:
  int indent_;
};

// The text before each member of an object at one level after the opening brace or separator:
// line break, blanks, quoted name and colon.
std::string member_name(const Layout& layout, std::size_t level, std::string_view key) {
  return layout.line(level + 1) + dump(Json(key), -1) + std::string(layout.colon());
}

// `text` indented by `depth` more blanks on every line after its first; dumped strings hold no
// raw line breaks, so every break is one of the layout's.
void append_indented(TextBuffer& out, std::string_view text, std::size_t depth) {
  const std::string pad(depth, ' ');
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t line_end = text.find('\n', at);
    if (line_end == std::string_view::npos) {
      out.append(text.substr(at));
      return;
    }
    out.append(text.substr(at, line_end + 1 - at));
    out.append(pad);
    at = line_end + 1;
  }
}

// Any value at `level`, as the dump of the whole would lay it out there.
void append_value(TextBuffer& out, const Layout& layout, const Json& value, std::size_t level) {
  if (layout.indent() < 0) {
    out.append(dump(value, -1));
  } else {
    append_indented(out, dump(value, layout.indent()), level * layout.indent());
  }
}

// An object at one level. One of strings, integers, booleans and nulls, the usual metadata, is
// laid out here as the dump lays it out; any other goes through the dump.
class ObjectPieces {
 public:
  ObjectPieces(const Layout& layout, std::size_t level)
      : layout_(layout),
        level_(level),
        first_('{' + layout.line(level + 1)),
        next_(',' + layout.line(level + 1)),
        colon_(std::string(layout.colon())),
        end_(layout.line(level) + '}') {}

  [[gnu::always_inline]] void write(TextBuffer& out, const Json& value) const {
    if (value.is_object()) {
      const auto& members = value.get_ref<const Json::object_t&>();
      if (members.empty()) return out.append("{}"sv);
      if (is_flat(members)) return write_flat(out, members);
    }
    append_value(out, layout_, value, level_);
  }

 private:
  static bool is_flat(const Json::object_t& members) {
    return std::all_of(members.begin(), members.end(), [](const auto& member) {
      const Json& value = member.second;
      return value.is_string() || value.is_number_integer() || value.is_boolean() ||
             value.is_null();
    });
  }

  void write_flat(TextBuffer& out, const Json::object_t& members) const {
    bool first = true;
    for (const auto& [key, value] : members) {
      out.append(first ? first_ : next_);
      first = false;
      append_string(out, key);
      out.append(colon_);
      switch (value.type()) {
        case Json::value_t::string:
          append_string(out, value.get_ref<const std::string&>());
          break;
        case Json::value_t::number_integer:
          append_integer(out, value.get<std::int64_t>());
          break;
        case Json::value_t::number_unsigned:
          append_integer(out, value.get<std::uint64_t>());
          break;
        case Json::value_t::boolean:
          out.append(value.get<bool>() ? "true"sv : "false"sv);
          break;
        default:
          out.append("null"sv);
      }
    }
    out.append(end_);
  }

  const Layout& layout_;
  std::size_t level_;
  FixedText first_;
  FixedText next_;
  FixedText colon_;
  FixedText end_;
};

class ListPieces;

// The fixed text of one record kind in a list, made as the list's first record names its members
// and copied whole for the rest: every record of a kind writes the same members in order.
class RecordPieces {
 public:
  struct Member {
    FixedText name;  // separator or opening brace, line break, blanks, quoted name and colon
    FixedText name_and_null;
  };

  RecordPieces(const Layout& layout, std::size_t level)
      : layout_(layout),
        level_(level),
        end_(layout.line(level) + '}'),
        objects_(layout, level + 1) {}

  [[gnu::always_inline]] const Member& member(std::size_t index, std::string_view key) {
    if (!complete_) [[unlikely]] {
      add(index, key);
    }
    return members_[index];
  }
  // Called when the first record is written whole.
  void complete() { complete_ = true; }
  const FixedText& end() const { return end_; }
  // Objects and lists that are members of the record.
  const ObjectPieces& objects() const { return objects_; }
  ListPieces& lists();

  const Layout& layout() const { return layout_; }
  std::size_t level() const { return level_; }

 private:
  [[gnu::cold, gnu::noinline]] void add(std::size_t index, std::string_view key) {
    if (index < members_.size()) return;
    std::string name = (index == 0 ? "{" : ",") + member_name(layout_, level_, key);
    members_.push_back({FixedText(name), FixedText(name + "null")});
  }

  const Layout& layout_;
  std::size_t level_;
  std::vector<Member> members_;
  bool complete_ = false;
  FixedText end_;
  ObjectPieces objects_;
  std::unique_ptr<ListPieces> lists_;
};

// A list of records at one level: its brackets, the separator between records, their pieces.
class ListPieces {
 public:
  ListPieces(const Layout& layout, std::size_t level)
      : level_(level),
        open_('[' + layout.line(level + 1)),
        separator_(',' + layout.line(level + 1)),
        close_(layout.line(level) + ']'),
        records_(layout, level + 1) {}

  const FixedText& open() const { return open_; }
  const FixedText& separator() const { return separator_; }
  const FixedText& close() const { return close_; }
  RecordPieces& records() { return records_; }
  std::size_t level() const { return level_; }

 private:
  std::size_t level_;
  FixedText open_;
  FixedText separator_;
  FixedText close_;
  RecordPieces records_;
};

ListPieces& RecordPieces::lists() {
  if (!lists_) lists_ = std::make_unique<ListPieces>(layout_, level_ + 1);
  return *lists_;
}

// The members of one record in the order they are written.
class RecordText {
 public:
  RecordText(TextBuffer& out, RecordPieces& pieces) : out_(out), pieces_(pieces) {}
  [[gnu::always_inline]] ~RecordText() {
    out_.append(pieces_.end());
    pieces_.complete();
  }
  RecordText(const RecordText&) = delete;
  RecordText& operator=(const RecordText&) = delete;

  [[gnu::always_inline]] void text(std::string_view key, std::string_view value) {
    name(key);
    append_string(out_, value);
  }
  [[gnu::always_inline]] void optional_text(std::string_view key,
                                            const std::optional<std::string>& value) {
    if (!value) return null(key);
    name(key);
    append_string(out_, *value);
  }
  // A graph's text field, which its wire record always carries.
  [[gnu::always_inline]] void optional_text(std::string_view key, const std::string& value) {
    text(key, value);
  }
  template <class Integer>
  [[gnu::always_inline]] void integer(std::string_view key, const std::optional<Integer>& value) {
    if (!value) return null(key);
    name(key);
    append_integer(out_, *value);
  }
  [[gnu::always_inline]] void boolean(std::string_view key, const std::optional<bool>& value) {
    if (!value) return null(key);
    name(key);
    out_.append(*value ? "true"sv : "false"sv);
  }
  [[gnu::always_inline]] void number(std::string_view key, double value) {
    name(key);
    if (value == 1.0) {
      out_.append("1.0"sv);  // the usual confidence, written as the dump writes it
    } else {
      out_.append(dump(Json(value), -1));
    }
  }
  [[gnu::always_inline]] void json(std::string_view key, const Json& value) {
    name(key);
    pieces_.objects().write(out_, value);
  }
  // The text before a member whose value the caller writes.
  [[gnu::always_inline]] void name(std::string_view key) {
    out_.append(pieces_.member(next_member_++, key).name);
  }

 private:
  [[gnu::always_inline]] void null(std::string_view key) {
    out_.append(pieces_.member(next_member_++, key).name_and_null);
  }

  TextBuffer& out_;
  RecordPieces& pieces_;
  std::size_t next_member_ = 0;
};

class Writer {
 public:
  Writer(int indent, const Sink* sink, unsigned threads = 1)
      : layout_(indent), sink_(sink), threads_(result_threads(threads)) {}

  const Layout& layout() const { return layout_; }

  // Hands what was written so far to the sink, once it holds enough to be worth a write.
  void flush_if_full(TextBuffer& out) const {
    if (sink_ == nullptr || out.size() < PIECE_SIZE) return;
    (*sink_)(out.text());
    out.clear();
  }

  // A list of one record kind at `level`: anything with `size` and indexing.
  template <class Records>
  void records(TextBuffer& out, const Records& records, std::size_t level) const {
    ListPieces pieces(layout_, level);
    if (threads_ > 1 && sink_ != nullptr && records.size() > CHUNK_RECORDS) {
      return list_on_threads(out, records, pieces);
    }
    list(out, records, pieces);
  }

 private:
  // The same text as `list`, its records formatted in chunks on the writer's threads; what was
  // written before it goes to the sink first.
  template <class Records>
  void list_on_threads(TextBuffer& out, const Records& records, const ListPieces& pieces) const {
    out.append(pieces.open());
    (*sink_)(out.text());
    out.clear();
    const std::size_t level = pieces.level();
    const auto make_formatter = [this, &records, level] {
      // Each thread learns the records' fixed text on its own.
      return [this, &records, own = std::make_unique<ListPieces>(layout_, level)](
                 std::size_t chunk, TextBuffer& text) {
        const std::size_t begin = chunk * CHUNK_RECORDS;
        const std::size_t end = std::min(begin + CHUNK_RECORDS, records.size());
        for (std::size_t i = begin; i < end; ++i) {
          if (i > 0) text.append(own->separator());
          record(text, records[i], own->records());
        }
      };
    };
    write_chunks_in_order((records.size() + CHUNK_RECORDS - 1) / CHUNK_RECORDS, threads_, *sink_,
                          make_formatter);
    out.append(pieces.close());
  }

  template <class Records>
  void list(TextBuffer& out, const Records& records, ListPieces& pieces) const {
    if (records.empty()) return out.append("[]"sv);
    out.append(pieces.open());
    for (std::size_t i = 0; i < records.size(); ++i) {
      if (i > 0) out.append(pieces.separator());
      record(out, records[i], pieces.records());
      flush_if_full(out);
    }
    out.append(pieces.close());
  }

  void record(TextBuffer& out, const NodeOut& node, RecordPieces& pieces) const {
    node_record(out, node, pieces);
  }
  void record(TextBuffer& out, const ostrel::lineage::LineageNode& node,
              RecordPieces& pieces) const {
    node_record(out, node, pieces);
  }
  void record(TextBuffer& out, const EdgeOut& edge, RecordPieces& pieces) const {
    edge_record(out, edge, pieces);
  }
  void record(TextBuffer& out, const ostrel::lineage::LineageEdge& edge,
              RecordPieces& pieces) const {
    edge_record(out, edge, pieces);
  }
  // A wire record, or the graph's own record it is made from: the same members.
  template <class Node>
  void node_record(TextBuffer& out, const Node& node, RecordPieces& pieces) const;
  template <class Edge>
  void edge_record(TextBuffer& out, const Edge& edge, RecordPieces& pieces) const;
  void record(TextBuffer& out, const TreeNodeOut& node, RecordPieces& pieces) const;
  // The few records of the other lists go through their JSON value.
  template <class Record>
  void record(TextBuffer& out, const Record& item, RecordPieces& pieces) const {
    append_value(out, layout_, item.to_json(), pieces.level());
  }

  Layout layout_;
  const Sink* sink_;
  unsigned threads_;
};

template <class Node>
void Writer::node_record(TextBuffer& out, const Node& node, RecordPieces& pieces) const {
  RecordText record(out, pieces);
  record.text("id", node.id);
  record.text("type", ostrel::lineage::to_string(node.type));
  record.text("name", node.name);
  record.text("fqn", node.fqn);
  record.optional_text("table", node.table);
  record.optional_text("schema_name", node.schema_name);
  record.optional_text("database", node.database);
  record.number("confidence", node.confidence);
  record.optional_text("parent_id", node.parent_id);
  record.optional_text("data_type", node.data_type);
  record.optional_text("direction", node.direction);
  record.boolean("is_nullable", node.is_nullable);
  record.boolean("is_primary_key", node.is_primary_key);
  record.boolean("is_foreign_key", node.is_foreign_key);
  record.boolean("is_distribution_key", node.is_distribution_key);
  record.boolean("is_partition_key", node.is_partition_key);
  record.optional_text("default_value", node.default_value);
  record.integer("ordinal", node.ordinal);
  record.optional_text("description", node.description);
  record.json("metadata", node.metadata);
}

template <class Edge>
void Writer::edge_record(TextBuffer& out, const Edge& edge, RecordPieces& pieces) const {
  RecordText record(out, pieces);
  record.text("id", edge.id);
  record.text("source_id", edge.source_id);
  record.text("target_id", edge.target_id);
  record.text("type", ostrel::lineage::to_string(edge.type));
  record.optional_text("transform_expr", edge.transform_expr);
  record.integer("sql_start", edge.sql_start);
  record.integer("sql_end", edge.sql_end);
  record.optional_text("condition", edge.condition);
  record.json("metadata", edge.metadata);
}

void Writer::record(TextBuffer& out, const TreeNodeOut& node, RecordPieces& pieces) const {
  RecordText record(out, pieces);
  record.text("type", node.type);
  record.text("name", node.name);
  record.text("fqn", node.fqn);
  record.json("properties", node.properties);
  record.name("children");
  list(out, node.children, pieces.lists());
}

// The records of a graph's list that a result shows, by position.
template <class Entry>
class ShownRecords {
 public:
  ShownRecords(const std::deque<Entry>& entries, const std::vector<std::uint32_t>& shown)
      : entries_(entries), shown_(shown) {}
  std::size_t size() const { return shown_.size(); }
  bool empty() const { return shown_.empty(); }
  const Entry& operator[](std::size_t i) const { return entries_[shown_[i]]; }

 private:
  const std::deque<Entry>& entries_;
  const std::vector<std::uint32_t>& shown_;
};

// Writes into `out`, handing full pieces to `sink` when there is one; the nodes and edges come
// from `nodes` and `edges`, the rest from `response`.
template <class Nodes, class Edges>
void write_text(const AnalyzeResponse& response, const Nodes& nodes, const Edges& edges, int indent,
                const Sink* sink, unsigned threads, TextBuffer& out) {
  // The members in the record's own order, from a copy without the large ones: the lists and the
  // script are written from the record itself.
  const AnalyzeResponse shell{.analysis_id = response.analysis_id,
                              .dialect = response.dialect,
                              .created_at = response.created_at};
  const Json head = shell.to_json();
  const Writer writer(indent, sink, threads);
  bool first = true;
  for (const auto& [key, value] : head.items()) {
    out.append((first ? "{" : ",") + member_name(writer.layout(), 0, key));
    first = false;
    if (key == "nodes") {
      writer.records(out, nodes, 1);
    } else if (key == "edges") {
      writer.records(out, edges, 1);
    } else if (key == "relations") {
      writer.records(out, response.relations, 1);
    } else if (key == "warnings") {
      writer.records(out, response.warnings, 1);
    } else if (key == "metadata_tree") {
      writer.records(out, response.metadata_tree, 1);
    } else if (key == "sql") {
      append_string(out, response.sql);
    } else if (value.is_string()) {
      append_string(out, value.template get_ref<const std::string&>());
    } else {
      append_value(out, writer.layout(), value, 1);
    }
    writer.flush_if_full(out);
  }
  out.append(writer.layout().line(0) + '}');
}

}  // namespace

std::string response_json_text(const AnalyzeResponse& response, int indent) {
  // Room for the lists up front, so that a large result is not copied on every doubling.
  TextBuffer out(response.sql.size() + 640 * response.nodes.size() + 320 * response.edges.size() +
                 256 * response.metadata_tree.size());
  write_text(response, response.nodes, response.edges, indent, nullptr, 1, out);
  return std::string(out.text());
}

void write_response_json(const AnalyzeResponse& response, int indent,
                         const std::function<void(std::string_view)>& sink,
                         const ResponseTextOptions& options) {
  // A piece and the record that fills it past its size.
  TextBuffer out(PIECE_SIZE + PIECE_SIZE / 4);
  write_text(response, response.nodes, response.edges, indent, &sink, options.threads, out);
  if (out.size() > 0) sink(out.text());
}

void write_response_json(const ShownGraph& shown, int indent,
                         const std::function<void(std::string_view)>& sink,
                         const ResponseTextOptions& options) {
  TextBuffer out(PIECE_SIZE + PIECE_SIZE / 4);
  write_text(shown.rest, ShownRecords(shown.graph->nodes, shown.nodes),
             ShownRecords(shown.graph->edges, shown.edges), indent, &sink, options.threads, out);
  if (out.size() > 0) sink(out.text());
}

}  // namespace ostrel::lineage::exporters
