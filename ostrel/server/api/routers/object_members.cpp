/*
 * Walks JSON text as parser events, without building the document, to find an object with more
 * members than the limit. Opening and closing containers push and pop frames; keys count the
 * members of objects, values the elements of lists. When a key crosses the limit, the open frames
 * give the path, and the scan runs on until that same object closes, so that its full count is
 * known.
 */
#include "ostrel/server/api/routers/object_members.hpp"

#include <string>
#include <vector>

#include "ostrel/util/json.hpp"

namespace ostrel::server::api::routers {
namespace {

// Reads the text as events, keeping for each open object or list where the next value goes.
class MemberCounter : public nlohmann::json_sax<Json> {
 public:
  explicit MemberCounter(std::size_t limit) : limit_(limit) {}

  bool null() override { return value(); }
  bool boolean(bool) override { return value(); }
  bool number_integer(number_integer_t) override { return value(); }
  bool number_unsigned(number_unsigned_t) override { return value(); }
  bool number_float(number_float_t, const string_t&) override { return value(); }
  bool string(string_t&) override { return value(); }
  bool binary(binary_t&) override { return value(); }
  bool start_object(std::size_t) override { return open(true); }
  bool start_array(std::size_t) override { return open(false); }
  bool key(string_t& name) override {
    Frame& frame = frames_.back();
    frame.key = name;
    // Repeated names count each time they occur. With a limit of 2, the third key records the
    // depth here; once something is found, later keys only add to their own counts.
    if (++frame.members > limit_ && !found_) found_at_ = frames_.size();
    if (found_at_ == frames_.size() && !found_) found_ = OversizedObject{.location = location()};
    return true;
  }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

  std::optional<OversizedObject> take() {
    // The path was taken while the crossing key was current, so its last step is that key; without
    // it the path names the object: "a", 1, "k" becomes "a", 1. For the top object it becomes
    // empty.
    if (found_) found_->location.pop_back();
    return std::move(found_);
  }

 private:
  struct Frame {
    bool object;
    std::size_t members = 0;
    std::string key{};
  };

  bool value() {
    if (!frames_.empty() && !frames_.back().object) ++frames_.back().members;
    return true;
  }
  bool open(bool object) {
    value();
    frames_.push_back({.object = object});
    return true;
  }
  // Ends the scan once the oversized object is counted to its end.
  bool close() {
    if (found_ && found_at_ == frames_.size()) {
      found_->members = frames_.back().members;
      return false;
    }
    frames_.pop_back();
    return true;
  }
  FieldLocation location() const {
    FieldLocation out;
    for (const Frame& frame : frames_) {
      if (frame.object) {
        out.emplace_back(frame.key);
      } else {
        // A list counts an element before the element's own frame opens, so the count is at least
        // 1 here and one ahead of the index.
        out.emplace_back(frame.members - 1);
      }
    }
    return out;
  }

  std::size_t limit_;
  std::vector<Frame> frames_;
  std::size_t found_at_ = 0;
  std::optional<OversizedObject> found_;
};

}  // namespace

std::optional<OversizedObject> first_object_over(std::string_view text, std::size_t limit) {
  // An object of more members than that needs at least five bytes for each ("":0,).
  if (text.size() < limit * 5) return std::nullopt;
  MemberCounter counter(limit);
  Json::sax_parse(text, &counter, nlohmann::detail::input_format_t::json, false);
  return counter.take();
}

}  // namespace ostrel::server::api::routers
