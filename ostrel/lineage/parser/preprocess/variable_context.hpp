#pragma once
// The variable context as the shared pre-processing package offers it: the stored-procedure
// one, folding only concatenations of quoted parts.
#include "ostrel/lineage/parser/scanning/variable_context.hpp"

namespace ostrel::lineage::parser::preprocess {

class VariableContext : public scanning::VariableContext {
 public:
  VariableContext() : scanning::VariableContext(scanning::ConcatFolding::QUOTED_PARTS_ONLY) {}
};

}  // namespace ostrel::lineage::parser::preprocess
