#pragma once

#include "Runtime/Misc/EngineServices.h"

// Lights' halos and flares, kept by the level's halo manager and the run's flare manager.
LightEffectServices& GetLightEffectServices();
