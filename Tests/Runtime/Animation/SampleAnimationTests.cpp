/*
 * Tests SampleAnimation, which poses a hierarchy of game objects from a clip at a given time and
 * wrap mode. The fixture builds Root with two children: Arm, which records transform changes, and
 * Body, which carries a MeshRenderer. Each test adds curves to the fixture's clip by object path,
 * samples from Root, and then reads back local transforms, the recorded changes or renderer
 * properties.
 */
#include "Runtime/Animation/SampleAnimation.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/Animation/AnimationClipTestSupport.h"
#include "Tests/Runtime/Graphics/TransformTestSupport.h"

namespace
{
// A straight line from `from` at 0 to `to` at 1.
AnimationCurveVec3 Line(const Vector3f& from, const Vector3f& to)
{
    AnimationCurveVec3 curve;
    // Both tangents equal the full difference, so with keys at 0 and 1 the Hermite segment is
    // exactly linear; at t the value is from + t*(to - from).
    const Vector3f slope = to - from;
    curve.AddKey(KeyframeTpl<Vector3f>{0.0F, from, slope, slope});
    curve.AddKey(KeyframeTpl<Vector3f>{1.0F, to, slope, slope});
    return curve;
}

AnimationCurve FloatLine(float from, float to)
{
    AnimationCurve curve;
    // The float form of Line: both tangents are to - from, so the segment is linear.
    curve.AddKey(KeyframeTpl<float>{0.0F, from, to - from, to - from});
    curve.AddKey(KeyframeTpl<float>{1.0F, to, to - from, to - from});
    return curve;
}

// Root / Arm (listening for transform changes) and a renderer on Body.
class SampleAnimationTest : public TransformTest
{
protected:
    void SetUp() override
    {
        TransformTest::SetUp();
        root = Make("Root");
        // The third argument makes Arm the object whose transform changes are recorded.
        arm = Make("Arm", &TransformOf(root), true);
        body = Make("Body", &TransformOf(root));
        renderer = static_cast<Renderer*>(AddComponent(*body, "MeshRenderer", nullptr));
        ASSERT_NE(renderer, nullptr);
        // Clears the changes the setup itself caused, so each test counts only those from
        // sampling.
        TransformChangeListener::changes.clear();
    }

    void AddPosition(const std::string& path, const AnimationCurveVec3& curve)
    {
        clip->m_PositionCurves.push_back(AnimationClip::Vector3Curve{path, curve});
    }

    // Each test gets its own empty clip.
    ClipPtr clip = MakeClip();
    Tavik::GameObject* root = nullptr;
    Tavik::GameObject* arm = nullptr;
    Tavik::GameObject* body = nullptr;
    Renderer* renderer = nullptr;
};

TEST_F(SampleAnimationTest, TheTimeIsWrappedIntoTheClipsRange)
{
    AddPosition("Arm", Line(Vector3f(0, 0, 0), Vector3f(2, 0, 0)));
    // The expected x is twice the time that was sampled: 1.0 means 2.5 became 0.5, and 2.0 means
    // it was held at the clip's end of 1.
    const std::pair<int, float> cases[] = {{2, 1.0F}, {1, 2.0F}, {8, 2.0F}, {4, 1.0F}};
    for (const auto& [wrapMode, x] : cases)
    {
        SampleAnimation(*root, *clip, 2.5F, wrapMode);
        ExpectNear(TransformOf(arm).GetLocalPosition(), Vector3f(x, 0, 0));
    }
}

TEST_F(SampleAnimationTest, EachWrittenCurveNotifiesOnceAndOneKeyCurvesAndMissingPathsAreSkipped)
{
    AnimationCurveVec3 oneKey;
    oneKey.AddKey(KeyframeTpl<Vector3f>{0.0F, Vector3f(9, 9, 9), Vector3f::zero, Vector3f::zero});
    clip->m_ScaleCurves.push_back(AnimationClip::Vector3Curve{"Arm", oneKey});
    // A path that names no object; sampling must skip it without effect.
    AddPosition("Nowhere", Line(Vector3f(5, 5, 5), Vector3f(5, 5, 5)));
    AddPosition("Arm", Line(Vector3f(0, 0, 0), Vector3f(0, 4, 0)));
    AnimationCurveQuat turn;
    // A quarter turn about the y axis, in radians.
    const Quaternionf quarter = AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.5707964F);
    // Zero tangents on both keys.
    turn.AddKey(KeyframeTpl<Quaternionf>{0.0F, Quaternionf::identity(), Quaternionf(0, 0, 0, 0), Quaternionf(0, 0, 0, 0)});
    turn.AddKey(KeyframeTpl<Quaternionf>{1.0F, quarter, Quaternionf(0, 0, 0, 0), Quaternionf(0, 0, 0, 0)});
    clip->m_RotationCurves.push_back(AnimationClip::QuaternionCurve{"Arm", turn});

    SampleAnimation(*root, *clip, 1.0F, 1);
    ExpectNear(TransformOf(arm).GetLocalPosition(), Vector3f(0, 4, 0));
    ExpectSameRotation(TransformOf(arm).GetLocalRotation(), quarter);
    ExpectNear(TransformOf(arm).GetLocalScale(), Vector3f(1, 1, 1));
    // Position and rotation each record one change on Arm; the one-key scale curve records none
    // and leaves scale at 1.
    const TransformChangeListener::Change change{arm, kAllTransformChanged};
    EXPECT_EQ(TransformChangeListener::changes, (std::vector<TransformChangeListener::Change>{change, change}));
}

TEST_F(SampleAnimationTest, FloatCurvesWriteFloatsAndBoolsOfTheFirstComponentOfTheirClass)
{
    // A constant 0.0005 on a bool property, which the test expects to turn shadows off.
    clip->m_FloatCurves.push_back(AnimationClip::FloatCurve{"Body", "m_CastShadows", 25, {}, FloatLine(0.0005F, 0.0005F)});
    clip->m_FloatCurves.push_back(AnimationClip::FloatCurve{"Body", "m_LightmapTilingOffset.z", 25, {}, FloatLine(0, 2)});
    clip->m_FloatCurves.push_back(AnimationClip::FloatCurve{"Body", "_Color.r", 21, {}, FloatLine(0, 1)});
    ASSERT_TRUE(renderer->GetCastShadows());

    SampleAnimation(*root, *clip, 0.5F, 0);
    EXPECT_FALSE(renderer->GetCastShadows());
    // At time 0.5 the line from 0 to 2 gives 1.
    EXPECT_FLOAT_EQ(renderer->GetLightmapTilingOffset().z, 1.0F);
    EXPECT_EQ(renderer->GetMaterialCount(), 1);
    EXPECT_TRUE(renderer->GetMaterial(0).IsNull()) << "material curves are never applied here";
}
} // namespace
