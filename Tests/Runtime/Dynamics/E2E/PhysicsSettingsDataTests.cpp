/*
 * Runs the pack tool's dump command on the built sample's main data and checks that it exits with
 * status 0, lists the physics manager entry at file ID 11 and names each listed settings field.
 */
#include "Tests/Support/RunProcess.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
const std::string kPackTool = std::string(TAVIK_BINARY_DIR) + "/Tools/Pack/tavik_pack";
const std::string kSampleMainData = std::string(TAVIK_BINARY_DIR) + "/bundle/Data/mainData";

TEST(PhysicsSettingsData, TheSampleHoldsThePhysicsManagerAtFileID11)
{
    const ProcessResult result = RunProcess(kPackTool, {"dump", kSampleMainData});
    ASSERT_EQ(result.exitStatus, 0) << result.errors;
    EXPECT_NE(result.output.find("file ID 11: class 55 (PhysicsManager)"), std::string::npos) << result.output;
    // Each name is matched with a leading space and a trailing " (", so a field name inside a
    // longer one does not count.
    for (const char* field : {"m_Gravity", "m_DefaultMaterial", "m_BounceThreshold", "m_SleepVelocity",
                              "m_SleepAngularVelocity", "m_MaxAngularVelocity", "m_MinPenetrationForPenalty",
                              "m_SolverIterationCount"})
        EXPECT_NE(result.output.find(std::string(" ") + field + " ("), std::string::npos) << field;
}
} // namespace
