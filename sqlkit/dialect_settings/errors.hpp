#pragma once
// The dialect layer raises ValueError for an unknown dialect or setting, or a malformed setting
// value; it is declared with the other errors.
#include "sqlkit/tokens/errors.hpp"
