/*
 * Holds the untemplated half of the writer: where the text goes, and the fixed pieces it is put
 * together from. Text gathers in the buffer behind out_, which is emptied into the sink when full
 * and by finish, or kept whole without a sink. Brackets, separators and quoted keys depend only on
 * format, level and keys, so they are built ahead and reused. JSON values that scalar declines go
 * to nested, which calls itself one level deeper for the elements inside.
 */
#include "ostrel/util/json_writer.hpp"

#include "ostrel/util/errors.hpp"

namespace ostrel {
namespace {

using json_text::FixedText;
using json_text::TextBuffer;
using namespace std::string_view_literals;

// Room for a piece and the record that fills it past its size.
constexpr std::size_t PIECE_BUFFER = json_text::PIECE_SIZE + json_text::PIECE_SIZE / 4;

}  // namespace

JsonWriter::JsonWriter(const JsonWriterOptions& options)
    : format_(options.format),
      sink_(options.sink),
      threads_(options.threads),
      own_buffer_(
          std::make_unique<TextBuffer>(sink_ != nullptr ? PIECE_BUFFER : options.expected_size)),
      out_(own_buffer_.get()) {}

// Borrows the caller's buffer, which must outlive its use here. With no sink set, flush_if_full
// does nothing and the chunk stays whole in that buffer.
JsonWriter::JsonWriter(const JsonFormat& format, TextBuffer& out) : format_(format), out_(&out) {}

JsonWriter::~JsonWriter() = default;

void JsonWriter::finish() {
  if (sink_ == nullptr || out_->size() == 0) return;
  (*sink_)(out_->text());
  out_->clear();
}

void JsonWriter::close_list() {
  // The opening bracket is written by the first item, so after no items nothing is open and both
  // brackets are due.
  if (streamed_items_ == 0) return out_->append("[]"sv);
  out_->append(level_pieces(0).close_list);
}

void JsonWriter::hand_to_sink() {
  (*sink_)(out_->text());
  out_->clear();
}

// With an indent of 2, level 2 gives a line break and four blanks; an indent of 0 gives the bare
// line break.
std::string JsonWriter::line(std::size_t level) const {
  if (format_.indent < 0) return "";
  return '\n' + std::string(level * static_cast<std::size_t>(format_.indent), ' ');
}

std::string JsonWriter::quoted(std::string_view text) const {
  // Room for the text and its two quotes; escapes may need more, and the buffer then grows.
  TextBuffer out(text.size() + 2);
  if (format_.spelling == JsonSpelling::LIBRARY) {
    json_text::append_library_string(out, text);
  } else {
    json_text::append_python_string(out, text, format_.ensure_ascii);
  }
  return std::string(out.text());
}

std::string_view JsonWriter::colon() const {
  return format_.indent < 0 && format_.spelling == JsonSpelling::LIBRARY ? ":"sv : ": "sv;
}

std::string_view JsonWriter::blank_after_comma() const {
  return format_.indent < 0 && format_.spelling == JsonSpelling::PYTHON ? " "sv : ""sv;
}

// Built on first use. Each level sits behind its own pointer because nested keeps a reference to
// its pieces while deeper calls resize levels_.
const JsonWriter::LevelPieces& JsonWriter::level_pieces(std::size_t level) {
  if (levels_.size() <= level) levels_.resize(level + 1);
  if (!levels_[level]) {
    const std::string inner = line(level + 1);
    levels_[level] = std::make_unique<LevelPieces>(LevelPieces{
        .open_object = FixedText('{' + inner),
        .open_list = FixedText('[' + inner),
        .separator = FixedText(',' + std::string(blank_after_comma()) + inner),
        .close_object = FixedText(line(level) + '}'),
        .close_list = FixedText(line(level) + ']'),
        .colon = FixedText(std::string(colon())),
    });
  }
  return *levels_[level];
}

JsonWriter::RecordPieces::RecordPieces(const JsonWriter& writer, std::size_t level,
                                       std::span<const std::string_view> keys)
    : writer_(writer), level_(level), end_(writer.line(level) + '}'), lists_(keys.size()) {
  names_.reserve(keys.size());
  nulls_.reserve(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // The first name carries the opening brace and the later ones the comma, so record needs no
    // test for the first member. For keys x and y in Python spelling on one line the names are
    // {"x": and , "y": with a blank after each colon.
    const std::string name = (i == 0 ? "{" : ',' + std::string(writer.blank_after_comma())) +
                             writer.line(level + 1) + writer.quoted(keys[i]) +
                             std::string(writer.colon());
    names_.emplace_back(name);
    nulls_.emplace_back(name + "null");
  }
}

JsonWriter::RecordPieces::~RecordPieces() = default;

JsonWriter::ListPieces::ListPieces(const JsonWriter& writer, std::size_t level,
                                   std::span<const std::string_view> keys)
    : level_(level),
      keys_(keys),
      open_('[' + writer.line(level + 1)),
      separator_(',' + std::string(writer.blank_after_comma()) + writer.line(level + 1)),
      close_(writer.line(level) + ']'),
      records_(writer, level + 1, keys) {}

void JsonWriter::number(double item) {
  if (format_.spelling == JsonSpelling::LIBRARY) {
    json_text::append_library_float(*out_, item);
  } else {
    json_text::append_python_float(*out_, item);
  }
}

// Expects an item that scalar has declined. Empty objects are written there, so the object case
// can open its brace at once, while empty lists still need their own test here.
void JsonWriter::nested(const Json& item, std::size_t level) {
  switch (item.type()) {
    case Json::value_t::number_float:
      return number(item.get<double>());
    case Json::value_t::array: {
      if (item.empty()) return out_->append("[]"sv);
      const LevelPieces& pieces = level_pieces(level);
      out_->append(pieces.open_list);
      bool first = true;
      for (const Json& element : item) {
        if (!first) out_->append(pieces.separator);
        first = false;
        if (!scalar(element)) nested(element, level + 1);
      }
      return out_->append(pieces.close_list);
    }
    case Json::value_t::object: {
      const LevelPieces& pieces = level_pieces(level);
      out_->append(pieces.open_object);
      bool first = true;
      for (const auto& [key, element] : item.get_ref<const Json::object_t&>()) {
        if (!first) out_->append(pieces.separator);
        first = false;
        string(key);
        out_->append(pieces.colon);
        if (!scalar(element)) nested(element, level + 1);
      }
      return out_->append(pieces.close_object);
    }
    default:
      break;
  }
  if (format_.spelling == JsonSpelling::PYTHON) {
    throw WrongType(std::string("Object of type ") + item.type_name() +
                    " is not JSON serializable");
  }
  // Binary and discarded values as the library lays them out, indented to this level.
  const std::string dumped = item.dump(format_.indent, ' ', false, Json::error_handler_t::replace);
  // The dump indents as if it stood at level 0, so each of its line breaks is replaced by one that
  // also carries this level's blanks.
  const std::string pad = line(level);
  for (const char c : dumped) {
    if (c == '\n') {
      out_->append(pad);
    } else {
      out_->append(c);
    }
  }
}

}  // namespace ostrel
