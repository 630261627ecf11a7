/*
 * Defines the stored compiled-program asset class: its class identity, its name taken from the
 * program path, and its registration with the class registry when the module initializes; storage
 * itself is inherited from the text asset.
 */
#include "External/brisol/Library/CGProgram.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Utilities/PathNameUtility.h"

template class TransferRedirects<CGProgram, TextAsset>;

CGProgram::CGProgram(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

CGProgram::~CGProgram() = default;

int CGProgram::GetClassID() const
{
    return GetClassIDStatic();
}

std::string CGProgram::GetScriptClassName() const
{
    // The program's name comes from its path, not from stored data.
    return GetLastPathNameComponent(m_ProgramPath);
}

void CGProgram::RegisterClass()
{
    RegisterClassWithBase<CGProgram>("CGProgram", false);
}

Object* CGProgram::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<CGProgram>(mode);
}

void ForceInclude_CGProgram()
{
}

namespace
{
void InitializeCGProgramModule()
{
    RegisterInitializeClassCallback(CGProgram::GetClassIDStatic(), &CGProgram::RegisterClass, nullptr, nullptr);
}

// A namespace-scope object constructed during static initialization; it ties
// InitializeCGProgramModule to this module.
const ModuleInitializerRegistration gCGProgramModule("CGProgram", &InitializeCGProgramModule);
} // namespace
