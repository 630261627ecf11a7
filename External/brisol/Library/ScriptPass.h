#pragma once

#include "External/brisol/Library/Pass.h"
#include "Runtime/BaseClasses/PPtr.h"

#include <string>

class Object;

namespace Brisol
{
// What script passes need of the script runtime, which registers it when it starts. Without one no
// script object can be made, so every script pass is unsupported.
struct ScriptPassHost
{
    // A new script object of the scriptable-object script of that class name; null when none can be made.
    Object* (*createScript)(const std::string& className);
    // Hands the script's instance the material being rendered and, withRenderer, the renderer being
    // drawn; false when the script has no managed instance.
    bool (*setupScript)(Object& script, bool withRenderer);
    // Whether the script class has an instance method of that name.
    bool (*hasMethod)(Object& script, const char* method);
    // Invokes that method without arguments; its result as a bool.
    bool (*callMethod)(Object& script, const char* method);
};

// Null unregisters.
void SetScriptPassHost(const ScriptPassHost* host);

// A pass handed to a script object made from its script class name: the script's methods decide
// whether the pass is supported and do the set-up for the draw.
class ScriptPass : public Pass
{
public:
    explicit ScriptPass(const ShaderState& state);
    ~ScriptPass() override;

    bool ApplyPass() override;
    bool WantsVisibilityEvents() override { return true; }
    void BecameVisible() override;
    void BecameInvisible() override;
    bool IsPassSupported() override;
    Pass* Clone() const override;

    // Makes the script object on first use and hands it the current material and renderer.
    bool SetupScript(bool withRenderer);
    // The script method's result; resultWhenMissing when the script has no such method, false when
    // there is no script.
    bool CallScript(const char* method, bool resultWhenMissing, bool withRenderer);
    // Runs the pending script's OnCleanup after the draw.
    static void DoCleanup();

    void SetScriptName(const std::string& name) { m_ScriptName = name; }
    const std::string& GetScriptName() const { return m_ScriptName; }
    Object* GetScriptObject() const { return m_Script; }

private:
    std::string m_ScriptName;
    PPtr<Object> m_Script;
};

// The script pass whose clean-up is pending; null when none is.
extern ScriptPass* s_PostApplyScript;
} // namespace Brisol
