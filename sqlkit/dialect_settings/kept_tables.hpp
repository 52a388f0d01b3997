#pragma once
// The class tables of a parser or generator class, made by its `build_tables` on first use and
// kept for the process: freeing them at exit is wasted work.

namespace sqlkit {

template <class Tables, void (*Build)(Tables&)>
const Tables& kept_tables() {
  static const Tables& tables = *new Tables([] {
    Tables t;
    Build(t);
    return t;
  }());
  return tables;
}

}  // namespace sqlkit
