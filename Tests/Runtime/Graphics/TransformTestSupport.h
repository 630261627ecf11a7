/*
 * Shared fixture and checks for the Transform tests. ExpectNear compares vectors component by
 * component, and ExpectSameRotation compares quaternions through their dot product. Before every
 * test, TransformTest clears the static TransformChangeListener record and hooks. It tracks each
 * object built through Make and destroys the ones still alive at teardown.
 */
#pragma once

#include "Runtime/Graphics/Transform.h"
#include "Tests/Runtime/Graphics/TransformChangeListener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline void ExpectNear(const Vector3f& actual, const Vector3f& expected, float tolerance = 1e-4F)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Rotations that are equal up to sign.
inline void ExpectSameRotation(const Quaternionf& actual, const Quaternionf& expected, float tolerance = 1e-4F)
{
    // For unit quaternions the dot product is 1 when they match and -1 when one is the negation of
    // the other, so its absolute value is what gets tested.
    EXPECT_NEAR(std::abs(Dot(actual, expected)), 1.0F, tolerance);
}

class TransformTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureTransformTestEngine();
        // The listener state is static, so entries and hooks left by an earlier test would
        // otherwise leak into this one.
        TransformChangeListener::changes.clear();
        TransformChangeListener::onChange = nullptr;
        TransformChangeListener::onDestroy = nullptr;
    }
    void TearDown() override
    {
        TransformChangeListener::onChange = nullptr;
        TransformChangeListener::onDestroy = nullptr;
        // Destroying a parent takes its children, so the objects are found again by instance ID.
        for (const int32_t id : m_MadeIDs)
            if (Object* gameObject = Object::IDToPointer(id))
                DestroyObject(gameObject);
    }

    Tavik::GameObject* Make(const std::string& name, Transform* parent = nullptr, bool listens = false)
    {
        Tavik::GameObject* gameObject = MakeGameObject(name, parent, listens);
        m_Made.push_back(gameObject);
        m_MadeIDs.push_back(gameObject->GetInstanceID());
        return gameObject;
    }

    std::vector<Tavik::GameObject*> m_Made;
    std::vector<int32_t> m_MadeIDs;
};
