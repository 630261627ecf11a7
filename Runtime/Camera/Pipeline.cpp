/*
 * Registers Pipeline and PipelineManager with the class registry and gives each a PRODUCE factory,
 * so objects of their class IDs can be created. Constructors and destructors add nothing beyond
 * the base classes, and the ForceInclude functions have empty bodies.
 */
#include "Runtime/Camera/Pipeline.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"

template class TransferRedirects<Pipeline, Tavik::Component>;
template class TransferRedirects<PipelineManager, LevelGameManager>;

Pipeline::Pipeline(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

Pipeline::~Pipeline() = default;

int Pipeline::GetClassID() const
{
    return GetClassIDStatic();
}

void Pipeline::RegisterClass()
{
    RegisterClassWithBase<Pipeline>("Pipeline", false);
}

Object* Pipeline::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<Pipeline>(mode);
}

PipelineManager::PipelineManager(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

PipelineManager::~PipelineManager() = default;

int PipelineManager::GetClassID() const
{
    return GetClassIDStatic();
}

void PipelineManager::RegisterClass()
{
    RegisterClassWithBase<PipelineManager>("PipelineManager", false);
}

Object* PipelineManager::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<PipelineManager>(mode);
}

void ForceInclude_Pipeline()
{
}

void ForceInclude_PipelineManager()
{
}

namespace
{
void InitializePipelineModule()
{
    // Neither class passes an initialize or cleanup callback, so registration and the factory are
    // all the class-level setup they have.
    RegisterInitializeClassCallback(Pipeline::GetClassIDStatic(), &Pipeline::RegisterClass, nullptr, nullptr);
    RegisterInitializeClassCallback(PipelineManager::GetClassIDStatic(), &PipelineManager::RegisterClass, nullptr,
                                    nullptr);
}

// This namespace-scope object is constructed during static initialization, and its construction
// hands InitializePipelineModule to the module initializer under the name Pipeline.
const ModuleInitializerRegistration gPipelineModule("Pipeline", &InitializePipelineModule);
} // namespace
