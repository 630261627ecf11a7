/*
 * Runs shader passes through a script object. A registered host table creates that object from the
 * pass's class name, hands it the material and renderer, and calls its methods by name. Each pass
 * makes its object lazily on first use and destroys it with the pass. ApplyPass records the pass
 * in s_PostApplyScript and registers DoCleanup, which consumes that record to call OnCleanup after
 * the draw.
 */
#include "External/brisol/Library/ScriptPass.h"

#include "External/brisol/Library/GlobalShaderState.h"
#include "Runtime/BaseClasses/BaseObject.h"

namespace Brisol
{
ScriptPass* s_PostApplyScript = nullptr;

namespace
{
const ScriptPassHost* s_Host = nullptr;

// Hidden, kept across level loads and never saved.
const int kScriptObjectHideFlags = 13;
} // namespace

void SetScriptPassHost(const ScriptPassHost* host)
{
    s_Host = host;
}

ScriptPass::ScriptPass(const ShaderState& state) : Pass(state)
{
}

ScriptPass::~ScriptPass()
{
    // A clean-up still pending must not reach a destroyed pass.
    if (s_PostApplyScript == this)
        s_PostApplyScript = nullptr;
    // Only an object this pass made is destroyed; a clone makes its own object.
    if (Object* script = m_Script)
        DestroyObject(script);
}

bool ScriptPass::SetupScript(bool withRenderer)
{
    if (s_Host == nullptr)
        return false;
    Object* script = m_Script;
    if (script == nullptr)
    {
        // The object is made once and stored; a failed creation leaves m_Script null, so the next
        // call tries again.
        script = s_Host->createScript(m_ScriptName);
        if (script == nullptr)
            return false;
        script->SetHideFlags(kScriptObjectHideFlags);
        m_Script = PPtr<Object>(script);
    }
    return s_Host->setupScript(*script, withRenderer);
}

bool ScriptPass::CallScript(const char* method, bool resultWhenMissing, bool withRenderer)
{
    if (!SetupScript(withRenderer))
        return false;
    Object& script = *m_Script;
    if (!s_Host->hasMethod(script, method))
        return resultWhenMissing;
    return s_Host->callMethod(script, method);
}

bool ScriptPass::IsPassSupported()
{
    // A script without OnIsSupported counts as supported; having no host or no script makes the
    // pass unsupported.
    return CallScript("OnIsSupported", true, false);
}

bool ScriptPass::ApplyPass()
{
    // Registered before the script is called, so the clean-up is pending whatever OnApply returns.
    g_CleanupFunction = &ScriptPass::DoCleanup;
    s_PostApplyScript = this;
    return CallScript("OnApply", false, true);
}

void ScriptPass::BecameVisible()
{
    CallScript("OnBecameVisible", false, true);
}

void ScriptPass::BecameInvisible()
{
    CallScript("OnBecameInvisible", false, true);
}

void ScriptPass::DoCleanup()
{
    ScriptPass* pass = s_PostApplyScript;
    // Cleared before the call so one apply leads to at most one OnCleanup.
    s_PostApplyScript = nullptr;
    if (pass != nullptr)
        pass->CallScript("OnCleanup", false, true);
}

// The clone names the same script class and makes its own script object on first use.
Pass* ScriptPass::Clone() const
{
    auto* clone = new ScriptPass(static_cast<const ShaderState&>(*this));
    clone->m_ScriptName = m_ScriptName;
    return clone;
}
} // namespace Brisol
