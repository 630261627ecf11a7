/*
 * Registers the particle classes with the class registry when the "Particles" module initializes,
 * and hands out one file-level ParticleServices object through GetParticleServices. That object
 * forwards the per-frame update to ParticleEmitter and reads or sets the mesh of a component only
 * when it derives from MeshParticleEmitter. Any other component is ignored on set and reports
 * instance ID 0 on get.
 */
#include "Runtime/Filters/Particles/ParticleSlot.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Filters/Particles/MeshParticleEmitter.h"
#include "Runtime/Filters/Particles/ParticleAnimator.h"
#include "Runtime/Filters/Particles/ParticleRenderer.h"
#include "Runtime/Misc/EngineServices.h"

namespace
{
// Checked downcast: null for every component not derived from the mesh emitter class, which lets
// both mesh methods below fall through quietly.
MeshParticleEmitter* AsMeshEmitter(Tavik::Component& component)
{
    return component.IsDerivedFrom(MeshParticleEmitter::GetClassIDStatic()) ? static_cast<MeshParticleEmitter*>(&component)
                                                                             : nullptr;
}

struct ParticleSlot final : ParticleServices
{
    void UpdateAllParticleSystems() override { ParticleEmitter::UpdateAllParticleSystems(); }
    // Does nothing for a component that is not a mesh emitter; no error is logged.
    void SetEmitterMesh(Tavik::Component& emitter, int32_t meshInstanceID) override
    {
        if (MeshParticleEmitter* mesh = AsMeshEmitter(emitter))
            mesh->SetMesh(PPtr<Mesh>::FromInstanceID(meshInstanceID));
    }
    int32_t GetEmitterMesh(Tavik::Component& emitter) override
    {
        MeshParticleEmitter* mesh = AsMeshEmitter(emitter);
        return mesh != nullptr ? mesh->GetMesh().GetInstanceID() : 0;
    }
};

ParticleSlot gParticleSlot;

void InitializeParticleModule()
{
    // Only the base emitter and the renderer pass a cleanup callback; the third argument is null
    // for every class here.
    RegisterInitializeClassCallback(ParticleEmitter::GetClassIDStatic(), &ParticleEmitter::RegisterClass, nullptr,
                                    &ParticleEmitter::CleanupClass);
    RegisterInitializeClassCallback(EllipsoidParticleEmitter::GetClassIDStatic(),
                                    &EllipsoidParticleEmitter::RegisterClass, nullptr, nullptr);
    RegisterInitializeClassCallback(MeshParticleEmitter::GetClassIDStatic(), &MeshParticleEmitter::RegisterClass,
                                    nullptr, nullptr);
    RegisterInitializeClassCallback(ParticleAnimator::GetClassIDStatic(), &ParticleAnimator::RegisterClass, nullptr,
                                    nullptr);
    RegisterInitializeClassCallback(ParticleRenderer::GetClassIDStatic(), &ParticleRenderer::RegisterClass, nullptr,
                                    &Renderer::CleanupClass);
}

// Pairs the module name with its initializer at static initialization, so the classes above are
// registered only when the "Particles" module runs.
const ModuleInitializerRegistration gParticleModule("Particles", &InitializeParticleModule);
} // namespace

// Always the same file-local object, alive for the whole program.
ParticleServices& GetParticleServices()
{
    return gParticleSlot;
}
