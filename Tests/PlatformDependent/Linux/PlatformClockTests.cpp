#include "PlatformDependent/Linux/PlatformClock.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The fixed clock takes its steps in turn and starts over after the last; each advance returns its step.
TEST(PlatformClock, AFixedClockTakesItsStepsInTurn)
{
    UseFixedClock(std::vector<double>{0.0165, 0.045, 0.007});
    ASSERT_TRUE(IsClockFixed());
    const double expected[] = {0.0165, 0.045, 0.007, 0.0165, 0.045};
    double total = 0.0;
    for (const double step : expected)
    {
        EXPECT_DOUBLE_EQ(AdvanceFixedClock(), step);
        total += step;
        EXPECT_EQ(PlatformClockNow(), static_cast<int64_t>(total * 1e9 + 0.5));
    }
    UseFixedClock(0.033);
    EXPECT_EQ(PlatformClockNow(), 0);
    EXPECT_DOUBLE_EQ(AdvanceFixedClock(), 0.033);
    EXPECT_DOUBLE_EQ(AdvanceFixedClock(), 0.033);
    EXPECT_EQ(PlatformClockNow(), 66000000);
    UseMonotonicClock();
}
} // namespace
