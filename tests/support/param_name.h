// Names each case of a parameterised test after its `name` member. Header only; no state.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace kelvo::testing {

struct ByName {
  template <class Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
    return info.param.name;
  }
};

}  // namespace kelvo::testing
