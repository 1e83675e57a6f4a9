// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// What the exact library's tests share: a fixture that sets the process-wide
// decimal mark for a case and checks that it is back to '.' afterwards.
#pragma once

#include <gtest/gtest.h>

#include "table/table.h"

template <class Case>
class WithDecimalMark : public ::testing::TestWithParam<Case> {
 protected:
  void SetMark(char mark) { SetDecimalMark(mark); }
  void TearDown() override {
    SetDecimalMark('.');
    EXPECT_EQ(DecimalMark(), '.');
  }
};

// Names a parameterised case after its `name` field.
struct CaseName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return info.param.name;
  }
};
