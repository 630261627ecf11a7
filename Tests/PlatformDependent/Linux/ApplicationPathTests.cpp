/*
 * Checks that the first bundle path set is kept, with its parent as the folder, and a later one
 * ignored.
 */
#include "PlatformDependent/Linux/ApplicationPath.h"

#include <gtest/gtest.h>

TEST(ApplicationPath, KeepsTheFirstBundlePathAndItsFolder)
{
    SetMainBundlePath("/games/Tavik.app");
    EXPECT_EQ(GetApplicationPath(), "/games/Tavik.app");
    EXPECT_EQ(GetApplicationFolder(), "/games");
    SetMainBundlePath("/elsewhere/Other.app");
    EXPECT_EQ(GetApplicationPath(), "/games/Tavik.app");
}
