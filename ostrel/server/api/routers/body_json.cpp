/*
 * Decodes a request body in one pass over the parser's events, applying the bounds as it goes. A
 * stack of frames follows the open containers, and each value is written straight into its place
 * in the parent. Passing the nesting bound stops the parse, while too many members only stop the
 * building, so the remaining text is still checked. At the end the findings are reconciled and the
 * value is emptied if the body is refused.
 */
#include "ostrel/server/api/routers/body_json.hpp"

#include <memory>
#include <vector>

#include "ostrel/util/json_members.hpp"

namespace ostrel::server::api::routers {
namespace {

// Builds the value from the parser's events. Once an object passes its members the value is no
// longer built: the rest of the text is only counted and checked.
class BodyReader : public nlohmann::json_sax<Json> {
 public:
  BodyReader(const BodyBounds& bounds, BodyJson& out) : bounds_(bounds), out_(out) {}

  bool null() override { return scalar(nullptr); }
  bool boolean(bool value) override { return scalar(value); }
  bool number_integer(number_integer_t value) override { return scalar(value); }
  bool number_unsigned(number_unsigned_t value) override { return scalar(value); }
  bool number_float(number_float_t value, const string_t&) override { return scalar(value); }
  bool string(string_t& value) override {
    if (bounds_.max_text && value.size() > *bounds_.max_text) note_long_text(holder());
    return scalar(std::move(value));
  }
  bool binary(binary_t&) override { return scalar(nullptr); }
  bool start_object(std::size_t) override { return open(Json::object()); }
  bool start_array(std::size_t) override { return open(Json::array()); }
  bool key(string_t& name) override {
    Frame& frame = frames_.back();
    ++frame.count;
    if (bounds_.max_text && name.size() > *bounds_.max_text) note_long_text("a key");
    // Repeated keys count too, and only the first object past the bound is recorded. With
    // max_members 4, the fifth key trips it.
    if (frame.count > bounds_.max_members && !out_.oversized) {
      out_.oversized = OversizedObject{.location = location_of_top()};
      oversized_depth_ = frames_.size();
    }
    // Copied before the move below empties name; holder() and location_of_top() read it later.
    frame.key = name;
    frame.slot =
        frame.members && !out_.oversized ? &frame.members->member(std::move(name)) : nullptr;
    return true;
  }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    out_.invalid = true;
    return false;
  }

 private:
  struct Frame {
    bool object;
    Json* value;  // null once nothing is built
    std::size_t count = 0;
    std::unique_ptr<ObjectMembers> members{};  // objects that are built
    std::string key{};                         // objects: the current member's key
    Json* slot = nullptr;                      // objects: where its value goes
  };

  // Where the next value goes, or null when nothing is built.
  Json* place() {
    if (frames_.empty()) return &out_.value;
    Frame& frame = frames_.back();
    if (frame.object) return frame.slot;
    // Counted even when nothing is built, since locations and the oversized total depend on it.
    ++frame.count;
    if (frame.value == nullptr || out_.oversized) return nullptr;
    // Growing the array may move its elements, but no pointer into them is in use then: a child's
    // frame is popped before its parent gets the next value.
    frame.value->push_back(nullptr);
    return &frame.value->back();
  }
  template <class Value>
  bool scalar(Value&& value) {
    if (Json* target = place()) *target = std::forward<Value>(value);
    return true;
  }
  bool open(Json empty) {
    // With max_nesting 3, the fourth opening bracket finds three frames and ends the parse.
    if (frames_.size() >= bounds_.max_nesting) {
      out_.too_deep = true;
      return false;
    }
    const bool object = empty.is_object();
    Json* target = place();
    if (target != nullptr) *target = std::move(empty);
    Frame frame{.object = object, .value = target};
    if (object && target != nullptr) frame.members = std::make_unique<ObjectMembers>(*target);
    frames_.push_back(std::move(frame));
    return true;
  }
  bool close() {
    // A closing container still has its frame here, so the size is at least 1 and a depth of 0 can
    // stand for "none".
    if (frames_.size() == oversized_depth_) {
      out_.oversized->members = frames_.back().count;
      oversized_depth_ = 0;
    }
    frames_.pop_back();
    return true;
  }
  // The place of the innermost open value, from the top.
  FieldLocation location_of_top() const {
    FieldLocation out;
    // Leaves out the top frame, whose key lies inside the object being located. For {"a": [0,
    // {...}]} the frames give "a", then count 2 less 1, so the place is "a", 1.
    for (std::size_t i = 0; i + 1 < frames_.size(); ++i) {
      const Frame& frame = frames_[i];
      if (frame.object) {
        out.emplace_back(frame.key);
      } else {
        out.emplace_back(frame.count - 1);
      }
    }
    return out;
  }
  std::string holder() const {
    for (auto it = frames_.rbegin(); it != frames_.rend(); ++it) {
      if (it->object) return it->key;
    }
    return "body";
  }
  void note_long_text(std::string holder) {
    if (!out_.long_text_holder) out_.long_text_holder = std::move(holder);
  }

  const BodyBounds& bounds_;
  BodyJson& out_;
  std::vector<Frame> frames_;
  std::size_t oversized_depth_ = 0;
};

}  // namespace

BodyJson decode_body_json(std::string_view text, const BodyBounds& bounds) {
  BodyJson out;
  BodyReader reader(bounds, out);
  const bool parsed = Json::sax_parse(text, &reader, nlohmann::detail::input_format_t::json, true);
  // The parse also fails when open() refuses the depth, which says nothing about the text being
  // valid JSON.
  if (!parsed && !out.too_deep) out.invalid = true;
  // Nesting goes first: a wide object met before it is not the fault.
  if (out.too_deep) out.oversized.reset();
  if (out.too_deep || out.oversized || out.invalid) out.value = Json();
  return out;
}

}  // namespace ostrel::server::api::routers
