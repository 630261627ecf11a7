#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Tests/Support/FakeComponentClass.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace
{
// Doubles that would shadow engine classes: one under the mesh filter's ID, one under its name.
using DoubleUnderAnEngineID = FakeComponentClass<33, Tavik::Component>;
using DoubleUnderAnEngineName = FakeComponentClass<9801, Tavik::Component>;
// Doubles under an ID and a name of their own.
using FreeDouble = FakeComponentClass<9802, Tavik::Component>;
using SecondUnderTheFreeID = FakeComponentClass<9802, Tavik::Component>;
using SecondUnderTheFreeName = FakeComponentClass<9803, Tavik::Component>;

TEST(TestDoubleRegistration, ADoubleUnderAnEngineClassIDIsRefused)
{
    EnsureClassesRegistered();
    bool registered = true;
    EXPECT_NONFATAL_FAILURE(registered = RegisterFakeClass<DoubleUnderAnEngineID>("ShadowOfTheMeshFilter"),
                            "class ID 33 is MeshFilter");
    EXPECT_FALSE(registered);
    EXPECT_EQ(Object::StringToClassID("ShadowOfTheMeshFilter"), -1);
    EXPECT_EQ(Object::ClassIDToString(33), "MeshFilter");
}

TEST(TestDoubleRegistration, ADoubleUnderAnEngineClassNameIsRefused)
{
    bool registered = true;
    EXPECT_NONFATAL_FAILURE(registered = RegisterFakeClass<DoubleUnderAnEngineName>("MeshFilter"),
                            "the name is class 33");
    EXPECT_FALSE(registered);
    EXPECT_EQ(Object::StringToClassID("MeshFilter"), MeshFilter::GetClassIDStatic());
    EXPECT_EQ(Object::ClassIDToRTTI(9801), nullptr);
}

TEST(TestDoubleRegistration, ADoubleOfItsOwnIsRegisteredAndCannotBeShadowedInTurn)
{
    EXPECT_TRUE(RegisterFakeClass<FreeDouble>("FreeTestDouble"));
    EXPECT_EQ(Object::StringToClassID("FreeTestDouble"), 9802);
    EXPECT_NONFATAL_FAILURE(RegisterFakeClass<SecondUnderTheFreeID>("SecondTestDouble"), "class ID 9802");
    EXPECT_NONFATAL_FAILURE(RegisterFakeClass<SecondUnderTheFreeName>("FreeTestDouble"), "the name is class 9802");
    EXPECT_EQ(Object::StringToClassID("FreeTestDouble"), 9802);
    EXPECT_EQ(Object::ClassIDToRTTI(9803), nullptr);
}

// What the refusal guards against: the registry itself keeps the first class of an ID without a
// word and maps a name to the class registered last.
TEST(TestDoubleRegistration, TheRegistryAloneWouldLetASecondClassShadowAName)
{
    EnsureClassesRegistered();
    const int component = Tavik::Component::GetClassIDStatic();
    Object::RegisterClass(9811, component, "RegistryRuleFirst", "RegistryRuleFirst", 8, nullptr, true);
    Object::RegisterClass(9811, component, "RegistryRuleSecond", "RegistryRuleSecond", 8, nullptr, true);
    EXPECT_EQ(Object::ClassIDToString(9811), "RegistryRuleFirst");
    EXPECT_EQ(Object::StringToClassID("RegistryRuleSecond"), -1);

    Object::RegisterClass(9812, component, "RegistryRuleFirst", "RegistryRuleThird", 8, nullptr, true);
    EXPECT_EQ(Object::StringToClassID("RegistryRuleFirst"), 9812);
}
} // namespace
