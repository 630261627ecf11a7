/*
 * A pass factory that makes nothing: every call returns null.
 */
#include "External/brisol/Library/ScriptAndRenderTexturePassesNotBuilt.h"

namespace Brisol
{

Pass* MakeScriptOrRenderTexturePassNotBuilt(const ShaderState& enclosing)
{
    return nullptr;
}

} // namespace Brisol
