#pragma once
// A store file that another process holds open (its lock is taken): nothing is wrong with the
// request, it may be tried again once that process lets go.
#include "ostrel/util/errors.hpp"

namespace ostrel {

class StoreHeldElsewhere : public Error {
 public:
  using Error::Error;
};

}  // namespace ostrel
