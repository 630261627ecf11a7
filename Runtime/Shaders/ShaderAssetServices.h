#pragma once

#include "Runtime/Misc/EngineServices.h"

// The shader services the shader assets and their lookup by name provide from start-up.
ShaderServices& GetShaderAssetServices();
