// ostrel-server: the HTTP server of the lineage analysis, the catalog and the web front end.
#include "ostrel/server/program/server_program.hpp"

int main(int argc, char** argv) { return ostrel::server::program::main(argc, argv); }
