#pragma once

#include "Runtime/Math/Random.h"

// The particle code's four generators, each seeded 1 at start-up and never reseeded by the engine:
// the order of draws from each is part of the particles' behaviour.
Rand& ParticleEmissionRand();
Rand& EllipsoidEmitterRand();
Rand& MeshEmitterRand();
Rand& ParticleAnimatorRand();

// Seeds all four with 1 again, for tests that follow the draws by hand.
void ResetParticleRandomGenerators();
