/*
 * Checks that SafeRead fills an AnimationCurve only with the fields named in a stored TypeTree.
 * OlderKey and OlderCurve describe a stored form without outSlope or m_PostInfinity, and their
 * GenerateTree and WriteStream output is read into a curve that already holds keys. Each read test
 * fills the evaluation cache beforehand and expects its time to be infinity afterwards. The last
 * test checks the type string, version and node names of the tree the current curve type
 * generates.
 */
#include "Runtime/Animation/AnimationCurve.h"
#include "Tests/Runtime/Animation/AnimationCurveTestSupport.h"
#include "Tests/Runtime/Serialize/SafeReadTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// An older stored curve: keys without an out-slope, no post-infinity.
struct OlderKey
{
    float time = 0.0f;
    float value = 0.0f;
    float inSlope = 0.0f;

    // These type strings match the ones the current curve's tree carries, as the last test shows,
    // so the stored tree pairs with the current one node by node.
    static const char* GetTypeString() { return "Keyframe"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(value, "value");
        transfer.Transfer(inSlope, "inSlope");
    }
};

struct OlderCurve
{
    std::vector<OlderKey> keys;
    int32_t preInfinity = 0;

    static const char* GetTypeString() { return "AnimationCurve"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Stored under the name and array type the current curve uses, so the stored keys land in
        // its key array.
        transfer.TransferWithTypeString(keys, "m_Curve", "set");
        transfer.Transfer(preInfinity, "m_PreInfinity");
    }
};

TEST(AnimationCurveTolerantRead, FieldsTheDataLacksKeepTheirValues)
{
    OlderCurve older;
    // Each stored key is {time, value, inSlope}; three stored keys against two in the target make
    // the read grow the key array.
    older.keys = {{0, 1, 5}, {1, 2, 6}, {2, 3, 7}};
    older.preInfinity = 1;
    const TypeTree stored = GenerateTree(older);
    const std::vector<uint8_t> bytes = WriteStream(older);

    // Target keys are {time, value, inSlope, outSlope}; only the out-slopes 4 and 8 have no stored
    // counterpart.
    AnimationCurve curve = MakeCurve({{9, 9, 9, 4}, {10, 9, 9, 8}});
    curve.m_PostInfinity = 0;
    // Fills the cache so the check at the end can see the read clear it.
    curve.Evaluate(9.5f);
    ASSERT_TRUE(SafeRead(curve, stored, bytes));
    ASSERT_EQ(curve.GetKeyCount(), 3);
    EXPECT_EQ(curve.GetKey(0).time, 0.0f);
    EXPECT_EQ(curve.GetKey(2).inSlope, 7.0f);
    // Kept from before the read, and zero where the resize added the key.
    EXPECT_EQ(curve.GetKey(0).outSlope, 4.0f);
    EXPECT_EQ(curve.GetKey(1).outSlope, 8.0f);
    EXPECT_EQ(curve.GetKey(2).outSlope, 0.0f);
    EXPECT_EQ(curve.m_PreInfinity, 1);
    // m_PostInfinity is absent from the stored tree, so the 0 set before the read stays.
    EXPECT_EQ(curve.m_PostInfinity, 0);
    EXPECT_EQ(curve.GetCache().time, std::numeric_limits<float>::infinity());
}

TEST(AnimationCurveTolerantRead, TheCurrentFormReadsBackWhole)
{
    AnimationCurveQuat curve;
    KeyframeTpl<Quaternionf> key;
    key.value = Quaternionf(0.5f, 0.5f, 0.5f, 0.5f);
    key.outSlope = Quaternionf(1, 2, 3, 4);
    curve.AddKey(key);
    key.time = 1.0f;
    curve.AddKey(key);
    curve.SetPreInfinity(4);
    const TypeTree stored = GenerateTree(curve);
    AnimationCurveQuat read;
    // Fills the cache of the still empty target before the read.
    read.Evaluate(0.5f);
    ASSERT_TRUE(SafeRead(read, stored, WriteStream(curve)));
    ASSERT_EQ(read.GetKeyCount(), 2);
    EXPECT_EQ(read.GetKey(1).time, 1.0f);
    EXPECT_EQ(read.GetKey(1).outSlope, Quaternionf(1, 2, 3, 4));
    EXPECT_EQ(read.m_PreInfinity, 0);
    EXPECT_EQ(read.GetCache().time, std::numeric_limits<float>::infinity());
}

TEST(AnimationCurveTolerantRead, TheTypeTreeNamesTheStoredFields)
{
    AnimationCurveVec3 curve;
    TypeTree tree = GenerateTree(curve);
    EXPECT_EQ(tree.m_Type, "AnimationCurve");
    EXPECT_EQ(tree.m_Version, 2);
    const TypeTree* array = FindNode(tree, "m_Curve");
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->m_Type, "set");
    const TypeTree* data = FindNode(tree, "data");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->m_Type, "Keyframe");
    // The search for "value" starts at the key node, so it finds the key's field and no other node
    // of that name.
    const TypeTree* value = FindNode(*const_cast<TypeTree*>(data), "value");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->m_Type, "Vector3f");
    EXPECT_NE(FindNode(tree, "m_PostInfinity"), nullptr);
}
} // namespace
