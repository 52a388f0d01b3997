#pragma once
// Replies as the caller may read them: after a route answered a signed-in caller in JSON, the
// asset read rule takes out of its lists the entries that name an asset hidden from the caller;
// a reply that is itself about one becomes what the route answers for a missing asset (its
// `answer_as_missing`), else the refusal the asset route gives.
#include <httplib.h>

#include "ostrel/server/api/routing/router.hpp"

namespace ostrel::server::api::main {

void hide_unreadable_assets(const httplib::Request& req, httplib::Response& res,
                            const routing::Handler& answer_as_missing);

}  // namespace ostrel::server::api::main
