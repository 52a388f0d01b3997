#pragma once
// The application's start-up and shutdown hooks. The server runs `start` before it binds its
// socket and `stop` on every way out once `start` has run; hooks stop in reverse order.
#include <functional>
#include <string>
#include <vector>

namespace ostrel::server::api::main {

struct LifespanHook {
  std::string name;
  std::function<void()> start;
  std::function<void()> stop{};  // may be empty
};

class Lifespan {
 public:
  void add(LifespanHook hook) { hooks_.push_back(std::move(hook)); }
  // Runs each start hook in order; when one throws, the hooks already started are stopped and
  // the error leaves.
  void start();
  // Stops the started hooks, the last first; runs once, later calls do nothing.
  void stop();

 private:
  std::vector<LifespanHook> hooks_;
  std::size_t started_ = 0;
};

// The hooks of the server: the data directory taken (refused when another server has it), the
// user store made (with its first administrator), the signing
// secret and the quality scheduler started; on the way out the scheduler stops and is joined.
void add_server_hooks(Lifespan& lifespan);

}  // namespace ostrel::server::api::main
