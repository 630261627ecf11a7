#pragma once

#include <cstdint>

// Option word carried by every transfer.
enum TransferInstructionFlags : int32_t
{
    kNoTransferInstructionFlags = 0,
    kReadWriteFromSerializedFile = 0x1,     // references are data-file identities (file ID, path ID)
    kIgnoreHierarchyLinks = 0x2,            // classes leave out their hierarchy links
    kIgnoreUnindexedProperties = 0x20,      // the tree generator leaves nodes flagged 0x1000 unnumbered
    kSwapEndianess = 0x200,                 // data in the other byte order
    kGenerateCurrentTypeTree = 0x2000,      // carried only
    kCreatedFromFileMode = 0x800000,        // carried only
};

// Meta-flag bits that the transfer code itself reads or sets (the rest pass through unchanged).
enum TransferMetaFlagBits : int32_t
{
    kMetaHideInEditor = 0x1,
    kMetaKeepReferenceWhenRemapping = 0x2,
    kMetaClearReferenceWhenRemapping = 0x4,
    kMetaStrongReference = 0x40,
    kMetaLocalReference = 0x80,
    kMetaUnindexed = 0x1000,
    kMetaValueType = 0x2000,
};
