/*
 * Declares one handler per data-source route, each reading the request and filling in the response
 * it is given. Synchronising and uploading also take the route options, which carry the workflow
 * runner and the upload limit. Uploading alone receives a content reader, because it consumes the
 * body chunk by chunk instead of finding it in the request.
 */
#pragma once
// The handlers of the data-source routes, added by router.
#include <httplib.h>

#include "ostrel/server/api/routers/datasources/datasources.hpp"

namespace ostrel::server::api::routers::datasources {

void list_datasources(const httplib::Request& req, httplib::Response& res);
void get_datasource(const httplib::Request& req, httplib::Response& res);
void create_datasource(const httplib::Request& req, httplib::Response& res);
void update_datasource(const httplib::Request& req, httplib::Response& res);
void delete_datasource(const httplib::Request& req, httplib::Response& res);
void test_connection(const httplib::Request& req, httplib::Response& res);
void test_datasource_connection(const httplib::Request& req, httplib::Response& res);
void sync_datasource(const httplib::Request& req, httplib::Response& res,
                     const DataSourceRouteOptions& options);
void upload_database_file(const httplib::Request& req, httplib::Response& res,
                          const httplib::ContentReader& content,
                          const DataSourceRouteOptions& options);

}  // namespace ostrel::server::api::routers::datasources
