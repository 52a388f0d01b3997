#pragma once
// The one JSON writer: values of open shape, and records that list their fields once in a table
// (key, and how the value is read from the record), each written as the table says, in its order.
// An absent optional value is written as null. The text is kept whole or handed to a sink in
// pieces of about a megabyte, so that a large result is never held as one text.
//
//   template <> struct JsonFields<Point> {
//     static constexpr std::tuple fields{
//         JsonField{"x", [](const auto& p) -> decltype(auto) { return (p.x); }},
//         JsonField{"label", [](const auto& p) -> decltype(auto) { return (p.label); }}};
//   };
#include <array>
#include <concepts>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "ostrel/util/json.hpp"
#include "ostrel/util/json_chunks.hpp"
#include "ostrel/util/json_text.hpp"
#include "ostrel/util/time.hpp"

namespace ostrel {

enum class JsonSpelling {
  // The JSON library's dump: "," and ":" on one line, text as UTF-8 with each invalid sequence
  // as U+FFFD, floats in shortest form, NaN and the infinities as null.
  LIBRARY,
  // Python's json.dumps: ", " and ": " on one line, floats as repr, NaN and Infinity.
  PYTHON,
};

struct JsonFormat {
  int indent = -1;  // blanks per level; negative writes everything on one line
  JsonSpelling spelling = JsonSpelling::LIBRARY;
  bool ensure_ascii = false;  // code points from 0x7F up as \uXXXX; Python spelling only
};

template <class Get>
struct JsonField {
  std::string_view key;
  Get get;  // the record's value: a reference to its member, or a value made from the record
};
// Spelled out for compilers that don't deduce an aggregate's arguments (clang 14).
template <class Get>
JsonField(std::string_view, Get) -> JsonField<Get>;

// The fields of `Record` in key order, as a `static constexpr std::tuple fields`. The getters may
// be generic, so that records with the same members share one table.
template <class Record>
struct JsonFields;

template <class T>
concept JsonRecord = requires {
  JsonFields<T>::fields;
};

// A value of a type the writer does not know, shown as a value it knows: `static X of(const T&)`.
template <class T>
struct JsonValue;

template <class T>
concept JsonCustom = requires(const T& value) {
  JsonValue<T>::of(value);
};

// std::optional and the like: written as null when empty.
template <class T>
concept JsonNullable = requires(const T& value) {
  { value.has_value() } -> std::convertible_to<bool>;
  *value;
};

// A list: indexed, with a size.
template <class T>
concept JsonList = !std::is_convertible_v<const T&, std::string_view> && !std::same_as<T, Json> &&
                   requires(const T& list) {
  list.size();
  list[0];
};

template <JsonList T>
using JsonElement = std::remove_cvref_t<decltype(std::declval<const T&>()[0])>;

template <JsonRecord Record>
constexpr auto json_keys() {
  return std::apply(
      [](const auto&... field) {
        return std::array<std::string_view, sizeof...(field)>{field.key...};
      },
      JsonFields<Record>::fields);
}

template <JsonRecord Record>
inline constexpr auto JSON_KEYS = json_keys<Record>();

// The JSON value of a record as its table gives it.
template <JsonRecord Record>
Json json_value(const Record& record);

struct JsonWriterOptions {
  JsonFormat format{};
  // Handed the text in pieces, in order; without one the writer keeps the whole text.
  const json_text::Sink* sink = nullptr;
  // Threads that format the records of a long list when there is a sink.
  unsigned threads = 1;
  // Bytes to make room for up front, when the whole text is kept.
  std::size_t expected_size = 0;
};

class JsonWriter {
 public:
  explicit JsonWriter(const JsonWriterOptions& options);
  ~JsonWriter();
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;

  // Writes `value` whole: a record with a table, a list, a JSON value or a scalar.
  template <class T>
  void write(const T& value) {
    if constexpr (JsonRecord<T>) {
      RecordPieces pieces(*this, 0, JSON_KEYS<T>);
      record(value, pieces);
    } else {
      this->value(value, 0);
    }
  }
  // A list written an item at a time, for items made one after another: `open_list`, `item` for
  // each, `close_list`.
  void open_list() { streamed_items_ = 0; }
  template <class T>
  void item(const T& value) {
    const LevelPieces& pieces = level_pieces(0);
    out_->append(streamed_items_++ == 0 ? pieces.open_list : pieces.separator);
    this->value(value, 1);
    flush_if_full();
  }
  void close_list();
  // Hands what is left to the sink.
  void finish();
  // The text, when there is no sink.
  std::string text() const { return std::string(out_->text()); }

 private:
  class ListPieces;

  // The fixed text of one record kind at one level: what comes before each member (separator or
  // brace, line break, blanks, quoted key and colon), with and without a null after it.
  class RecordPieces {
   public:
    RecordPieces(const JsonWriter& writer, std::size_t level,
                 std::span<const std::string_view> keys);
    ~RecordPieces();
    const json_text::FixedText& name(std::size_t index) const { return names_[index]; }
    const json_text::FixedText& name_and_null(std::size_t index) const { return nulls_[index]; }
    const json_text::FixedText& end() const { return end_; }
    std::size_t level() const { return level_; }
    // The pieces of a list of records that is the member at `index`.
    template <JsonRecord Element>
    ListPieces& list(std::size_t index) {
      if (!lists_[index]) [[unlikely]] {
        lists_[index] = std::make_unique<ListPieces>(writer_, level_ + 1, JSON_KEYS<Element>);
      }
      return *lists_[index];
    }

   private:
    const JsonWriter& writer_;
    std::size_t level_;
    std::vector<json_text::FixedText> names_;
    std::vector<json_text::FixedText> nulls_;
    json_text::FixedText end_;
    std::vector<std::unique_ptr<ListPieces>> lists_;
  };

  // A list of records at one level: its brackets, the separator between records, their pieces.
  class ListPieces {
   public:
    ListPieces(const JsonWriter& writer, std::size_t level, std::span<const std::string_view> keys);
    const json_text::FixedText& open() const { return open_; }
    const json_text::FixedText& separator() const { return separator_; }
    const json_text::FixedText& close() const { return close_; }
    RecordPieces& records() { return records_; }
    std::size_t level() const { return level_; }
    std::span<const std::string_view> keys() const { return keys_; }

   private:
    std::size_t level_;
    std::span<const std::string_view> keys_;
    json_text::FixedText open_;
    json_text::FixedText separator_;
    json_text::FixedText close_;
    RecordPieces records_;
  };

  // The brackets and separators of values at one level.
  struct LevelPieces {
    json_text::FixedText open_object;  // brace, line break and blanks of the level inside
    json_text::FixedText open_list;
    json_text::FixedText separator;  // comma, blank or line break and blanks of the level inside
    json_text::FixedText close_object;
    json_text::FixedText close_list;
    json_text::FixedText colon;  // after a key
  };

  // A writer of one chunk of a long list, into the chunk's buffer.
  JsonWriter(const JsonFormat& format, json_text::TextBuffer& out);

  template <JsonRecord Record>
  [[gnu::always_inline]] void record(const Record& item, RecordPieces& pieces) {
    std::apply(
        [&](const auto&... field) {
          std::size_t index = 0;
          (member(pieces, index++, field.get(item)), ...);
        },
        JsonFields<Record>::fields);
    out_->append(pieces.end());
  }

  template <class T>
  [[gnu::always_inline]] void member(RecordPieces& pieces, std::size_t index, const T& item) {
    if constexpr (JsonNullable<T>) {
      if (!item.has_value()) {
        out_->append(pieces.name_and_null(index));
      } else {
        out_->append(pieces.name(index));
        member_value(pieces, index, *item);
      }
    } else {
      out_->append(pieces.name(index));
      member_value(pieces, index, item);
    }
    if (pieces.level() == 0) flush_if_full();
  }

  template <class T>
  [[gnu::always_inline]] void member_value(RecordPieces& pieces, std::size_t index, const T& item) {
    if constexpr (JsonList<T>) {
      if constexpr (JsonRecord<JsonElement<T>>) {
        return records(item, pieces.template list<JsonElement<T>>(index));
      }
    }
    value(item, pieces.level() + 1);
  }

  template <class T>
  [[gnu::always_inline]] void value(const T& item, std::size_t level) {
    if constexpr (std::same_as<T, Json>) {
      json(item, level);
    } else if constexpr (std::same_as<T, bool>) {
      boolean(item);
    } else if constexpr (std::is_integral_v<T>) {
      json_text::append_integer(*out_, item);
    } else if constexpr (std::is_floating_point_v<T>) {
      number(item);
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
      string(item);
    } else if constexpr (std::same_as<T, timeutil::TimePoint>) {
      string(timeutil::isoformat(item));
    } else if constexpr (JsonCustom<T>) {
      value(JsonValue<T>::of(item), level);
    } else if constexpr (JsonNullable<T>) {
      if (!item.has_value()) return null();
      value(*item, level);
    } else if constexpr (JsonRecord<T>) {
      RecordPieces pieces(*this, level, JSON_KEYS<T>);
      record(item, pieces);
    } else if constexpr (JsonList<T> && JsonRecord<JsonElement<T>>) {
      ListPieces pieces(*this, level, JSON_KEYS<JsonElement<T>>);
      records(item, pieces);
    } else {
      static_assert(JsonList<T>, "no JSON text for this type");
      values(item, level);
    }
  }

  template <JsonList Records>
  void records(const Records& items, ListPieces& pieces) {
    if (items.size() == 0) return out_->append(std::string_view("[]"));
    if (threads_ > 1 && sink_ != nullptr && items.size() > CHUNK_RECORDS) {
      return records_on_threads(items, pieces);
    }
    out_->append(pieces.open());
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i > 0) out_->append(pieces.separator());
      record(items[i], pieces.records());
      flush_if_full();
    }
    out_->append(pieces.close());
  }

  // The same text as `records`, formatted in chunks on the writer's threads; what was written
  // before the list goes to the sink first.
  template <JsonList Records>
  void records_on_threads(const Records& items, const ListPieces& pieces) {
    out_->append(pieces.open());
    (*sink_)(out_->text());
    out_->clear();
    const auto make_formatter = [this, &items, &pieces] {
      // Each thread has its own pieces.
      return [&items, &pieces, format = format_, own = std::unique_ptr<JsonWriter>()](
                 std::size_t chunk, json_text::TextBuffer& text) mutable {
        if (!own) {
          own.reset(new JsonWriter(format, text));
          own->own_pieces_ = std::make_unique<ListPieces>(*own, pieces.level(), pieces.keys());
        }
        own->out_ = &text;
        const std::size_t begin = chunk * CHUNK_RECORDS;
        const std::size_t end = std::min(begin + CHUNK_RECORDS, items.size());
        for (std::size_t i = begin; i < end; ++i) {
          if (i > 0) text.append(own->own_pieces_->separator());
          own->record(items[i], own->own_pieces_->records());
        }
      };
    };
    json_text::write_chunks_in_order((items.size() + CHUNK_RECORDS - 1) / CHUNK_RECORDS, threads_,
                                     *sink_, make_formatter);
    out_->append(pieces.close());
  }

  template <JsonList Values>
  void values(const Values& items, std::size_t level) {
    if (items.size() == 0) return out_->append(std::string_view("[]"));
    const LevelPieces& pieces = level_pieces(level);
    out_->append(pieces.open_list);
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i > 0) out_->append(pieces.separator);
      value(items[i], level + 1);
    }
    out_->append(pieces.close_list);
  }

  [[gnu::always_inline]] void json(const Json& item, std::size_t level) {
    if (!scalar(item)) nested(item, level);
  }
  // Writes `item` when it is a text, an integer, a boolean, null or an empty object: most
  // values of a record's metadata.
  [[gnu::always_inline]] bool scalar(const Json& item) {
    switch (item.type()) {
      case Json::value_t::string:
        string(item.get_ref<const std::string&>());
        return true;
      case Json::value_t::number_integer:
        json_text::append_integer(*out_, item.get<std::int64_t>());
        return true;
      case Json::value_t::number_unsigned:
        json_text::append_integer(*out_, item.get<std::uint64_t>());
        return true;
      case Json::value_t::boolean:
        boolean(item.get<bool>());
        return true;
      case Json::value_t::null:
        null();
        return true;
      case Json::value_t::object:
        if (!item.empty()) return false;
        out_->append(std::string_view("{}"));
        return true;
      default:
        return false;
    }
  }
  // Floats, lists, objects with members, and what JSON has no text for.
  void nested(const Json& item, std::size_t level);
  [[gnu::always_inline]] void string(std::string_view text) {
    if (format_.spelling == JsonSpelling::LIBRARY) [[likely]] {
      json_text::append_library_string(*out_, text);
    } else {
      json_text::append_python_string(*out_, text, format_.ensure_ascii);
    }
  }
  void number(double item);
  void boolean(bool item) {
    out_->append(item ? std::string_view("true") : std::string_view("false"));
  }
  void null() { out_->append(std::string_view("null")); }
  void flush_if_full() {
    if (sink_ != nullptr && out_->size() >= json_text::PIECE_SIZE) [[unlikely]] {
      hand_to_sink();
    }
  }
  void hand_to_sink();

  // The line break and blanks before text at `level`; none on one line.
  std::string line(std::size_t level) const;
  // A text quoted as this writer quotes it.
  std::string quoted(std::string_view text) const;
  std::string_view colon() const;
  std::string_view blank_after_comma() const;
  const LevelPieces& level_pieces(std::size_t level);

  // A long list is formatted in parts of this many records when several threads write it.
  static constexpr std::size_t CHUNK_RECORDS = 1024;

  JsonFormat format_;
  const json_text::Sink* sink_ = nullptr;
  unsigned threads_ = 1;
  std::unique_ptr<json_text::TextBuffer> own_buffer_;
  json_text::TextBuffer* out_;
  std::vector<std::unique_ptr<LevelPieces>> levels_;
  std::unique_ptr<ListPieces> own_pieces_;  // a chunk writer's pieces of its list
  std::size_t streamed_items_ = 0;
};

namespace detail {

template <class T>
Json json_of(const T& item) {
  if constexpr (std::same_as<T, Json>) {
    return item;
  } else if constexpr (std::same_as<T, timeutil::TimePoint>) {
    return timeutil::isoformat(item);
  } else if constexpr (JsonCustom<T>) {
    return json_of(JsonValue<T>::of(item));
  } else if constexpr (JsonNullable<T>) {
    return item.has_value() ? json_of(*item) : Json(nullptr);
  } else if constexpr (JsonRecord<T>) {
    return json_value(item);
  } else if constexpr (JsonList<T>) {
    Json out = Json::array();
    for (std::size_t i = 0; i < item.size(); ++i) out.push_back(json_of(item[i]));
    return out;
  } else {
    return Json(item);
  }
}

}  // namespace detail

template <JsonRecord Record>
Json json_value(const Record& record) {
  Json out = Json::object();
  std::apply(
      [&](const auto&... field) {
        ((out[std::string(field.key)] = detail::json_of(field.get(record))), ...);
      },
      JsonFields<Record>::fields);
  return out;
}

}  // namespace ostrel
