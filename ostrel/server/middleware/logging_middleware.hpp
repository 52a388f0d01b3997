#pragma once
// A request-logging layer to wrap around any handler chain: DEBUG "--> %s %s from %s" on
// arrival (client address or "-"), then "<-- %s %s -> %d (%.1fms)" at INFO, or WARNING from
// status 400; an exception is logged at ERROR as "%s %s -> 500 (%.1fms) ERROR: %s" and passed on
// unchanged. The application logs through its own `log_requests`; nothing installs this one.
#include <httplib.h>

#include <memory>

#include <spdlog/logger.h>

#include "ostrel/server/api/routing/router.hpp"

namespace ostrel::server::middleware {

class LoggingMiddleware {
 public:
  explicit LoggingMiddleware(api::routing::Handler app) : app_(std::move(app)) {}

  void dispatch(const httplib::Request& req, httplib::Response& res,
                const api::routing::Handler& call_next) const;
  void operator()(const httplib::Request& req, httplib::Response& res) const {
    dispatch(req, res, app_);
  }

 private:
  api::routing::Handler app_;
};

}  // namespace ostrel::server::middleware
