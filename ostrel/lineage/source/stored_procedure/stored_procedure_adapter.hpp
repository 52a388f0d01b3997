#pragma once
// The source adapter for one stored procedure, function, package or trigger text: its data
// statements as classified SQL blocks (static, under control flow, dynamic), cursor loops and
// OPEN ... FOR cursors as cursor blocks, literal variables folded in. Texts are only read.
#include "ostrel/lineage/source/base/registry.hpp"

namespace ostrel::lineage::source::stored_procedure {

class StoredProcedureAdapter : public SourceAdapter {
 public:
  std::string name() const override { return "stored_procedure"; }
  std::vector<std::string> aliases() const override {
    return {"stored_procedure", "sp", "proc", "procedure", "plsql", "tsql_proc"};
  }
  std::vector<std::string> supported_extensions() const override {
    return {".sql", ".prc", ".pks", ".pkb", ".proc", ".fnc", ".trg"};
  }
  SourceResult parse(const SourceInput& source) const override;
};

}  // namespace ostrel::lineage::source::stored_procedure
