/*
 * Tests how AnimationBinder turns curve identities, each a path, a number and an attribute, into
 * bound curves. Each bound curve holds a target object, a bind type and a target pointer that is
 * either the address of a native field or, for material curves, an index into a list of bound
 * materials. BindCurves drops identities that bind nothing from the lookup, renumbers the rest
 * densely, and reports the highest animated transforms as roots plus a mask of the transform parts
 * that change. CalculateTargetPtr parses one attribute for one object, and WriteBoundFloat writes
 * a value through a bound curve.
 */
#include "External/brisol/Library/FastPropertyName.h"
#include "Runtime/Animation/AnimationBinder.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/Graphics/TransformTestSupport.h"

#include <string>

namespace
{
// Root / Arm / Hand, with a light on Hand and two renderers, Body and Tail, below the root.
class AnimationBinderTest : public TransformTest
{
protected:
    void SetUp() override
    {
        TransformTest::SetUp();
        root = Make("Root");
        arm = Make("Arm", &TransformOf(root));
        hand = Make("Hand", &TransformOf(arm));
        light = static_cast<Light*>(AddComponent(*hand, "Light", nullptr));
        body = Make("Body", &TransformOf(root));
        bodyRenderer = static_cast<Renderer*>(AddComponent(*body, "MeshRenderer", nullptr));
        tail = Make("Tail", &TransformOf(root));
        tailRenderer = static_cast<Renderer*>(AddComponent(*tail, "MeshRenderer", nullptr));
        ASSERT_NE(light, nullptr);
        ASSERT_NE(bodyRenderer, nullptr);
    }

    void Bind(CurveIDLookup& lookup)
    {
        GetAnimationBinder().BindCurves(lookup, TransformOf(root), bound, materials, roots, mask);
    }
    // Each new identity gets the next value of counter as its index, starting at 0.
    CurveIDLookup Lookup(std::initializer_list<CurveID> ids)
    {
        CurveIDLookup lookup;
        int counter = 0;
        for (const CurveID& id : ids)
            InsertCurveIDIntoLookup(id, lookup, counter);
        return lookup;
    }

    Tavik::GameObject* root = nullptr;
    Tavik::GameObject* arm = nullptr;
    Tavik::GameObject* hand = nullptr;
    Tavik::GameObject* body = nullptr;
    Tavik::GameObject* tail = nullptr;
    Light* light = nullptr;
    Renderer* bodyRenderer = nullptr;
    Renderer* tailRenderer = nullptr;
    BoundCurves bound;
    BoundMaterials materials;
    TransformRoots roots;
    // Starts at -1, so a test reading 0 shows that BindCurves overwrites the mask instead of
    // adding bits to it.
    int mask = -1;
};

TEST_F(AnimationBinderTest, ALookupWhereNothingBindsLeavesNothing)
{
    // Missing names no object, m_Unknown is no attribute, the 108 curve finds nothing to bind on
    // Arm, and Hand is not reached because paths start at Root, where it is Arm/Hand.
    CurveIDLookup lookup = Lookup({{"Missing", 4, "m_LocalPosition", nullptr},
                                   {"Arm", 4, "m_Unknown", nullptr},
                                   {"Arm", 108, "m_Color.r", nullptr},
                                   {"Hand", 4, "m_LocalPosition", nullptr}});
    Bind(lookup);
    // Identities that bind nothing are erased from the lookup, not just left without a curve.
    EXPECT_TRUE(lookup.empty());
    EXPECT_TRUE(bound.empty());
    EXPECT_TRUE(roots.empty());
    EXPECT_EQ(mask, 0);
}

TEST_F(AnimationBinderTest, OneIdentityInsertedTwiceSharesOneIndexAndOneBoundCurve)
{
    const std::string firstPath = "Arm";
    const std::string secondPath = "Arm";
    CurveIDLookup lookup;
    int counter = 0;
    // Two separate buffers with the same text: identity compares path contents, so the second
    // insert finds the first and the counter stays at 1.
    InsertCurveIDIntoLookup({firstPath.c_str(), 4, "m_LocalPosition", nullptr}, lookup, counter);
    InsertCurveIDIntoLookup({secondPath.c_str(), 4, "m_LocalPosition", nullptr}, lookup, counter);
    EXPECT_EQ(counter, 1);
    ASSERT_EQ(lookup.size(), 1u);
    Bind(lookup);
    ASSERT_EQ(bound.size(), 1u);
    EXPECT_EQ(bound[0].targetType, kBindTransformPosition);
}

TEST_F(AnimationBinderTest, HighestAnimatedTransformsAreTheRootsAndIndicesStayDense)
{
    CurveIDLookup lookup = Lookup({{"Missing", 4, "m_LocalScale", nullptr},
                                   {"Arm/Hand", 4, "m_LocalRotation", nullptr},
                                   {"Arm", 4, "m_LocalPosition", nullptr}});
    Bind(lookup);
    // Missing is dropped, and the two left are renumbered so their indices cover 0 and 1 with no
    // gap.
    ASSERT_EQ(lookup.size(), 2u);
    ASSERT_EQ(bound.size(), 2u);
    // Hand lies below Arm, so only Arm is a root; the scale bit is absent because the Missing
    // scale curve was dropped.
    EXPECT_EQ(roots, TransformRoots{&TransformOf(arm)});
    EXPECT_EQ(mask, kPositionChanged | kRotationChanged);

    const int armIndex = lookup.at(CurveID("Arm", 4, "m_LocalPosition", nullptr));
    const int handIndex = lookup.at(CurveID("Arm/Hand", 4, "m_LocalRotation", nullptr));
    EXPECT_EQ(armIndex + handIndex, 1) << "renumbered 0 and 1";
    EXPECT_EQ(bound[static_cast<size_t>(handIndex)].targetType, kBindTransformRotation);
    EXPECT_EQ(bound[static_cast<size_t>(handIndex)].targetObject, &TransformOf(hand));

    const BoundCurve& position = bound[static_cast<size_t>(armIndex)];
    EXPECT_EQ(position.targetObject, &TransformOf(arm));
    *static_cast<Vector3f*>(position.targetPtr) = Vector3f(1, 2, 3);
    EXPECT_EQ(TransformOf(arm).GetLocalPosition(), Vector3f(1, 2, 3));
}

TEST_F(AnimationBinderTest, AnEmptyPathBindsTheAnimatedObjectsOwnTransform)
{
    CurveIDLookup lookup = Lookup({{"", 4, "m_LocalRotation", nullptr}, {"Arm", 4, "m_LocalScale", nullptr}});
    Bind(lookup);
    ASSERT_EQ(bound.size(), 2u);
    // Arm lies below the root, so the root alone covers both curves.
    EXPECT_EQ(roots, TransformRoots{&TransformOf(root)});
    EXPECT_EQ(mask, kRotationChanged | kScaleChanged);
}

// A transform outside the animated tree, reached through "..", is told of its changes on its own, so that
// its world position follows what the curve writes.
TEST_F(AnimationBinderTest, ATransformReachedThroughTheFatherIsARootOfItsOwn)
{
    CurveIDLookup lookup = Lookup({{"../Body", 4, "m_LocalPosition", nullptr}, {"Hand", 4, "m_LocalRotation", nullptr}});
    // Bound from Arm, .. climbs to Root and Body is found from there; Hand is a root because Arm
    // itself is not animated.
    GetAnimationBinder().BindCurves(lookup, TransformOf(arm), bound, materials, roots, mask);
    ASSERT_EQ(bound.size(), 2u);
    EXPECT_EQ(roots, (TransformRoots{&TransformOf(hand), &TransformOf(body)}));

    // Writing the local position alone does not move the world position; that follows once the
    // roots are sent the changes in mask.
    EXPECT_EQ(TransformOf(body).GetPosition(), Vector3f(0, 0, 0));
    const BoundCurve& position = bound[static_cast<size_t>(lookup.at(CurveID("../Body", 4, "m_LocalPosition", nullptr)))];
    *static_cast<Vector3f*>(position.targetPtr) = Vector3f(1, 2, 3);
    for (Transform* changed : roots)
        changed->SendTransformChanged(mask);
    EXPECT_EQ(TransformOf(body).GetPosition(), Vector3f(1, 2, 3));
}

// One attribute for CalculateTargetPtr, whether it should bind, and the slot, base bind code,
// component and property name it should yield.
struct MaterialCase
{
    const char* attribute;
    bool binds;
    int slot;
    int base;
    int component;
    const char* property;
};

TEST_F(AnimationBinderTest, MaterialAttributesGiveSlotCodeComponentAndProperty)
{
    // x, y and w are taken as r, g and a; scale x and y are components 0 and 1 and offset x and y
    // are 2 and 3; a slot prefix needs a dot after the bracket and a non-negative number.
    const MaterialCase cases[] = {
        {"_Color.a", true, 0, kBindMaterialColor, 3, "_Color"},
        {"_Color.r", true, 0, kBindMaterialColor, 0, "_Color"},
        {"_Color.y", true, 0, kBindMaterialColor, 1, "_Color"},
        {"[1]._MainTex.offset.y", true, 1, kBindMaterialScaleAndOffset, 3, "_MainTex"},
        {"_MainTex.offset.x", true, 0, kBindMaterialScaleAndOffset, 2, "_MainTex"},
        {"_MainTex.scale.x", true, 0, kBindMaterialScaleAndOffset, 0, "_MainTex"},
        {"_MainTex.scale.y", true, 0, kBindMaterialScaleAndOffset, 1, "_MainTex"},
        {"_MainTex.rotation", true, 0, kBindMaterialTextureRotation, 0, "_MainTex"},
        {"_Shininess", true, 0, kBindMaterialFloat, 0, "_Shininess"},
        {"", true, 0, kBindMaterialFloat, 0, ""},
        {"[1]_Color", false, 0, 0, 0, ""},
        {"[", false, 0, 0, 0, ""},
        {"_C.q", false, 0, 0, 0, ""},
        {"_C.", false, 0, 0, 0, ""},
        {"[-1]._Color", false, 0, 0, 0, ""},
        {"[x]._Color", false, 0, 0, 0, ""},
    };
    for (const MaterialCase& c : cases)
    {
        SCOPED_TRACE(c.attribute);
        // A non-null target and a type of -1 to start with show that a failed parse resets the
        // target to null and the type to 0.
        void* target = reinterpret_cast<void*>(1);
        int type = -1;
        EXPECT_EQ(GetAnimationBinder().CalculateTargetPtr(21, bodyRenderer, c.attribute, &target, &type), c.binds);
        if (!c.binds)
        {
            EXPECT_EQ(target, nullptr);
            EXPECT_EQ(type, 0);
            continue;
        }
        // For material attributes the target holds the slot number, not an address.
        EXPECT_EQ(reinterpret_cast<intptr_t>(target), c.slot);
        // The test reads the type as the base code in the low 4 bits, a property name index in the
        // next 20 bits and the component in the top 4 bits.
        EXPECT_EQ(type & 0xF, c.base);
        EXPECT_EQ(static_cast<uint32_t>(type) >> 28, static_cast<uint32_t>(c.component));
        EXPECT_STREQ(Brisol::PropertyNameFromIndex((type >> 4) & 0xFFFFF).GetName(), c.property);
    }
}

TEST_F(AnimationBinderTest, MaterialCurvesOfOneRendererAndSlotShareOneBoundMaterial)
{
    CurveIDLookup lookup = Lookup({{"Body", 21, "_Color.r", nullptr},
                                   {"Body", 21, "_Color.g", nullptr},
                                   {"Body", 21, "[1]._Color.g", nullptr},
                                   {"Tail", 21, "_Color.g", nullptr}});
    Bind(lookup);
    ASSERT_EQ(bound.size(), 4u);
    // Three entries: Body slot 0 shared by two curves, Body slot 1, and Tail slot 0.
    ASSERT_EQ(materials.size(), 3u);
    const auto materialOf = [&](const char* path, const char* attribute) {
        const BoundCurve& curve = bound[static_cast<size_t>(lookup.at(CurveID(path, 21, attribute, nullptr)))];
        EXPECT_EQ(curve.targetObject, path == std::string("Body") ? bodyRenderer : tailRenderer);
        // A material curve's targetPtr holds its index into materials.
        return materials[static_cast<size_t>(reinterpret_cast<intptr_t>(curve.targetPtr))];
    };
    const BoundMaterial red = materialOf("Body", "_Color.r");
    const BoundMaterial green = materialOf("Body", "_Color.g");
    EXPECT_EQ(red.renderer, green.renderer);
    EXPECT_EQ(red.materialIndex, green.materialIndex);
    EXPECT_EQ(materialOf("Body", "[1]._Color.g").materialIndex, 1);
    EXPECT_EQ(materialOf("Tail", "_Color.g").renderer, tailRenderer);
    // Material curves add no transform roots.
    EXPECT_TRUE(roots.empty());

    // Binding again reuses the entries.
    Bind(lookup);
    // Binding again with materials already filled reuses the matching entries instead of
    // appending.
    EXPECT_EQ(materials.size(), 3u);
}

TEST_F(AnimationBinderTest, ASlotBeyondTheRenderersMaterialsGetsNoMaterial)
{
    // A slot equal to the material count is one past the last slot.
    BoundMaterial beyond{bodyRenderer->GetMaterialCount(), bodyRenderer, nullptr};
    EXPECT_EQ(GetInstantiatedMaterial(beyond), nullptr);
    BoundCurves curves{BoundCurve{nullptr, kBindMaterialFloat, 0, bodyRenderer}};
    BoundMaterials entries{beyond};
    // Writing to the out-of-range slot makes no copy and adds no slot to the renderer.
    WriteBoundFloat(curves[0], 1.0F, entries);
    EXPECT_EQ(entries[0].material, nullptr);
    EXPECT_EQ(bodyRenderer->GetMaterialCount(), 1);
}

TEST_F(AnimationBinderTest, NativeFieldsBindByOffsetAndBoolsAreWrittenOutsideAThreshold)
{
    AnimationBinder& binder = GetAnimationBinder();
    void* target = nullptr;
    int type = 0;
    // One channel of a native colour binds as a plain float at that field's address.
    ASSERT_TRUE(binder.CalculateTargetPtr(108, light, "m_Color.g", &target, &type));
    EXPECT_EQ(type, kBindFloat);
    BoundMaterials none;
    WriteBoundFloat(BoundCurve{target, type, 0, light}, 0.25F, none);
    EXPECT_FLOAT_EQ(light->GetColor().g, 0.25F);

    ASSERT_TRUE(binder.CalculateTargetPtr(4, &TransformOf(arm), "m_LocalPosition.z", &target, &type));
    EXPECT_EQ(type, kBindFloat);
    WriteBoundFloat(BoundCurve{target, type, 0, &TransformOf(arm)}, 7.0F, none);
    EXPECT_FLOAT_EQ(TransformOf(arm).GetLocalPosition().z, 7.0F);

    // A whole colour is more than one float and cannot take one curve value; the failure also
    // resets the target.
    EXPECT_FALSE(binder.CalculateTargetPtr(108, light, "m_Color", &target, &type)) << "a colour is no float";
    EXPECT_EQ(target, nullptr);

    ASSERT_TRUE(binder.CalculateTargetPtr(25, bodyRenderer, "m_CastShadows", &target, &type));
    EXPECT_EQ(type, kBindBool);
    const BoundCurve shadows{target, type, 0, bodyRenderer};
    // A magnitude of 0.0005 leaves the bool false and 0.002 sets it true, in either sign, so the
    // threshold lies between them.
    const std::pair<float, bool> writes[] = {{0.0005F, false}, {0.002F, true}, {-0.0005F, false}, {-0.002F, true}};
    for (const auto& [value, expected] : writes)
    {
        WriteBoundFloat(shadows, value, none);
        EXPECT_EQ(bodyRenderer->GetCastShadows(), expected) << value;
    }
}

TEST_F(AnimationBinderTest, BindCurveTakesTheFirstComponentAndNeverBindsMaterials)
{
    BoundCurve curve;
    // BindCurve binds one identity with no materials list; the path reaches the light on Hand,
    // whose m_Intensity binds as a float.
    EXPECT_TRUE(GetAnimationBinder().BindCurve(CurveID("Arm/Hand", 108, "m_Intensity", nullptr), curve,
                                               TransformOf(root)));
    EXPECT_EQ(curve.targetType, kBindFloat);
    EXPECT_EQ(curve.targetObject, light);

    BoundCurve untouched;
    // A material curve and a missing path both fail and leave the curve at its default, unbound
    // and with no target.
    EXPECT_FALSE(GetAnimationBinder().BindCurve(CurveID("Body", 21, "_Color.r", nullptr), untouched,
                                                TransformOf(root)));
    EXPECT_FALSE(GetAnimationBinder().BindCurve(CurveID("Nowhere", 4, "m_LocalPosition", nullptr), untouched,
                                                TransformOf(root)));
    EXPECT_EQ(untouched.targetType, kUnbound);
    EXPECT_EQ(untouched.targetObject, nullptr);
}
} // namespace
