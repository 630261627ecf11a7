/*
 * A script pass factory that makes nothing: every call returns null.
 */
#include "External/brisol/Library/ScriptPassNotBuilt.h"

namespace Brisol
{

Pass* MakeScriptPassNotBuilt(const ShaderState&)
{
    return nullptr;
}

} // namespace Brisol
