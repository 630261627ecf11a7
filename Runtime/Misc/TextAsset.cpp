#include "Runtime/Misc/TextAsset.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"

TextAsset::TextAsset(ObjectCreationMode mode) : NamedObject(mode)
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

bool TextAsset::SetScript(const std::string& script)
{
    m_Script = script;
    SetDirty();
    return true;
}

std::string TextAsset::GetScriptClassName() const
{
    return std::string();
}

void TextAsset::VirtualRedirectTransfer(ProxyTransfer& transfer)
{
    TransferRedirect(*this, transfer);
}

void TextAsset::VirtualRedirectTransfer(SafeBinaryRead& transfer)
{
    TransferRedirect(*this, transfer);
}

void TextAsset::VirtualRedirectTransfer(StreamedBinaryWrite<false>& transfer)
{
    TransferRedirect(*this, transfer);
}

void TextAsset::VirtualRedirectTransfer(StreamedBinaryRead<true>& transfer)
{
    TransferRedirect(*this, transfer);
}

void TextAsset::VirtualRedirectTransfer(StreamedBinaryRead<false>& transfer)
{
    TransferRedirect(*this, transfer);
}

void TextAsset::VirtualRedirectTransfer(RemapPPtrTransfer& transfer)
{
    TransferRedirect(*this, transfer);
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
