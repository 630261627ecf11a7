/*
 * Checks that engine start-up depends on a loaded physics world. The death test puts a physics
 * slot that reports itself unloaded into the engine services before the graphics start-up runs. It
 * expects the process to exit with code 1 and print the refusal line. The second test runs the
 * normal start-up and checks that the slot it fills reports a loaded world.
 */
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/Misc/EngineServices.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace
{
// A physics slot whose kit could not be made.
struct UnloadedPhysics final : PhysicsServices
{
    // Reports no loaded kit, which is what makes PlayerInitEngineGraphics refuse; the other
    // overrides do nothing.
    bool IsLoaded() override { return false; }
    void ResetInterpolatedTransformPosition() override {}
    void FixedUpdate() override {}
    void DynamicUpdate() override {}
    void UpdateCharacterControllers() override {}
    void AwakeFromLevelLoad() override {}
    void RecreateScene() override {}
};

TEST(PhysicsStartupDeathTest, WithoutAPhysicsWorldStartUpStops)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::fflush(stdout);
            dup2(STDERR_FILENO, STDOUT_FILENO);
            RunModuleInitializers();
            InitializeEngineNoGraphics();
            static UnloadedPhysics unloaded;
            GetEngineServices().physics = &unloaded;
            std::exit(PlayerInitEngineGraphics(true) ? 0 : 1);
        },
        testing::ExitedWithCode(1), "PlayerInitEngineGraphics: Couldn't load physics");
}

TEST(PhysicsStartup, TheStartUpSlotHoldsAMadeWorld)
{
    RunModuleInitializers();
    ASSERT_TRUE(InitializeEngineNoGraphics());
    ASSERT_TRUE(InitializeEngineGraphics(true));
    // The start-up opened the audio device: close it, as the player's shutdown does.
    AudioManager::CleanupClass();
    EXPECT_TRUE(GetEngineServices().physics->IsLoaded());
}
} // namespace
