/*
 * Resolves built-in engine assets by name and class. A static table lists each asset's file ID and
 * name, grouped by class. InitializeResources registers every row into a name-keyed container of
 * class ID and file ID and records the file IDs in a set so that repeats are reported. GetResource
 * walks the rows for a name, turns a matching row's file ID under kResourcePath into an instance
 * ID through the persistent manager, and returns the object if it has the requested class.
 * DoRegisterBuiltinScript makes script objects persistent at fixed file IDs under the same path,
 * and ResourceManager looks up lowercased paths in its container.
 */
#include "Runtime/Misc/ResourceManager.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Misc/EngineServices.h"
#include "Runtime/Misc/TextAsset.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <cstdio>

// Emits the TransferRedirects members for ResourceManager in this file, from the definitions in
// TransferRedirectsImpl.h.
template class TransferRedirects<ResourceManager, GlobalGameManager>;

// The path that GetResource and DoRegisterBuiltinScript pair with file IDs; both depend on this
// exact string.
const char* const kResourcePath = "Library/tavik default resources";

namespace
{
// One registered asset: its file ID in the resource file and the name that callers look it up by.
struct BuiltinResourceRow
{
    int fileID;
    const char* name;
};

// Groups rows under the class name that is passed to Object::StringToClassID at registration.
struct BuiltinResourceClass
{
    const char* className;
    std::initializer_list<BuiltinResourceRow> rows;
};

// Registered class by class, in file-ID order within each class.
const BuiltinResourceClass kBuiltinResources[] = {
    {"Shader",
     {{1, "Normal-DiffuseFast.shader"},
      {2, "Normal-Bumped.shader"},
      {3, "Normal-Glossy.shader"},
      {4, "Normal-BumpSpec.shader"},
      {5, "Normal-DiffuseDetail.shader"},
      {6, "Normal-VertexLit.shader"},
      {7, "Normal-Diffuse.shader"},
      {8, "Normal-Parallax.shader"},
      {9, "Normal-ParallaxSpec.shader"},
      {10, "Illumin-Diffuse.shader"},
      {11, "Illumin-Bumped.shader"},
      {12, "Illumin-Glossy.shader"},
      {13, "Illumin-BumpSpec.shader"},
      {14, "Illumin-VertexLit.shader"},
      {15, "Illumin-Parallax.shader"},
      {16, "Illumin-ParallaxSpec.shader"},
      {20, "Reflect-Diffuse.shader"},
      {21, "Reflect-Bumped.shader"},
      {22, "Reflect-Glossy.shader"},
      {23, "Reflect-BumpSpec.shader"},
      {24, "Reflect-VertexLit.shader"},
      {25, "Reflect-BumpNolight.shader"},
      {26, "Reflect-BumpVertexLit.shader"},
      {27, "Reflect-Parallax.shader"},
      {28, "Reflect-ParallaxSpec.shader"},
      {30, "Alpha-Diffuse.shader"},
      {31, "Alpha-Bumped.shader"},
      {32, "Alpha-Glossy.shader"},
      {33, "Alpha-BumpSpec.shader"},
      {34, "Alpha-VertexLit.shader"},
      {35, "Alpha-Parallax.shader"},
      {36, "Alpha-ParallaxSpec.shader"},
      {40, "Lightmap-VertexLit.shader"},
      {41, "Lightmap-Diffuse.shader"},
      {42, "Lightmap-Bumped.shader"},
      {43, "Lightmap-Glossy.shader"},
      {44, "Lightmap-BumpSpec.shader"},
      {50, "AlphaTest-VertexLit.shader"},
      {51, "AlphaTest-Diffuse.shader"},
      {52, "AlphaTest-Bumped.shader"},
      {53, "AlphaTest-Glossy.shader"},
      {54, "AlphaTest-BumpSpec.shader"},
      {60, "Shadow-ScreenBlur.shader"},
      {100, "Decal.shader"},
      {101, "Flare.shader"},
      {103, "skybox cubed.shader"},
      {104, "skybox.shader"},
      {200, "Particle Add.shader"},
      {201, "Particle AddMultiply.shader"},
      {202, "Particle AddSmooth.shader"},
      {203, "Particle Alpha Blend.shader"},
      {205, "Particle Multiply.shader"},
      {206, "Particle MultiplyDouble.shader"},
      {207, "Particle Premultiply Blend.shader"},
      {208, "Particle VertexLit Blended.shader"},
      {10101, "Font.shader"},
      {10500, "TerrainShaders/Details/VertexLit.shader"},
      {10501, "TerrainShaders/Details/WavingGrass.shader"},
      {10502, "TerrainShaders/Details/WavingGrassBillboard.shader"},
      {10503, "TerrainShaders/Splats/AddPassLightmap.shader"},
      {10504, "TerrainShaders/Splats/AddPassVertexLit.shader"},
      {10505, "TerrainShaders/Splats/FirstPassLightmap.shader"},
      {10506, "TerrainShaders/Splats/FirstPassVertexLit.shader"},
      {10507, "TerrainShaders/Trees/BillboardTree.shader"},
      {10508, "TerrainShaders/Trees/SH-Tree Bark rendertex.shader"},
      {10509, "TerrainShaders/Trees/SH-Tree Bark.shader"},
      {10510, "TerrainShaders/Trees/SH-Tree Leaves rendertex.shader"},
      {10511, "TerrainShaders/Trees/SH-Tree Leaves.shader"},
      {10512, "TerrainShaders/Vegetation-TwoPassUnlit.shader"},
      {10515, "TerrainShaders/Splats/BaseMapLightmap.shader"},
      {10516, "TerrainShaders/Splats/BaseMapVertexLit.shader"},
      {10517, "TerrainShaders/Splats/AddPassRealtime.shader"},
      {10518, "TerrainShaders/Splats/FirstPassRealtime.shader"},
      {10519, "TerrainShaders/Splats/BaseMapRealtime.shader"}}},
    {"Texture2D",
     {{10001, "Soft.psd"},
      {10103, "Arial Rounded Bold.ttf"},
      {10300, "Default-Particle.psd"},
      {10401, "EscToExit_back.png"},
      {10402, "EscToExit_text.png"},
      {11001, "GameSkin/box.png"},
      {11002, "GameSkin/button active.png"},
      {11003, "GameSkin/button hover.png"},
      {11004, "GameSkin/button on hover.png"},
      {11005, "GameSkin/button on.png"},
      {11006, "GameSkin/button.png"},
      {11007, "GameSkin/horizontal scrollbar thumb.png"},
      {11008, "GameSkin/horizontal scrollbar.png"},
      {11009, "GameSkin/horizontalslider.png"},
      {11010, "GameSkin/slider thumb active.png"},
      {11011, "GameSkin/slider thumb.png"},
      {11012, "GameSkin/slidert humb hover.png"},
      {11013, "GameSkin/toggle active.png"},
      {11014, "GameSkin/toggle hover.png"},
      {11015, "GameSkin/toggle on hover.png"},
      {11016, "GameSkin/toggle on.png"},
      {11017, "GameSkin/toggle on active.png"},
      {11018, "GameSkin/toggle.png"},
      {11019, "GameSkin/vertical scrollbar thumb.png"},
      {11020, "GameSkin/vertical scrollbar.png"},
      {11021, "GameSkin/verticalslider.png"},
      {11022, "GameSkin/window on.png"},
      {11023, "GameSkin/window.png"},
      {11024, "GameSkin/textfield.png"},
      {11025, "GameSkin/textfield on.png"},
      {11026, "GameSkin/textfield hover.png"}}},
    {"Material", {{10100, "Arial Rounded Bold.ttf"}, {10301, "Default-Particle.mat"}, {10302, "Default-Diffuse.mat"}}},
    {"Font", {{10102, "Arial Rounded Bold.ttf"}}},
    {"Mesh",
     {{10200, "Sphere.mb"},
      {10202, "Cube.mb"},
      {10203, "Cylinder.mb"},
      {10204, "Plane.mb"},
      {10205, "Capsule.mb"},
      {10206, "New-Cylinder.mb"},
      {10207, "New-Sphere.mb"},
      {10208, "New-Capsule.mb"},
      {10209, "New-Plane.mb"}}},
    {"MonoBehaviour", {{11000, "GameSkin/GameSkin.guiskin"}}},
};

// The single registry instance, reachable only through GetBuiltinResourceManager; it holds no rows
// until InitializeResources runs.
BuiltinResourceManager gBuiltinResourceManager;
} // namespace

BuiltinResourceManager& GetBuiltinResourceManager()
{
    return gBuiltinResourceManager;
}

void BuiltinResourceManager::InitializeResources()
{
    // The three "Arial Rounded Bold.ttf" rows go in file-ID order: material, font, texture.
    const std::pair<int, const char*> arial[] = {{10100, "Material"}, {10102, "Font"}, {10103, "Texture2D"}};
    // Skips the three Arial rows in the table, so their file IDs there are never read; the IDs in
    // arial above are the ones registered. All other rows go in table order, class by class.
    for (const BuiltinResourceClass& resourceClass : kBuiltinResources)
        for (const BuiltinResourceRow& row : resourceClass.rows)
            if (std::string(row.name) != "Arial Rounded Bold.ttf")
                RegisterResource(row.fileID, row.name, resourceClass.className);
    // Registered after everything else; the three rows share one name but have different classes
    // and file IDs.
    for (const auto& [fileID, className] : arial)
        RegisterResource(fileID, "Arial Rounded Bold.ttf", className);
}

void BuiltinResourceManager::RegisterUsedFileID(int fileID, const std::string& name)
{
    // insert returns false as its second member when the ID is already present, for example when
    // 10100 is registered twice.
    if (!m_UsedFileIDs.insert(fileID).second)
    {
        char message[512];
        // The message is cut to 511 characters when the name is long.
        std::snprintf(message, sizeof(message), "File ID %d is registered twice (%s)", fileID, name.c_str());
        // This only reports the repeat; RegisterResource still adds the duplicate row afterwards.
        ErrorString(message);
    }
}

void BuiltinResourceManager::RegisterResource(int fileID, const char* name, const char* className)
{
    RegisterUsedFileID(fileID, name);
    // Several rows may share a name; they differ by class ID and file ID.
    m_Resources.emplace(name, Resource{Object::StringToClassID(className), fileID});
}

// Copies every row for the name, or returns an empty vector when the name is unknown.
std::vector<BuiltinResourceManager::Resource> BuiltinResourceManager::GetRows(const std::string& name) const
{
    std::vector<Resource> rows;
    const auto [first, last] = m_Resources.equal_range(name);
    for (auto it = first; it != last; ++it)
        rows.push_back(it->second);
    return rows;
}

std::vector<std::string> BuiltinResourceManager::GetNames() const
{
    std::vector<std::string> names;
    // Relies on equal names sitting next to each other in iteration, as equal_range also does; for
    // the three Arial rows the name is pushed once.
    for (const auto& [name, resource] : m_Resources)
        if (names.empty() || names.back() != name)
            names.push_back(name);
    return names;
}

Object* BuiltinResourceManager::GetResource(int classID, const std::string& name, int hideFlags)
{
    const auto [first, last] = m_Resources.equal_range(name);
    for (auto it = first; it != last; ++it)
    {
        const Resource& resource = it->second;
        // Rows with a negative class ID, or with a class not derived from the requested one, are
        // skipped before any load; a request for a Font named "Arial Rounded Bold.ttf" skips every
        // row whose class does not derive from Font.
        if (resource.classID < 0 || !Object::IsDerivedFromClassID(resource.classID, classID))
            continue;
        PersistentManager* persistent = GetPersistentManagerPtr();
        // Without a persistent manager, the lookup goes ahead with instance ID 0.
        const int32_t instanceID =
            persistent != nullptr ? persistent->GetInstanceIDFromPathAndFileID(kResourcePath, resource.fileID) : 0;
        Object* object = PPtr<Object>::FromInstanceID(instanceID);
        // The loaded object is checked again, because it may be of a different class than the row
        // says.
        if (object != nullptr && object->IsDerivedFrom(classID))
        {
            // The hide flags are set on the returned object on every call, replacing whatever it
            // had.
            object->SetHideFlags(hideFlags);
            return object;
        }
        // The error is logged for each failing row and the loop goes on, so a later row with the
        // same name can still succeed; null is returned only after every row has failed or been
        // skipped.
        ErrorString("The resource " + name + " could not be loaded from the resource file!");
    }
    return nullptr;
}

void BuiltinResourceManager::RegisterBuiltinScripts()
{
    // Each call puts a script at the given file ID under kResourcePath; these IDs are not recorded
    // in the used-ID set.
    DoRegisterBuiltinScript(12000, "Terrain", "Tavik Engine Special", false);
    DoRegisterBuiltinScript(12001, "GUISkin", "Tavik Engine Special", false);
    DoRegisterBuiltinScript(13001, "ViewArea", "Tavik Engine Special", false);
}

void BuiltinResourceManager::DoRegisterBuiltinScript(int fileID, const char* className, const char* assemblyName,
                                                     bool isEditorScript)
{
    Object* script = GetEngineServices().scriptHost->CreateBuiltinScript(className, assemblyName, isEditorScript);
    // When the script host returns null, the call has no effect and reports no error.
    if (script == nullptr)
        return;
    script->SetName(className);
    // Only text-asset scripts also get a path name, which is set to the class name.
    if (auto* asset = dynamic_cast<TextAsset*>(script))
        asset->SetPathName(className);
    script->SetDirty();
    // Without a persistent manager, the script stays in memory but gets no file ID.
    if (PersistentManager* persistent = GetPersistentManagerPtr())
        persistent->MakeObjectPersistentAtFileID(script->GetInstanceID(), fileID, kResourcePath);
    script->SetHideFlags(Object::kHideFlagKeepAcrossLevelLoad);
}

ResourceManager::ResourceManager(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

ResourceManager::~ResourceManager() = default;

int ResourceManager::GetClassID() const
{
    return GetClassIDStatic();
}

ResourceManager::Range ResourceManager::GetPathRange(const std::string& path) const
{
    // The query is lowercased, so a match depends on the container keys being stored lowercase;
    // "Textures/Foo" and "textures/foo" give the same range.
    return m_Container.equal_range(ToLower(path));
}

void ResourceManager::RegisterClass()
{
    RegisterClassWithBase<ResourceManager>("ResourceManager", false);
}

Object* ResourceManager::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<ResourceManager>(mode);
}

ResourceManager* GetResourceManagerPtr()
{
    return static_cast<ResourceManager*>(GetManagerPtrFromContext(ManagerContext::kResourceManager));
}

void ForceInclude_ResourceManager()
{
}

namespace
{
void InitializeResourceManagerModule()
{
    RegisterInitializeClassCallback(ResourceManager::GetClassIDStatic(), &ResourceManager::RegisterClass, nullptr,
                                    nullptr);
}

// Constructing this at static-initialization time hands InitializeResourceManagerModule to the
// module system, which then registers the class callback.
const ModuleInitializerRegistration gResourceManagerModule("ResourceManager", &InitializeResourceManagerModule);
} // namespace
