#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class TavikWebStream;

// The directory of a bundle of data files downloaded as one web stream: its assets by lower-case
// name, a preload table and the main asset. The bundle holds one reference on its stream, whose
// bytes back the bundle's in-memory files.
class AssetBundle : public NamedObject
{
public:
    using Super = NamedObject;

    struct AssetInfo
    {
        int preloadIndex = 0;
        int preloadSize = 0;
        PPtr<Object> asset;

        static const char* GetTypeString() { return "AssetInfo"; }

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(preloadIndex, "preloadIndex");
            transfer.Transfer(preloadSize, "preloadSize");
            transfer.Transfer(asset, "asset");
        }
    };

    using Container = std::multimap<std::string, AssetInfo>;
    using Range = std::pair<Container::const_iterator, Container::const_iterator>;

    // Meta flag of the three stored fields.
    static constexpr int kFieldMetaFlags = 0x20000;

    explicit AssetBundle(ObjectCreationMode mode);
    // Closes the in-memory files the bundle registered, then releases its web stream.
    ~AssetBundle() override;

    int GetClassID() const override;
    void VirtualRedirectTransfer(ProxyTransfer& transfer) override;
    void VirtualRedirectTransfer(SafeBinaryRead& transfer) override;
    void VirtualRedirectTransfer(StreamedBinaryWrite<false>& transfer) override;
    void VirtualRedirectTransfer(StreamedBinaryRead<true>& transfer) override;
    void VirtualRedirectTransfer(StreamedBinaryRead<false>& transfer) override;
    void VirtualRedirectTransfer(RemapPPtrTransfer& transfer) override;
    using Object::VirtualRedirectTransfer;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The entries stored under the name in lower case.
    Range GetPathRange(const std::string& name) const;
    // Every entry, in name order.
    Range GetAll() const { return {m_Container.begin(), m_Container.end()}; }

    const std::vector<PPtr<Object>>& GetPreloadTable() const { return m_PreloadTable; }
    const AssetInfo& GetMainAsset() const { return m_MainAsset; }
    Container& GetContainerForEditing() { return m_Container; }
    std::vector<PPtr<Object>>& GetPreloadTableForEditing() { return m_PreloadTable; }
    void SetMainAsset(const AssetInfo& info) { m_MainAsset = info; }

    // Takes a reference on the stream (releasing an earlier one) and records the in-memory files
    // registered from it.
    void AttachWebStream(TavikWebStream* stream, std::vector<std::string> registeredFiles);
    TavikWebStream* GetWebStream() const { return m_WebStream; }
    const std::vector<std::string>& GetRegisteredFiles() const { return m_RegisteredFiles; }

    static int GetClassIDStatic() { return 142; }
    static const char* GetTypeString() { return "AssetBundle"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    template<class TransferFunction>
    void TransferVersion1(TransferFunction& transfer);

    std::vector<PPtr<Object>> m_PreloadTable;
    AssetInfo m_MainAsset;
    Container m_Container;
    TavikWebStream* m_WebStream = nullptr;
    std::vector<std::string> m_RegisteredFiles;
};

template<class TransferFunction>
void AssetBundle::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    if constexpr (requires { transfer.IsOldVersion(1); })
    {
        if (transfer.IsOldVersion(1))
        {
            TransferVersion1(transfer);
            return;
        }
    }
    transfer.Transfer(m_PreloadTable, "m_PreloadTable", kFieldMetaFlags);
    transfer.Transfer(m_Container, "m_Container", kFieldMetaFlags);
    transfer.Transfer(m_MainAsset, "m_MainAsset", kFieldMetaFlags);
}

// Version 1 had no preload table and stored plain references as container values and main asset.
template<class TransferFunction>
void AssetBundle::TransferVersion1(TransferFunction& transfer)
{
    std::multimap<std::string, PPtr<Object>> container;
    PPtr<Object> mainAsset;
    transfer.Transfer(container, "m_Container", kFieldMetaFlags);
    transfer.Transfer(mainAsset, "m_MainAsset", kFieldMetaFlags);
    m_Container.clear();
    for (const auto& [name, asset] : container)
        m_Container.emplace(name, AssetInfo{0, 0, asset});
    m_MainAsset = AssetInfo{0, 0, mainAsset};
}

void ForceInclude_AssetBundle();
