#pragma once
// The shared pre-processing package of the style parsers, in one include: the call graph, the
// pass context, the text utilities, the variable context and the statement splitter.
#include "ostrel/lineage/parser/_shared/cross_proc.hpp"
#include "ostrel/lineage/parser/_shared/preprocess_context.hpp"
#include "ostrel/lineage/parser/_shared/split_statements.hpp"
#include "ostrel/lineage/parser/_shared/text_utils.hpp"
#include "ostrel/lineage/parser/_shared/variable_context.hpp"
