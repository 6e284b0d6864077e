/*
 * Checks that result codes turn into their names, with codes from 24 upwards sharing the last
 * name, and that a failure text joins the action and that name.
 */
#include <gtest/gtest.h>

#include "device/HwapiResultText.h"

namespace {

struct TextCase {
  HWAPI_Result code;
  const char* text;
};

class HwapiResultTextTest : public ::testing::TestWithParam<TextCase> {};

// Runs once for each TextCase listed below, so a new code needs just another entry there.
TEST_P(HwapiResultTextTest, NamesTheCode) {
  EXPECT_EQ(KPN::Touch::GetHwapiResultText(GetParam().code), GetParam().text);
}

// The table's ends and everything past it.
INSTANTIATE_TEST_SUITE_P(TableEnds, HwapiResultTextTest,
                         ::testing::Values(TextCase{0, "HWAPI_Success"}, TextCase{1, "HWAPI_Failure"},
                                           TextCase{23, "HWAPI_TupleNotFound"}, TextCase{24, "HWAPI_LastResultCode"},
                                           TextCase{25, "HWAPI_LastResultCode"},
                                           TextCase{0xFFFFFFFFu, "HWAPI_LastResultCode"}));

TEST(HwapiFailureText, AppendsTheResultNameAfterDueTo) {
  EXPECT_EQ(KPN::Touch::FailureText("lock touchscreen", 1),
            "Touchscreen: Failed to lock touchscreen due to HWAPI_Failure");
}

}  // namespace
