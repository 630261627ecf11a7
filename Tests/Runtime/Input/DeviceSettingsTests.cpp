/*
 * Checks that the device getters answer from iphone::gDeviceSettings, filling an empty field from
 * devicequeries and otherwise returning the stored value. Also checks that the idle timer setting
 * is the opposite of the platform's disabled flag.
 */
#include "PlatformDependent/Linux/DeviceQueries.h"
#include "Runtime/Input/DeviceSettings.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(DeviceSettings, AnswersAreCachedOnceGiven)
{
    iphone::gDeviceSettings = iphone::DeviceSettings{};
    EXPECT_EQ(std::string(iphone::GetDeviceSystemName()), devicequeries::GetSystemName());
    EXPECT_EQ(iphone::gDeviceSettings.systemName, devicequeries::GetSystemName());

    iphone::gDeviceSettings.deviceName = "Handset";
    const char* first = iphone::GetDeviceName();
    EXPECT_STREQ(first, "Handset");
    // The second call returns the same pointer, so the stored string is handed back rather than a
    // fresh one.
    EXPECT_EQ(iphone::GetDeviceName(), first);
    // Settings are emptied again so later tests start from blank values.
    iphone::gDeviceSettings = iphone::DeviceSettings{};
}

TEST(DeviceSettings, IdleTimerIsTheInverseOfTheDisabledFlag)
{
    EXPECT_TRUE(iphone::IsIdleTimerEnabled());
    iphone::SetIdleTimerEnabled(false);
    EXPECT_FALSE(iphone::IsIdleTimerEnabled());
    EXPECT_TRUE(devicequeries::IsIdleTimerDisabled());
    iphone::SetIdleTimerEnabled(true);
    EXPECT_TRUE(iphone::IsIdleTimerEnabled());
}
} // namespace
