/*
 * Remaps object references: RemapPPtrTransfer walks an object's fields, keeping a stack of the
 * meta flags accumulated down the fields. At each reference it asks a GenerateIDFunctor for the
 * new instance ID. RemapFunctor decides from a map and option bits, and RemapPPtrs connects the
 * two for one object. The data-file query used by option 1 is held in one installed function
 * pointer.
 */
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/TransferFlags.h"

namespace
{
// Installed by the persistent manager before main.
InstanceIDHasDataFilePathFunction gInstanceIDHasDataFilePath = nullptr;

enum RemapOptions
{
    kClearReferencesNotFromDataFiles = 1,
    kClearFlaggedReferences = 4,
};
} // namespace

void SetInstanceIDHasDataFilePathFunction(InstanceIDHasDataFilePathFunction function)
{
    gInstanceIDHasDataFilePath = function;
}

InstanceIDHasDataFilePathFunction GetInstanceIDHasDataFilePathFunction()
{
    return gInstanceIDHasDataFilePath;
}

// The stack starts with a 0 entry, which holds the top-level flags.
RemapPPtrTransfer::RemapPPtrTransfer(int flags) : m_MetaMaskStack{0}, m_Flags(flags)
{
}

void RemapPPtrTransfer::PushMetaFlag(int flags)
{
    // Flags build up with each level: outer 0x80 and inner 0x2 give 0x82, and PopMetaFlag restores
    // 0x80.
    m_CachedMetaMaskStackTop |= flags;
    m_MetaMaskStack.push_back(m_CachedMetaMaskStackTop);
}

void RemapPPtrTransfer::PopMetaFlag()
{
    m_MetaMaskStack.pop_back();
    m_CachedMetaMaskStackTop = m_MetaMaskStack.empty() ? 0 : m_MetaMaskStack.back();
}

int32_t RemapPPtrTransfer::Generate(int32_t instanceID, int metaFlags)
{
    // A reference's own flags apply only to this one call.
    if (metaFlags != 0)
        PushMetaFlag(metaFlags);
    const int32_t result = m_GenerateIDFunctor->GenerateInstanceID(instanceID, m_CachedMetaMaskStackTop);
    if (metaFlags != 0)
        PopMetaFlag();
    return result;
}

int32_t RemapFunctor::GenerateInstanceID(int32_t oldInstanceID, int metaFlags)
{
    // The order decides the outcome: with option 4, flags 0x6 clear the reference even though 0x2
    // would keep it, and a kept reference is never looked up in the map.
    if ((metaFlags & kMetaClearReferenceWhenRemapping) != 0 && (m_Options & kClearFlaggedReferences) != 0)
        return 0;
    if ((metaFlags & kMetaKeepReferenceWhenRemapping) != 0)
        return oldInstanceID;
    const auto found = m_Map->find(oldInstanceID);
    if (found != m_Map->end())
        return found->second;
    if ((metaFlags & kMetaLocalReference) != 0)
        return 0;
    if ((m_Options & kClearReferencesNotFromDataFiles) != 0)
        return gInstanceIDHasDataFilePath(oldInstanceID) ? oldInstanceID : 0;
    return oldInstanceID;
}

void RemapPPtrs(Object& object, const RemapFunctor::InstanceIDMap& map, int options)
{
    RemapFunctor functor(map, options);
    // Transfer flags 0: the functor alone decides each ID.
    RemapPPtrTransfer transfer(0);
    transfer.SetGenerateIDFunctor(&functor);
    object.VirtualRedirectTransfer(transfer);
}
