/*
 * Keeps the four particle generators as file-level statics behind accessors, and reseeds all of
 * them with 1 on request.
 */
#include "Runtime/Filters/Particles/ParticleRandom.h"

#include <initializer_list>

namespace
{
Rand gEmissionRand(1);
Rand gEllipsoidRand(1);
Rand gMeshRand(1);
Rand gAnimatorRand(1);
} // namespace

Rand& ParticleEmissionRand()
{
    return gEmissionRand;
}

Rand& EllipsoidEmitterRand()
{
    return gEllipsoidRand;
}

Rand& MeshEmitterRand()
{
    return gMeshRand;
}

Rand& ParticleAnimatorRand()
{
    return gAnimatorRand;
}

void ResetParticleRandomGenerators()
{
    for (Rand* rand : {&gEmissionRand, &gEllipsoidRand, &gMeshRand, &gAnimatorRand})
        rand->SetSeed(1);
}
