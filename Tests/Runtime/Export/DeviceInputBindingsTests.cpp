/*
 * Tests the internal calls behind touches, acceleration events and two device settings.
 * Out-of-range touch and acceleration indices must raise an engine exception with "Index out of
 * bounds.", and valid indices must return the recorded events. The screen-darken and
 * vertical-orientation setters must reach the host or leave the screen unchanged. Raised turns a
 * call into the message it raises. The fixture calls InputInit before and after each test so that
 * events from one test don't reach the next.
 */
#include "Runtime/Export/Generated/InternalCalls.h"
#include "Runtime/Input/MouseEmulation.h"
#include "Runtime/Input/ScreenManager.h"
#include "Runtime/Input/TouchInput.h"
#include "Runtime/Mono/MonoExceptions.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace
{
// The message an internal call raises, or "none".
template <class Call>
std::string Raised(Call call)
{
    // Only a ManagedExceptionRequest is caught, and its kind must be Engine. Any other exception
    // leaves Raised and fails the test.
    try
    {
        call();
    }
    catch (const ManagedExceptionRequest& request)
    {
        EXPECT_EQ(request.kind, ManagedExceptionRequest::Kind::Engine);
        return request.message;
    }
    return "none";
}

class DeviceInputBindingsTest : public testing::Test
{
protected:
    void SetUp() override { iphone::InputInit(); }
    void TearDown() override { iphone::InputInit(); }
};

TEST_F(DeviceInputBindingsTest, IndicesOutsideTheTouchesRaise)
{
    // With no touches, every index raises, including 0 and both int32 extremes.
    const int32_t noTouch[] = {-1, 0, 1, 15, 16, INT_MIN, INT_MAX};
    for (int32_t index : noTouch)
        EXPECT_EQ(Raised([&] { iPhoneInput_CUSTOM_GetTouch(index); }), "Index out of bounds.") << index;

    const TouchRecord fingers[] = {{.identity = 7, .x = 10, .y = 20, .previousX = 10, .previousY = 20},
                                   {.identity = 9, .x = 30, .y = 40, .previousX = 30, .previousY = 40}};
    // After InputProcess, the bindings report the two fingers.
    iphone::OnProcessTouchEvents(fingers, 2, fingers, 2);
    InputProcess();
    ASSERT_EQ(iPhoneInput_Get_Custom_PropTouchCount(), 2);
    EXPECT_EQ(Raised([] { iPhoneInput_CUSTOM_GetTouch(-1); }), "Index out of bounds.");
    EXPECT_EQ(Raised([] { iPhoneInput_CUSTOM_GetTouch(2); }), "Index out of bounds.");
    const iphone::Touch second = iPhoneInput_CUSTOM_GetTouch(1);
    // The returned id is the index 1, not the reported identity 9. Its phase is began because the
    // finger has just arrived.
    EXPECT_EQ(second.id, 1);
    EXPECT_EQ(second.positionX, 30.0f);
    EXPECT_EQ(second.phase, iphone::kTouchBegan);
}

TEST_F(DeviceInputBindingsTest, IndicesOutsideTheAccelerationEventsRaise)
{
    // Before any acceleration event, even index 0 is out of range.
    EXPECT_EQ(Raised([] { iPhoneInput_CUSTOM_GetAccelerationEvent(0); }), "Index out of bounds.");
    iphone::OnDidAccelerate(Vector3f(0.5f, -0.25f, 1.0f), 2.0);
    ASSERT_EQ(iPhoneInput_Get_Custom_PropAccelerationEventCount(), 1);
    EXPECT_EQ(Raised([] { iPhoneInput_CUSTOM_GetAccelerationEvent(-1); }), "Index out of bounds.");
    EXPECT_EQ(Raised([] { iPhoneInput_CUSTOM_GetAccelerationEvent(1); }), "Index out of bounds.");
    const iphone::Acceleration event = iPhoneInput_CUSTOM_GetAccelerationEvent(0);
    EXPECT_EQ(event.acc.y, -0.25f);
    // The acceleration property holds the vector of the last event, so z is 1.0.
    const Vector3f last = iPhoneInput_Get_Custom_PropAcceleration();
    EXPECT_EQ(last.z, 1.0f);
}

TEST(DeviceSettingsBindings, ScreenCanDarkenFalseTurnsTheHostScreenSaverOff)
{
    // The offscreen video driver lets SDL's video subsystem start without a display.
    ASSERT_EQ(SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1), 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_EnableScreenSaver();
    iPhoneSettings_Set_Custom_PropScreenCanDarken(true);
    ASSERT_TRUE(SDL_IsScreenSaverEnabled());
    ASSERT_TRUE(iPhoneSettings_Get_Custom_PropScreenCanDarken());

    iPhoneSettings_Set_Custom_PropScreenCanDarken(false);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    EXPECT_FALSE(iPhoneSettings_Get_Custom_PropScreenCanDarken());

    // Any non-zero value is true.
    iPhoneSettings_Set_Custom_PropScreenCanDarken(2);
    // Passing 2 enables the host screen saver again, just as true does.
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    EXPECT_TRUE(iPhoneSettings_Get_Custom_PropScreenCanDarken());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(DeviceSettingsBindings, VerticalOrientationSetToItsValueChangesNothing)
{
    ScreenManager& screen = GetScreenManager();
    const bool vertical = iPhoneSettings_Get_Custom_PropVerticalOrientation();
    const int width = screen.GetWidth();
    const int height = screen.GetHeight();
    // Setting the value it already has must leave the screen width and height unchanged.
    iPhoneSettings_Set_Custom_PropVerticalOrientation(vertical);
    EXPECT_EQ(iPhoneSettings_Get_Custom_PropVerticalOrientation(), vertical);
    EXPECT_EQ(screen.GetWidth(), width);
    EXPECT_EQ(screen.GetHeight(), height);
}
} // namespace
