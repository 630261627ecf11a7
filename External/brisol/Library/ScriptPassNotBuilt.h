#pragma once

namespace Brisol
{
class Pass;
class ShaderState;

// Script passes have no pass objects until scripts can be created by class name: none is made, and
// the subshader that names one goes without it.
Pass* MakeScriptPassNotBuilt(const ShaderState& enclosing);

} // namespace Brisol
