/*
 * Exercises animation blending on a small hierarchy built for each test: Root with Arm, Hand under
 * Arm, and Legs under Root. The fixture makes clips whose curves hold one value and wraps each
 * clip in a weighted, layered state. Sample runs the steps in the order they depend on: sort the
 * states, rebind their curves to transforms, blend through the optimized or the generic path, then
 * apply additive states. Tests then read local positions, rotations and a light's intensity to
 * check how weight is shared between layers and that both blend paths give the same pose.
 */
#include "Runtime/Animation/AnimationBlending.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/Animation/AnimationClipTestSupport.h"
#include "Tests/Runtime/Graphics/TransformTestSupport.h"

#include <cmath>

namespace
{
// Two keys at times 0 and 1 with the same value and zero tangents, so the curve holds value over
// the whole clip; it works for any T that can be scaled by a float, as the float, Vector3f and
// Quaternionf uses below need.
template <class T>
AnimationCurveTpl<T> Constant(const T& value)
{
    AnimationCurveTpl<T> curve;
    // Multiplying by zero gives a zero of type T without a separate zero constant for each type.
    T zero = value * 0.0F;
    curve.AddKey(KeyframeTpl<T>{0.0F, value, zero, zero});
    curve.AddKey(KeyframeTpl<T>{1.0F, value, zero, zero});
    return curve;
}

// Root / Arm / Hand and Root / Legs, and states on clips made by the tests.
class AnimationBlendingTest : public TransformTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first so objects can be made; Hand hangs under Arm and Legs
        // under Root, so paths such as "Arm/Hand" resolve relative to Root.
        TransformTest::SetUp();
        root = Make("Root");
        arm = Make("Arm", &TransformOf(root));
        hand = Make("Hand", &TransformOf(arm));
        legs = Make("Legs", &TransformOf(root));
    }
    void TearDown() override
    {
        // States were initialised with pointers to their clips, so they are released before the
        // clips are destroyed.
        for (AnimationState* state : states)
            state->Release();
        clips.clear();
        TransformTest::TearDown();
    }

    AnimationClip& NewClip()
    {
        // Clips live in the fixture behind unique pointers, so the returned reference stays valid
        // when the vector grows.
        clips.push_back(MakeClip());
        return *clips.back();
    }
    AnimationState& Play(AnimationClip& clip, float weight, int layer = 0, const std::string& name = "state")
    {
        auto* state = new AnimationState();
        // The current state count is appended to the name, so the states of one test get distinct
        // names such as "state0" and "state1".
        state->Init(name + std::to_string(states.size()), &clip, 0.0, 2);
        state->SetEnabled(true);
        state->SetWeight(weight);
        state->SetLayer(layer);
        // The fixture owns the raw state through this list and releases it in TearDown, or earlier
        // when a test clears the list.
        states.push_back(state);
        return *state;
    }
    AnimationClip& Moving(const std::string& path, const Vector3f& position)
    {
        AnimationClip& clip = NewClip();
        clip.m_PositionCurves.push_back({path, Constant(position)});
        return clip;
    }
    void Sample(bool generic = false)
    {
        // Rebinding follows the sort and refills bound, materials and roots for the current set of
        // states, so a state played since the last call is picked up.
        SortAnimationStates(states);
        RebindStates(states, TransformOf(root), bound, materials, roots, mask);
        if (generic)
            BlendGeneric(states, bound, materials);
        else
        {
            uint32_t active = 0;
            BlendOptimized(states, bound, materials, active);
        }
        // Additive states are applied last, on top of the pose the normal blend wrote, as the
        // additive test expects.
        BlendAdditive(states, bound);
    }

    Tavik::GameObject* root = nullptr;
    Tavik::GameObject* arm = nullptr;
    Tavik::GameObject* hand = nullptr;
    Tavik::GameObject* legs = nullptr;
    std::vector<ClipPtr> clips;
    AnimationStates states;
    // Binding results written by RebindStates and then read by each blend step and by the weight
    // test.
    BoundCurves bound;
    BoundMaterials materials;
    // Transforms that the bound curves animate; the tests expect Arm here after a position curve
    // and nothing after a float curve only.
    TransformRoots roots;
    int mask = 0;
};

// One weight scenario: the (layer, weight) pairs in play order, listed highest layer first, and
// the weight each state should end with in that order.
struct WeightCase
{
    std::vector<std::pair<int, float>> layersAndWeights;
    std::vector<float> expected;
};

TEST_F(AnimationBlendingTest, HigherLayersTakeTheirWeightFirstAndTheRestIsShared)
{
    // Higher layers take their weight first and the rest is split within a layer by relative
    // weight. Traced: one state of 0.3 still gets 1.0; two layer-0 states of 1 get 0.5 each; layer
    // 1 at 0.6 leaves 0.4, split 0.2 and 0.2; layer 1 at 1.0 leaves nothing; layer 2 at 0.5 leaves
    // 0.5, layer 1 takes half of that (0.25) and layer 0 gets the last 0.25.
    const WeightCase cases[] = {
        {{{0, 0.3F}}, {1.0F}},
        {{{0, 1.0F}, {0, 1.0F}}, {0.5F, 0.5F}},
        {{{1, 0.6F}, {0, 1.0F}, {0, 1.0F}}, {0.6F, 0.2F, 0.2F}},
        {{{1, 1.0F}, {0, 1.0F}, {0, 1.0F}}, {1.0F, 0.0F, 0.0F}},
        {{{2, 0.5F}, {1, 0.5F}, {0, 1.0F}}, {0.5F, 0.25F, 0.25F}},
    };
    AnimationClip& clip = Moving("Arm", Vector3f(1, 0, 0));
    for (const WeightCase& c : cases)
    {
        // Each case starts from no states, freeing those of the previous case.
        for (AnimationState* state : states)
            state->Release();
        states.clear();
        for (const auto& [layer, weight] : c.layersAndWeights)
            Play(clip, weight, layer);
        // The same sort and rebind as Sample, stopping before blending so the raw weights can be
        // read.
        SortAnimationStates(states);
        RebindStates(states, TransformOf(root), bound, materials, roots, mask);
        std::vector<float> weights;
        CalculateWeights(states, 0, weights);
        ASSERT_EQ(weights.size(), c.expected.size());
        for (size_t i = 0; i < weights.size(); ++i)
            EXPECT_NEAR(weights[i], c.expected[i], 1e-6F) << "case of " << weights.size() << ", state " << i;
        uint32_t active = 0;
        // Builds each bound curve's state mask; every state here animates the one Arm position
        // curve, so bound[0]'s mask covers all states and the masked weights must equal the plain
        // ones.
        RebuildBoundStateMask(states, bound, active);
        std::vector<float> masked;
        CalculateWeightsMasked(states, bound[0].stateMask, masked);
        EXPECT_EQ(masked, weights) << "the masked form agrees";
    }
}

TEST_F(AnimationBlendingTest, OneStateWritesItsValuesExactlyAndTwoShareTheTarget)
{
    // A lone state's weight of 0.3 is normalized to 1, so Arm gets (2, 0, 0) exactly and roots
    // holds only Arm.
    Play(Moving("Arm", Vector3f(2, 0, 0)), 0.3F);
    Sample();
    EXPECT_EQ(TransformOf(arm).GetLocalPosition(), Vector3f(2, 0, 0));
    EXPECT_EQ(roots, TransformRoots{&TransformOf(arm)});

    // Two equal weights of 0.3 get 0.5 each: 0.5 × (2, 0, 0) + 0.5 × (0, 4, 0) = (1, 2, 0), first
    // on the optimized path and then on the generic one.
    Play(Moving("Arm", Vector3f(0, 4, 0)), 0.3F);
    Sample();
    ExpectNear(TransformOf(arm).GetLocalPosition(), Vector3f(1, 2, 0));
    Sample(true);
    ExpectNear(TransformOf(arm).GetLocalPosition(), Vector3f(1, 2, 0));
}

TEST_F(AnimationBlendingTest, OppositeSignedEqualRotationsBlendToThatRotation)
{
    // q and -q are the same rotation, so a plain component average of the two would cancel to
    // zero; both blend paths must still give turn.
    const Quaternionf turn = AxisAngleToQuaternion(Vector3f(0, 0, 1), 1.0F);
    AnimationClip& positive = NewClip();
    positive.m_RotationCurves.push_back({"Arm", Constant(turn)});
    AnimationClip& negative = NewClip();
    negative.m_RotationCurves.push_back({"Arm", Constant(-turn)});
    Play(positive, 1.0F);
    Play(negative, 1.0F);
    Sample();
    ExpectSameRotation(TransformOf(arm).GetLocalRotation(), turn);
    // Resets the rotation so the generic result cannot be left over from the optimized sample.
    TransformOf(arm).SetLocalRotationSafe(Quaternionf::identity());
    Sample(true);
    ExpectSameRotation(TransformOf(arm).GetLocalRotation(), turn);
}

TEST_F(AnimationBlendingTest, AnAdditiveStateAddsItsChangeFromTheFirstKey)
{
    AnimationClip& pose = NewClip();
    const Quaternionf base = AxisAngleToQuaternion(Vector3f(1, 0, 0), 0.5F);
    pose.m_RotationCurves.push_back({"Arm", Constant(base)});
    AnimationClip& nod = NewClip();
    // Turns from identity at time 0 to a quarter turn about Y at time 1; played at weight 0.5 on
    // top of the base pose.
    AnimationCurveQuat turning;
    const Quaternionf zero(0, 0, 0, 0);
    turning.AddKey(KeyframeTpl<Quaternionf>{0.0F, Quaternionf::identity(), zero, zero});
    turning.AddKey(KeyframeTpl<Quaternionf>{1.0F, AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.5707964F), zero, zero});
    nod.m_RotationCurves.push_back({"Arm", turning});
    Play(pose, 1.0F);
    AnimationState& additive = Play(nod, 0.5F);
    additive.SetBlendMode(1);

    // At time 0 the additive curve equals its first key, so it adds no change and the pose stays
    // at base.
    additive.SetTime(0.0F);
    Sample();
    ExpectSameRotation(TransformOf(arm).GetLocalRotation(), base);

    additive.SetTime(1.0F);
    Sample();
    // Removing base leaves only the added rotation: half of the 90-degree change is 45 degrees.
    // The angle is 2·acos(|w|) in degrees, using |w| so the quaternion's sign does not matter and
    // the clamp so rounding above 1 cannot break acos.
    const Quaternionf added = Conjugate(base) * TransformOf(arm).GetLocalRotation();
    const float degrees = 2.0F * std::acos(std::min(1.0F, std::abs(added.w))) * 57.29578F;
    EXPECT_NEAR(degrees, 45.0F, 0.5F);
}

TEST_F(AnimationBlendingTest, ThirtyTwoStatesTakeTheGenericPathAndPoseAsThirtyOneDo)
{
    std::vector<AnimationClip*> made;
    // Thirty-one states alternate between Arm and Legs, with weights from 0.1 up to 0.1 + 0.03 ×
    // 30 = 1.0 spread over layers 0, 1 and 2.
    for (int i = 0; i < 31; ++i)
    {
        AnimationClip& clip = Moving(i % 2 == 0 ? "Arm" : "Legs", Vector3f(static_cast<float>(i), 1, 0));
        Play(clip, 0.1F + 0.03F * static_cast<float>(i), i % 3);
    }
    Sample();
    const Vector3f arm31 = TransformOf(arm).GetLocalPosition();
    const Vector3f legs31 = TransformOf(legs).GetLocalPosition();

    // Positions are zeroed so the generic sample has to write them again instead of leaving the
    // earlier pose in place.
    TransformOf(arm).SetLocalPosition(Vector3f::zero);
    TransformOf(legs).SetLocalPosition(Vector3f::zero);
    // The thirty-second state has weight 0 on the highest layer, so it takes no share and the pose
    // must match the one from thirty-one states.
    Play(Moving("Arm", Vector3f(100, 100, 100)), 0.0F, 5);
    Sample(true);
    ExpectNear(TransformOf(arm).GetLocalPosition(), arm31);
    ExpectNear(TransformOf(legs).GetLocalPosition(), legs31);
}

TEST_F(AnimationBlendingTest, MixingTransformsKeepAStateToItsPartOfTheBody)
{
    AnimationClip& wave = NewClip();
    wave.m_PositionCurves.push_back({"Arm/Hand", Constant(Vector3f(0, 10, 0))});
    wave.m_PositionCurves.push_back({"Legs", Constant(Vector3f(0, 10, 0))});
    AnimationClip& walk = NewClip();
    walk.m_PositionCurves.push_back({"Arm/Hand", Constant(Vector3f(0, 0, 0))});
    walk.m_PositionCurves.push_back({"Legs", Constant(Vector3f(0, 0, 0))});
    // Wave sits on layer 1 at full weight and would take everything, but its mixing transform
    // limits it to Arm and below, so Hand follows wave and Legs follows walk.
    AnimationState& waving = Play(wave, 1.0F, 1);
    // With the flag true, Hand below Arm is covered too, as the expectation on Hand shows.
    waving.AddMixingTransform(TransformOf(arm), true);
    Play(walk, 1.0F);
    Sample();
    ExpectNear(TransformOf(hand).GetLocalPosition(), Vector3f(0, 10, 0));
    ExpectNear(TransformOf(legs).GetLocalPosition(), Vector3f(0, 0, 0));
}

TEST_F(AnimationBlendingTest, FloatFieldsBlendByWeight)
{
    Light* light = static_cast<Light*>(AddComponent(*arm, "Light", nullptr));
    ASSERT_NE(light, nullptr);
    AnimationClip& bright = NewClip();
    bright.m_FloatCurves.push_back({"Arm", "m_Intensity", 108, {}, Constant(2.0F)});
    AnimationClip& dim = NewClip();
    dim.m_FloatCurves.push_back({"Arm", "m_Intensity", 108, {}, Constant(1.0F)});
    Play(bright, 1.0F);
    // Weights 1 and 3 normalize to 0.25 and 0.75, so the intensity is 2 × 0.25 + 1 × 0.75 = 1.25.
    Play(dim, 3.0F);
    Sample();
    EXPECT_FLOAT_EQ(light->GetIntensity(), 1.25F);
    EXPECT_TRUE(roots.empty()) << "no transform is animated";
}
} // namespace
