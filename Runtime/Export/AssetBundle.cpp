/*
 * Implements the asset bundle's lifetime and its registration with the class system.
 * AttachWebStream takes a reference on the web stream and records the in-memory files registered
 * from it. The destructor closes those files before dropping that reference. Serialization reaches
 * TransferRedirect through one virtual overload per transfer kind. A module initializer registers
 * the class's init callback.
 */
#include "Runtime/Export/AssetBundle.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/Export/TavikWebStream.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Utilities/Word.h"

AssetBundle::AssetBundle(ObjectCreationMode mode) : NamedObject(mode)
{
}

AssetBundle::~AssetBundle()
{
    // The registered files read the stream's bytes; they must not outlive the reference.
    if (PersistentManager* persistent = GetPersistentManagerPtr())
    {
        for (const std::string& file : m_RegisteredFiles)
            persistent->UnloadStream(file);
    }
    if (m_WebStream != nullptr)
        m_WebStream->Release();
}

void AssetBundle::AttachWebStream(TavikWebStream* stream, std::vector<std::string> registeredFiles)
{
    // The new stream is retained before the old one is released. If the same stream is attached
    // again, releasing first could drop its last reference before the retain.
    if (stream != nullptr)
        stream->Retain();
    if (m_WebStream != nullptr)
        m_WebStream->Release();
    m_WebStream = stream;
    // The new list replaces the old one, so files recorded earlier are no longer closed by this
    // bundle.
    m_RegisteredFiles = std::move(registeredFiles);
}

AssetBundle::Range AssetBundle::GetPathRange(const std::string& name) const
{
    // Only the query is lower-cased, so entries must be stored under lower-case names. For
    // example, Hero finds entries stored as hero but not ones stored as Hero.
    return m_Container.equal_range(ToLower(name));
}

int AssetBundle::GetClassID() const
{
    return GetClassIDStatic();
}

void AssetBundle::VirtualRedirectTransfer(ProxyTransfer& transfer)
{
    TransferRedirect(*this, transfer);
}

void AssetBundle::VirtualRedirectTransfer(SafeBinaryRead& transfer)
{
    TransferRedirect(*this, transfer);
}

void AssetBundle::VirtualRedirectTransfer(StreamedBinaryWrite<false>& transfer)
{
    TransferRedirect(*this, transfer);
}

void AssetBundle::VirtualRedirectTransfer(StreamedBinaryRead<true>& transfer)
{
    TransferRedirect(*this, transfer);
}

void AssetBundle::VirtualRedirectTransfer(StreamedBinaryRead<false>& transfer)
{
    TransferRedirect(*this, transfer);
}

void AssetBundle::VirtualRedirectTransfer(RemapPPtrTransfer& transfer)
{
    TransferRedirect(*this, transfer);
}

void AssetBundle::RegisterClass()
{
    RegisterClassWithBase<AssetBundle>("AssetBundle", false);
}

Object* AssetBundle::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<AssetBundle>(mode);
}

void ForceInclude_AssetBundle()
{
}

namespace
{
void InitializeAssetBundleModule()
{
    RegisterInitializeClassCallback(AssetBundle::GetClassIDStatic(), &AssetBundle::RegisterClass, nullptr, nullptr);
}

const ModuleInitializerRegistration gAssetBundleModule("AssetBundle", &InitializeAssetBundleModule);
} // namespace
