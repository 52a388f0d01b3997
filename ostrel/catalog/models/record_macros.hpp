#pragma once
// The members every catalog record declares; their bodies come from its field table.
#include "ostrel/catalog/models/record_fields.hpp"

#define OSTREL_CATALOG_RECORD(Name)                                   \
  static const ::ostrel::catalog::detail::FieldTable<Name>& fields(); \
  static Name from_json(const ::ostrel::Json& input);                 \
  ::ostrel::Json to_json() const

#define OSTREL_CATALOG_RECORD_IO(Name)                                           \
  Name Name::from_json(const ::ostrel::Json& input) {                            \
    return ::ostrel::catalog::detail::read_record<Name>(#Name, fields(), input); \
  }                                                                              \
  ::ostrel::Json Name::to_json() const {                                         \
    return ::ostrel::catalog::detail::dump_record<Name>(fields(), *this);        \
  }

// A typed asset also names its class, so a holder of a DataAsset pointer can ask for it.
#define OSTREL_CATALOG_ASSET(Name, Tag)                                                      \
  static constexpr ::ostrel::catalog::AssetClass CLASS = ::ostrel::catalog::AssetClass::Tag; \
  ::ostrel::catalog::AssetClass asset_class() const override { return CLASS; }               \
  static const ::ostrel::catalog::detail::FieldTable<Name>& fields();                        \
  static Name from_json(const ::ostrel::Json& input);                                        \
  ::ostrel::Json to_json() const override
