// ostrel-server: the HTTP server of the lineage analysis, the catalog and the web front end.
#include "ostrel/server/program/server_program.hpp"

int main() { return ostrel::server::program::main(); }
