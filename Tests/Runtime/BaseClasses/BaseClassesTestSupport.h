/*
 * Test support for object-model tests. FakePersistentManager replaces the persistent manager's
 * read, availability and unpersist functions with static ones. These serve objects from a list
 * each test fills and log every read and unpersist request. ObjectModelTest registers the classes
 * and installs these functions in SetUp. It copies both function tables when it is constructed,
 * which is before SetUp, and restores them in TearDown.
 */
#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/PersistentManagerSeam.h"
#include "Runtime/BaseClasses/ScriptWrapperSeam.h"
#include "Tests/Support/EngineSetup.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

// A persistent manager stand-in for tests: it "loads" the objects a test hands it by ID and
// records what it was asked.
struct FakePersistentManager
{
    // Scanned in order by ID, so with duplicate IDs the first entry wins.
    static inline std::vector<std::pair<int32_t, Object*>> loadable;
    static inline std::vector<int32_t> readRequests;
    static inline std::vector<std::pair<int32_t, int>> unpersistRequests;

    static Object* Read(int32_t instanceID)
    {
        readRequests.push_back(instanceID);
        for (const auto& [id, object] : loadable)
            if (id == instanceID)
                return object;
        return nullptr;
    }
    // Answers from the same list as Read, but logs nothing.
    static bool IsAvailable(int32_t instanceID)
    {
        for (const auto& entry : loadable)
            if (entry.first == instanceID)
                return true;
        return false;
    }
    static void MakeUnpersistent(int32_t instanceID, int mode) { unpersistRequests.emplace_back(instanceID, mode); }

    // Clears the list and the logs, then starts from the current table, so any function not
    // replaced here stays as it was.
    static void Install()
    {
        loadable.clear();
        readRequests.clear();
        unpersistRequests.clear();
        PersistentManagerFunctions functions = GetPersistentManagerFunctions();
        functions.readObject = &Read;
        functions.isObjectAvailable = &IsAvailable;
        functions.makeObjectUnpersistent = &MakeUnpersistent;
        SetPersistentManagerFunctions(functions);
    }
};

class ObjectModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureClassesRegistered();
        FakePersistentManager::Install();
    }
    // Puts back what start-up installed, for the tests after this one.
    void TearDown() override
    {
        SetPersistentManagerFunctions(m_SavedPersistentManager);
        SetScriptWrapperFunctions(m_SavedScriptWrapper);
    }

private:
    // Captured at construction, before Install, so TearDown restores the functions that were in
    // place before the test.
    const PersistentManagerFunctions m_SavedPersistentManager = GetPersistentManagerFunctions();
    const ScriptWrapperFunctions m_SavedScriptWrapper = GetScriptWrapperFunctions();
};
