#pragma once
// Members added to an object while it is built, each in constant time. The ordered JSON object
// looks every new key up among all earlier ones, so an object of n members costs n squared; the
// index here makes it n. A repeated key keeps its first place and takes the last value, as a
// dict does.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>

#include "ostrel/util/json.hpp"

namespace ostrel {

class ObjectMembers {
 public:
  // `object` must be an object and must outlive this; only this adds to it meanwhile.
  explicit ObjectMembers(Json& object);
  ObjectMembers(ObjectMembers&&) = delete;

  // The value of `key`, null when new; the reference holds until the next call.
  Json& member(std::string key);

 private:
  using Members = Json::object_t;
  // Read by place: the object's own [] takes a key.
  using Container = Members::Container;
  struct KeyHash {
    const Container* members;
    std::size_t operator()(std::size_t at) const {
      return std::hash<std::string_view>{}((*members)[at].first);
    }
  };
  struct KeyEqual {
    const Container* members;
    bool operator()(std::size_t left, std::size_t right) const {
      return (*members)[left].first == (*members)[right].first;
    }
  };
  // Small objects are searched; the index is built once an object passes this.
  static constexpr std::size_t INDEX_FROM = 16;

  Container& members_;
  std::unordered_set<std::size_t, KeyHash, KeyEqual> index_;
};

}  // namespace ostrel
