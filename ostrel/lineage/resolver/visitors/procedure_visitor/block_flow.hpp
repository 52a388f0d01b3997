#pragma once
// Where a statement of a parsed routine body runs: the branches, loops and handlers the one block
// walk passed on its way to it, innermost last. Each language gives its own lineage of them: the
// walk knows them, no parser hands them over.
#include <span>
#include <string>
#include <vector>

namespace sqlkit {
class Expr;
}  // namespace sqlkit

namespace ostrel::lineage::resolver {

struct FlowFrame {
  enum class Kind { Branch, Loop, Handler };
  Kind kind = Kind::Branch;
  // The IF or WHILE condition, or what a handler catches; null where there is none.
  const sqlkit::Expr* condition = nullptr;
  // The outcome of its condition a branch runs on: "TRUE" for THEN, "FALSE" for ELSE.
  std::string result{};
};

class BlockFlow {
 public:
  // A frame entered, left when this goes.
  class Entered {
   public:
    explicit Entered(BlockFlow& flow) : flow_(flow) {}
    ~Entered() { flow_.frames_.pop_back(); }
    Entered(const Entered&) = delete;
    Entered& operator=(const Entered&) = delete;

   private:
    BlockFlow& flow_;
  };
  // The frames of an outer walk, set aside while a routine defined inside it is walked.
  class SetAside {
   public:
    explicit SetAside(BlockFlow& flow) : flow_(flow), outer_(std::move(flow.frames_)) {
      flow_.frames_.clear();
    }
    ~SetAside() { flow_.frames_ = std::move(outer_); }
    SetAside(const SetAside&) = delete;
    SetAside& operator=(const SetAside&) = delete;

   private:
    BlockFlow& flow_;
    std::vector<FlowFrame> outer_;
  };

  [[nodiscard]] Entered enter(FlowFrame frame) {
    frames_.push_back(std::move(frame));
    return Entered(*this);
  }

  std::span<const FlowFrame> frames() const { return frames_; }
  // Whether the statement runs only when a branch is taken, a loop goes round or a handler
  // catches.
  bool conditional() const { return !frames_.empty(); }
  // The innermost branch or handler around the statement, or null.
  const FlowFrame* innermost_branch() const {
    for (auto frame = frames_.rbegin(); frame != frames_.rend(); ++frame) {
      if (frame->kind != FlowFrame::Kind::Loop) return &*frame;
    }
    return nullptr;
  }

 private:
  std::vector<FlowFrame> frames_;
};

}  // namespace ostrel::lineage::resolver
