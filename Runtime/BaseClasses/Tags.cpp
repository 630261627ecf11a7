/*
 * Keeps process-wide lookup tables from tag numbers to names and back, and from the 32 layer
 * indices to names and back, and serializes the user part of them through TagManager.
 * RegisterDefaultTagsAndLayerMasks wipes the tables and refills them with the built-ins.
 * RegisterTag and RegisterLayer add entries, keeping the first mapping and logging a clash.
 * TagManager's Transfer writes what CurrentNames collects; on reading it passes the result to
 * ApplyReadNames, which resets the tables and registers the read user names again. Lookups answer
 * an empty string or -1 for unknown input.
 */
#include "Runtime/BaseClasses/Tags.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Utilities/LogAssert.h"

#include <map>

// Instantiates the VirtualRedirectTransfer overrides, so each transfer kind reaches
// TagManager::Transfer.
template class TransferRedirects<TagManager, GlobalGameManager>;

namespace
{
// Both directions are kept. The layer side is a fixed array indexed 0..kNumLayers-1, in which an
// empty string means the layer is unnamed.
struct TagTables
{
    std::map<uint32_t, std::string> tagToString;
    std::map<std::string, uint32_t> stringToTag;
    std::string layerToString[kNumLayers];
    std::map<std::string, int> stringToLayer;
};

TagTables gTables;

struct BuiltinName
{
    uint32_t number;
    const char* name;
};

const BuiltinName kBuiltinTags[] = {
    {kUntagged, "Untagged"},      {kRespawnTag, "Respawn"},    {kFinishTag, "Finish"},
    {kEditorOnlyTag, "EditorOnly"}, {kMainCameraTag, "MainCamera"}, {kGameControllerTag, "GameController"},
    {kPlayerTag, "Player"},
};

const BuiltinName kBuiltinLayers[] = {
    {0, "Default"},
    {1, "TransparentFX"},
    {2, "Ignore Raycast"},
    {4, "Water"},
};

void ReportDuplicate(const std::string& message, int line)
{
    DebugStringToFile(message, 0, "Runtime/BaseClasses/Tags", line, kLogModeLog, GetTagManagerPtr());
}
} // namespace

void RegisterDefaultTagsAndLayerMasks()
{
    // Assigning a fresh TagTables drops every user tag and layer name, so a later call starts over
    // from the built-ins; layers other than 0, 1, 2 and 4 stay unnamed.
    gTables = TagTables{};
    for (const BuiltinName& tag : kBuiltinTags)
        RegisterTag(tag.number, tag.name);
    for (const BuiltinName& layer : kBuiltinLayers)
        RegisterLayer(static_cast<int>(layer.number), layer.name);
}

void RegisterTag(uint32_t tag, const std::string& name)
{
    // A clashing non-empty name is logged and keeps its first number. Repeated empty names are
    // stored once and not logged, so StringToTag("") answers the first tag registered with an
    // empty name.
    if (!gTables.stringToTag.emplace(name, tag).second && !name.empty())
        ReportDuplicate("Default GameObject Tag: " + name + " already registered", 120);
    // The number side is checked separately: a reused number keeps its first name and is logged
    // even when the name is empty.
    if (!gTables.tagToString.emplace(tag, name).second)
        ReportDuplicate("Default GameObject Tag for name: " + name + " already registered", 123);
}

void RegisterLayer(int layer, const std::string& name)
{
    // Indices outside 0..31 are dropped without a log.
    if (layer < 0 || layer >= kNumLayers)
        return;
    if (!gTables.stringToLayer.emplace(name, layer).second && !name.empty())
        ReportDuplicate("Default GameObject BitMask: " + name + " already registered", 129);
    std::string& layerName = gTables.layerToString[layer];
    // Only an unnamed slot takes the name; a slot that already has one keeps it, and the clash is
    // logged.
    if (layerName.empty())
        layerName = name;
    else
        ReportDuplicate("Default GameObject BitMask for name: " + name + " already registered", 134);
}

std::string TagToString(uint32_t tag)
{
    const auto found = gTables.tagToString.find(tag);
    return found != gTables.tagToString.end() ? found->second : std::string();
}

int StringToTag(const std::string& name)
{
    const auto found = gTables.stringToTag.find(name);
    return found != gTables.stringToTag.end() ? static_cast<int>(found->second) : -1;
}

std::string LayerToString(int layer)
{
    return layer >= 0 && layer < kNumLayers ? gTables.layerToString[layer] : std::string();
}

int StringToLayer(const std::string& name)
{
    const auto found = gTables.stringToLayer.find(name);
    return found != gTables.stringToLayer.end() ? found->second : -1;
}

int GetDefaultLayer()
{
    return 0;
}

int HighestBit(uint32_t value)
{
    // Each step moves the set bits down and adds the shift to base, leaving 0..15 for the table.
    // Example 0x90: the first two masks miss and 0xF0 hits, so base is 4 and value is 9; the table
    // gives 3, and the result is 7. Only an input of 0 ends with value 0 and base 0, and it
    // returns -1.
    static const int kLastBit[16] = {-1, 0, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3};
    int base = 0;
    if (value & 0xFFFF0000u)
    {
        base += 16;
        value >>= 16;
    }
    if (value & 0x0000FF00u)
    {
        base += 8;
        value >>= 8;
    }
    if (value & 0x000000F0u)
    {
        base += 4;
        value >>= 4;
    }
    return value == 0 && base == 0 ? -1 : base + kLastBit[value];
}

TagManager::TagManager(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

TagManager::~TagManager() = default;

int TagManager::GetClassID() const
{
    return GetClassIDStatic();
}

void TagManager::Update()
{
}

TagManager::StoredNames TagManager::CurrentNames()
{
    StoredNames names;
    // Map order yields the user tags sorted by number; entries outside kFirstUserTag..kLastUserTag
    // are skipped.
    for (auto it = gTables.tagToString.lower_bound(kFirstUserTag);
         it != gTables.tagToString.end() && it->first <= kLastUserTag; ++it)
        names.tags.push_back(it->second);
    // Example: user tags Enemy and Pickup give {Enemy, Pickup, ""}, and no user tags give {""}.
    if (names.tags.empty() || !names.tags.back().empty())
        names.tags.emplace_back();
    for (int layer = 0; layer < kNumLayers; ++layer)
        names.layers[layer] = gTables.layerToString[layer];
    return names;
}

void TagManager::ApplyReadNames(const StoredNames& names)
{
    // Resetting first means that names absent from what was read are gone afterwards.
    RegisterDefaultTagsAndLayerMasks();
    // The j-th read tag gets number kFirstUserTag + j, so list position, empty entries included,
    // decides each number; entries past kLastUserTag are dropped.
    for (size_t j = 0; j < names.tags.size() && kFirstUserTag + j <= kLastUserTag; ++j)
        RegisterTag(static_cast<uint32_t>(kFirstUserTag + j), names.tags[j]);
    // Read names of layers below kFirstUserLayer are ignored, and built-in layers keep the names
    // the reset gave them.
    for (int layer = kFirstUserLayer; layer < kNumLayers; ++layer)
        RegisterLayer(layer, names.layers[layer]);
}

std::string TagManager::LayerFieldName(int layer)
{
    // Example: 3 gives "Builtin Layer 3" and 8 gives "User Layer 8".
    return (layer < kFirstUserLayer ? "Builtin Layer " : "User Layer ") + std::to_string(layer);
}

int TagManager::LayerFieldMetaFlag(int layer)
{
    return layer < kFirstUserLayer ? 0x810 : 0x800;
}

void TagManager::RegisterClass()
{
    RegisterClassWithBase<TagManager>("TagManager", false);
}

Object* TagManager::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<TagManager>(mode);
}

TagManager* GetTagManagerPtr()
{
    return static_cast<TagManager*>(GetManagerPtrFromContext(ManagerContext::kTagManager));
}

void ForceInclude_TagManager()
{
}

namespace
{
void InitializeTagsModule()
{
    // Only a register callback is given; the class has no initialize or cleanup step.
    RegisterInitializeClassCallback(TagManager::GetClassIDStatic(), &TagManager::RegisterClass, nullptr, nullptr);
}

const ModuleInitializerRegistration gTagsModule("Tags", &InitializeTagsModule);
} // namespace
