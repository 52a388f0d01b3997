#pragma once
// Adapters for sources that are not plain SQL: the records they hand back, the adapter contract
// and registry, and the readers of stored-procedure bodies.
#include "ostrel/lineage/source/base/records.hpp"
#include "ostrel/lineage/source/base/registry.hpp"
#include "ostrel/lineage/source/stored_procedure/cursor_loop.hpp"
#include "ostrel/lineage/source/stored_procedure/open_for.hpp"
#include "ostrel/lineage/source/stored_procedure/procedure_text.hpp"
#include "ostrel/lineage/source/stored_procedure/scanners/block_scanners.hpp"
#include "ostrel/lineage/source/stored_procedure/scanners/fold_concat.hpp"
#include "ostrel/lineage/source/stored_procedure/scanners/statement_splitter.hpp"
#include "ostrel/lineage/source/stored_procedure/scanners/variable_context.hpp"
#include "ostrel/lineage/source/stored_procedure/stored_procedure_adapter.hpp"
