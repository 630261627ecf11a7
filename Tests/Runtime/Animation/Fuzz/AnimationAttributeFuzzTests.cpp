/*
 * Fuzzes the animation binder's attribute resolution with random strings against a renderer and a
 * transform. Every call captures standard output, so any logging fails the test. Known malformed
 * material forms must fail and leave the type code at 0. Any attribute that does bind must give a
 * code whose low and high bits stay in the checked bounds, and a transform target must point
 * inside the transform object.
 */
#include "Runtime/Animation/AnimationBinder.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Support/CaptureOutput.h"
#include "Tests/Support/EngineSetup.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace
{
// Attributes built from the characters the forms are made of, plus a few others.
std::string RandomAttribute(std::mt19937& random)
{
    // Each attribute has 0 to 12 units, so it can be empty. Each unit is a whole piece with a
    // one-in-three chance, otherwise a single alphabet character.
    static const std::string kAlphabet = "[]._-+ 0123456789xyzwrgbaoqsCMTm_LocalPositionoffsetscalerotation\x01\xff";
    static const char* const kPieces[] = {"[", "]", ".", "_Color", "_MainTex", "offset", "scale", "rotation",
                                          "m_LocalPosition", "m_LocalScale", "2147483648", "-1"};
    std::string text;
    const int length = std::uniform_int_distribution<int>(0, 12)(random);
    for (int i = 0; i < length; ++i)
    {
        if (random() % 3 == 0)
            text += kPieces[random() % std::size(kPieces)];
        else
            text += kAlphabet[random() % kAlphabet.size()];
    }
    return text;
}

class AnimationAttributeFuzz : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureClassesRegistered();
        gameObject = CreateGameObject("Body", {"Transform", "MeshRenderer"});
        renderer = gameObject->QueryComponent<Renderer>();
        transform = gameObject->QueryComponent<Transform>();
    }
    void TearDown() override { DestroyObject(gameObject); }

    // The binder call runs inside CaptureStdout. Any output fails as an expectation tagged with
    // the attribute, and the bind result is still returned to the caller.
    bool Resolve(int classID, Object* object, const std::string& attribute, void*& target, int& type)
    {
        bool bound = false;
        const std::string output = CaptureStdout(
            [&] { bound = GetAnimationBinder().CalculateTargetPtr(classID, object, attribute.c_str(), &target, &type); });
        EXPECT_EQ(output, "") << attribute;
        return bound;
    }

    Tavik::GameObject* gameObject = nullptr;
    Renderer* renderer = nullptr;
    Transform* transform = nullptr;
};

TEST_F(AnimationAttributeFuzz, NamedMaterialAttributesFailOrBindAsTheFormsSay)
{
    void* target = nullptr;
    int type = -1;
    for (const char* failing : {"[", "_C.q", "[-1]._Color", "[2147483648]._Color"})
    {
        // Type starts at -1 and must be 0 after each failure, so a failing resolve writes the type
        // and does not leave it as it was.
        EXPECT_FALSE(Resolve(21, renderer, failing, target, type)) << failing;
        EXPECT_EQ(type, 0);
    }
    ASSERT_TRUE(Resolve(21, renderer, "", target, type));
    EXPECT_EQ(type & 0xF, kBindMaterialFloat);
    EXPECT_EQ(target, nullptr) << "slot 0";
}

TEST_F(AnimationAttributeFuzz, RandomAttributesNeverCrashLogOrGiveACodeOutsideTheForms)
{
    // A fixed seed makes every run try the same 20000 attributes.
    std::mt19937 random(80);
    const int32_t objectSize = Object::ClassIDToRTTI(transform->GetClassID())->size;
    for (int i = 0; i < 20000; ++i)
    {
        const std::string attribute = RandomAttribute(random);
        void* target = nullptr;
        int type = 0;
        // A bound renderer attribute must have low four bits from 6 to 9, top four bits below 4
        // and a non-negative target when read as an integer.
        if (Resolve(21, renderer, attribute, target, type))
        {
            const uint32_t code = static_cast<uint32_t>(type);
            EXPECT_GE(code & 0xF, 6u) << attribute;
            EXPECT_LE(code & 0xF, 9u) << attribute;
            EXPECT_LT(code >> 28, 4u) << attribute;
            EXPECT_GE(reinterpret_cast<intptr_t>(target), 0) << attribute;
        }
        if (Resolve(4, transform, attribute, target, type))
        {
            // The offset is measured from the transform's start and must lie within the class's
            // RTTI size, from 0 to size − 1.
            const auto offset = static_cast<uint8_t*>(target) - reinterpret_cast<uint8_t*>(transform);
            EXPECT_GE(offset, 0) << attribute;
            EXPECT_LT(offset, objectSize) << attribute;
        }
        // Stops at the first failure so that a broken binder does not report thousands of repeats.
        if (::testing::Test::HasFailure())
            return;
    }
}
} // namespace
