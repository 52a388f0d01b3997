#pragma once
// The shared pre-processing package of the style parsers, in one include: the call graph, the
// pass context, the text utilities and the variable context.
#include "ostrel/lineage/parser/preprocess/cross_proc.hpp"
#include "ostrel/lineage/parser/preprocess/preprocess_context.hpp"
#include "ostrel/lineage/parser/preprocess/text_utils.hpp"
#include "ostrel/lineage/parser/preprocess/variable_context.hpp"
