/*
 * Supplies TextAsset's out-of-line members and its registration. At module initialization a
 * callback is registered under the class's ID that, when run, registers the class under its name.
 */
#include "Runtime/Misc/TextAsset.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"

// Explicit instantiation puts the transfer redirects for this class pair in this translation unit.
template class TransferRedirects<TextAsset, NamedObject>;

TextAsset::TextAsset(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

TextAsset::~TextAsset() = default;

void TextAsset::AwakeFromLoad(AwakeFromLoadMode)
{
}

int TextAsset::GetClassID() const
{
    return GetClassIDStatic();
}

// Always returns true; SetScriptDontDirty is the variant that leaves the dirty flag alone.
bool TextAsset::SetScript(const std::string& script)
{
    m_Script = script;
    SetDirty();
    return true;
}

// A plain text asset names no script class, so the result is empty.
std::string TextAsset::GetScriptClassName() const
{
    return std::string();
}

void TextAsset::RegisterClass()
{
    RegisterClassWithBase<TextAsset>("TextAsset", false);
}

Object* TextAsset::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<TextAsset>(mode);
}

void ForceInclude_TextAsset()
{
}

namespace
{
void InitializeTextAssetModule()
{
    RegisterInitializeClassCallback(TextAsset::GetClassIDStatic(), &TextAsset::RegisterClass, nullptr, nullptr);
}

const ModuleInitializerRegistration gTextAssetModule("TextAsset", &InitializeTextAssetModule);
} // namespace
