#pragma once
// The variable context as the shared pre-processing package offers it: the stored-procedure
// one, folding only concatenations of quoted parts.
#include "ostrel/lineage/source/stored_procedure/scanners/variable_context.hpp"

namespace ostrel::lineage::parser::preprocess {

class VariableContext : public source::stored_procedure::VariableContext {
 public:
  VariableContext()
      : source::stored_procedure::VariableContext(
            source::stored_procedure::ConcatFolding::QUOTED_PARTS_ONLY) {}
};

}  // namespace ostrel::lineage::parser::preprocess
