#pragma once

struct ParticleServices;

// The particle systems' service slot: the per-frame update and the mesh emitters' meshes.
ParticleServices& GetParticleServices();
