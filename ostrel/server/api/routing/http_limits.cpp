#include "ostrel/server/api/routing/http_limits.hpp"

#include <sys/socket.h>

#include <algorithm>
#include <thread>

namespace ostrel::server::api::routing {

std::size_t worker_thread_count() {
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  return std::max<std::size_t>(8, cores);
}

ApiHttpServer::ApiHttpServer() {
  new_task_queue = [] { return new httplib::ThreadPool(worker_thread_count()); };
  set_keep_alive_max_count(KEEP_ALIVE_MAX_COUNT);
  set_keep_alive_timeout(KEEP_ALIVE_TIMEOUT_SECONDS);
  set_payload_max_length(DEFAULT_MAX_BODY_BYTES);
  // The library's default adds SO_REUSEPORT, with which a second server binds a port that is
  // already served and shares its connections instead of failing.
  set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
}

bool ApiHttpServer::bind(const std::string& host, int port) {
  if (!bind_to_port(host, port)) return false;
  // Linux takes a second listen() on a listening socket as a new backlog.
  ::listen(svr_sock_, LISTEN_BACKLOG);
  return true;
}

int ApiHttpServer::bind_any(const std::string& host) {
  const int port = bind_to_any_port(host);
  if (port > 0) ::listen(svr_sock_, LISTEN_BACKLOG);
  return port;
}

}  // namespace ostrel::server::api::routing
