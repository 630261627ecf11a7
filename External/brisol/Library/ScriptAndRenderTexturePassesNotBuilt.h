#pragma once

namespace Brisol
{
class Pass;
class ShaderState;

// Grab, off-screen and script passes have no pass objects yet: none is made, and the subshader that
// names one goes without it.
Pass* MakeScriptOrRenderTexturePassNotBuilt(const ShaderState& enclosing);

} // namespace Brisol
