#pragma once
// The shared pre-processing package of the style parsers, in one include: the call graph, the
// pass context, the text utilities, the variable context and the statement splitter.
#include "ostrel/lineage/parser/preprocess/cross_proc.hpp"
#include "ostrel/lineage/parser/preprocess/preprocess_context.hpp"
#include "ostrel/lineage/parser/preprocess/split_statements.hpp"
#include "ostrel/lineage/parser/preprocess/text_utils.hpp"
#include "ostrel/lineage/parser/preprocess/variable_context.hpp"
