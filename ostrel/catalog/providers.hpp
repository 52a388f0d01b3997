#pragma once
// The metadata providers, the DDL extractor and the dialect hierarchy, in one include:
// MetadataProvider, RegistryMetadataProvider, MergedMetadataProvider, CachedMetadataProvider,
// DatabaseMetadataProvider, DdlExtractor, JsonFileMetadataProvider, DialectHierarchyDef,
// DIALECT_HIERARCHY, get_hierarchy, CaseFolding.
#include "ostrel/catalog/providers/base.hpp"
#include "ostrel/catalog/providers/cached_provider.hpp"
#include "ostrel/catalog/providers/db_provider.hpp"
#include "ostrel/catalog/providers/ddl_extractor.hpp"
#include "ostrel/catalog/providers/hierarchy.hpp"
#include "ostrel/catalog/providers/json_provider.hpp"
#include "ostrel/catalog/providers/merged_provider.hpp"
#include "ostrel/catalog/providers/registry_provider.hpp"
#include "ostrel/lineage/models/enums.hpp"

namespace ostrel::catalog::providers {

using lineage::CaseFolding;

}  // namespace ostrel::catalog::providers
