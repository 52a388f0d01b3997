#pragma once
// The metadata providers, the DDL extractor and the dialect hierarchy, in one include: the
// engine's own in ostrel::lineage::metadata (MetadataProvider, RegistryMetadataProvider,
// MergedMetadataProvider, DdlExtractor, DialectHierarchyDef, DIALECT_HIERARCHY, get_hierarchy)
// and the catalog's (CachedMetadataProvider, DatabaseMetadataProvider, JsonFileMetadataProvider),
// with CaseFolding.
#include "ostrel/catalog/providers/cached_provider.hpp"
#include "ostrel/catalog/providers/db_provider.hpp"
#include "ostrel/catalog/providers/json_provider.hpp"
#include "ostrel/lineage/metadata/base.hpp"
#include "ostrel/lineage/metadata/ddl_extractor.hpp"
#include "ostrel/lineage/metadata/hierarchy.hpp"
#include "ostrel/lineage/metadata/merged_provider.hpp"
#include "ostrel/lineage/metadata/registry_provider.hpp"
#include "ostrel/lineage/models/enums.hpp"

namespace ostrel::catalog::providers {

using lineage::CaseFolding;

}  // namespace ostrel::catalog::providers
