#pragma once

#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/BaseClasses/GameManager.h"

#include <cstdint>
#include <type_traits>
#include <string>
#include <vector>

// Tag and layer names. The tables are process-wide and exist before the TagManager loads.
enum BuiltinTag : uint32_t
{
    kUntagged = 0,
    kRespawnTag = 1,
    kFinishTag = 2,
    kEditorOnlyTag = 3,
    kMainCameraTag = 5,
    kPlayerTag = 6,
    kGameControllerTag = 7,
    kFirstUserTag = 20000,
    kLastUserTag = 30000,
};

const int kNumLayers = 32;
const int kFirstUserLayer = 8;

void RegisterDefaultTagsAndLayerMasks();
void RegisterTag(uint32_t tag, const std::string& name);
void RegisterLayer(int layer, const std::string& name);
std::string TagToString(uint32_t tag);
// -1 when the name is not registered.
int StringToTag(const std::string& name);
// The empty string for an unnamed layer or an index outside 0..31.
std::string LayerToString(int layer);
int StringToLayer(const std::string& name);
int GetDefaultLayer();
// Index of the most significant set bit, -1 for 0.
int HighestBit(uint32_t value);

// The global manager that reads and writes the project's tags and layer names; it keeps no state
// of its own.
class TagManager : public TransferRedirects<TagManager, GlobalGameManager>
{
public:
    using Super = GlobalGameManager;

    explicit TagManager(ObjectCreationMode mode);
    ~TagManager() override;

    int GetClassID() const override;

    virtual void Update();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // What a transfer sees: the user tags and the 32 layer names.
    struct StoredNames
    {
        std::vector<std::string> tags;
        std::string layers[kNumLayers];
    };
    // The current names as written (and as a tolerant reader's defaults): user tags in tag order,
    // followed by one empty name when there are none or the last is not empty.
    static StoredNames CurrentNames();
    // Replaces the tables by the built-in ones plus what was read.
    static void ApplyReadNames(const StoredNames& names);
    // Name of the serialized field of a layer: "Builtin Layer %d" or "User Layer %d".
    static std::string LayerFieldName(int layer);
    // Meta flag of a layer's field.
    static int LayerFieldMetaFlag(int layer);

    static int GetClassIDStatic() { return 78; }
    static const char* GetTypeString() { return "TagManager"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);
};

template <class TransferFunction>
void TagManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Writers write the current names; readers start from them so that a missing field keeps its
    // value, except that the streamed readers read every field and start the tag list empty.
    StoredNames names = CurrentNames();
    const bool streamedReading = TransferFunction::IsReading() && !std::is_same_v<TransferFunction, SafeBinaryRead>;
    if (streamedReading)
        names.tags.clear();
    transfer.Transfer(names.tags, "tags", 2048);
    for (int layer = 0; layer < kNumLayers; ++layer)
    {
        transfer.Transfer(names.layers[layer], LayerFieldName(layer).c_str(), LayerFieldMetaFlag(layer));
        transfer.Align();
    }
    if (TransferFunction::IsReading())
        ApplyReadNames(names);
}

TagManager* GetTagManagerPtr();

void ForceInclude_TagManager();
