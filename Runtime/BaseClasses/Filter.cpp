/*
 * Registers Filter with the class registry under its static class ID and name when the module
 * initialiser runs; PRODUCE returns nullptr, so the registry gets no factory that builds an
 * instance of this class.
 */
#include "Runtime/BaseClasses/Filter.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"

Filter::Filter(ObjectCreationMode mode) : Tavik::Component(mode)
{
}

Filter::~Filter() = default;

int Filter::GetClassID() const
{
    return GetClassIDStatic();
}

void Filter::RegisterClass()
{
    RegisterClassWithBase<Filter>("Filter", true);
}

Object* Filter::PRODUCE(ObjectCreationMode)
{
    return nullptr;
}

void ForceInclude_Filter()
{
}

namespace
{
void InitializeFilterModule()
{
    RegisterInitializeClassCallback(Filter::GetClassIDStatic(), &Filter::RegisterClass, nullptr, nullptr);
}

const ModuleInitializerRegistration gFilterModule("Filter", &InitializeFilterModule);
} // namespace
