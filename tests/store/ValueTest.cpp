#include <gtest/gtest.h>

#include "store/Value.h"

namespace {

// Points and scores are singles: at most 7 significant digits, whole values
// without a point.
TEST(FormatSingle, WritesAtMostSevenSignificantDigits) {
    struct Case { float value; const char* text; } cases[] = {
        {85.5f, "85.5"}, {100.f, "100"}, {36.f, "36"}, {0.f, "0"}, {0.1f, "0.1"},
        {1.1f + 1.1f + 1.1f, "3.3"}, {1.f / 3, "0.3333333"}, {66.7f, "66.7"}, {1234567.f, "1234567"},
    };
    for (const auto& c : cases) EXPECT_EQ(store::FormatSingle(c.value), c.text) << c.text;
}

}  // namespace
