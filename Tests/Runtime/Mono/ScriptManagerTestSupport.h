#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntimeStartup.h"
#include "Runtime/Mono/MonoScript.h"
#include "Tests/Support/CaptureOutput.h"
#include "Tests/Support/MonoTestRuntime.h"
#include "Tests/Support/ScriptManagerLoading.h"

#include <gtest/gtest.h>

#include <string>

void ExportHostingFixture();

inline const char* const kFixtureIdentifier = "Fixture";

// One script manager for the process, holding the engine assembly and the fixture as script
// assembly. The message identifiers are numbered and the script component's message handler is in
// the dispatch tables before any script binds, as at start-up.
inline MonoManager& LoadedScriptManager()
{
    static MonoManager* manager = [] {
        StartMonoTestRuntime(TAVIK_TEST_FIXTURE_ASSEMBLY, &ExportHostingFixture);
        Tavik::GameObject::InitializeMessageIdentifiers();
        MonoBehaviour::InitializeClass();
        Tavik::GameObject::InitializeMessageHandlers();
        return &LoadScriptManager(TAVIK_TEST_FIXTURE_ASSEMBLY, kFixtureIdentifier);
    }();
    return *manager;
}

// A new script asset of the fixture's class, bound as the manager binds it; the output is the log.
inline MonoScript* MakeBoundScript(MonoManager& manager, const std::string& className, std::string* output = nullptr)
{
    MonoScript* script = nullptr;
    const std::string log = CaptureStdout([&] { script = NewBoundScript(manager, className, kFixtureIdentifier); });
    if (output != nullptr)
        *output = log;
    return script;
}
