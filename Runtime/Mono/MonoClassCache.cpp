/*
 * Maps native class IDs to managed engine classes and their run-time vtables, looks up classes
 * across the loaded images, and fills a struct of frequently used managed classes and methods.
 * Construction makes the cache current and sizes its tables. SetImages then supplies the images,
 * RebuildClassIDToMonoClass fills the ID tables from the engine image, and
 * RebuildCommonMonoClasses, which reads the class table, resolves the common entries. The current
 * cache is a file-wide pointer that the free accessors read, and gClassIDToVTable points into its
 * vtable table so native code can index it without going through the cache object.
 */
#include "Runtime/Mono/MonoClassCache.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/ManagedObjectLayout.h"
#include "Runtime/Mono/MonoExceptionLog.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>

#include <cstddef>

// Re-pointed on every rebuild of the current cache because assigning the vector may reallocate its
// storage; cleared when the current cache is destroyed.
MonoVTable** gClassIDToVTable = nullptr;

namespace
{
// Set by each constructor, so the newest cache is current; cleared only by that same cache's
// destructor.
MonoClassCache* gCurrentCache = nullptr;

const char* const kManagerFile = "Runtime/Mono/MonoManager";

using ClassEntry = MonoClass* CommonMonoClasses::*;
using MethodEntry = MonoMethod* CommonMonoClasses::*;

// How an entry is resolved and whether a miss is reported: engine classes and required methods log
// an error when absent, while corlib classes and optional methods stay null silently.
enum class LookUp
{
    EngineClass,
    CoreClass,
    Method,
    OptionalMethod,
};

// classEntry is used by the two class kinds and methodEntry by the two method kinds; the other one
// stays null.
struct CommonEntry
{
    LookUp lookUp;
    const char* classNamespace;
    const char* className;
    const char* methodName;
    ClassEntry classEntry;
    MethodEntry methodEntry;
};

// Engine classes and all methods are looked up in the TavikEngine namespace; only corlib classes
// carry their own namespace.
constexpr CommonEntry Engine(const char* name, ClassEntry entry)
{
    return {LookUp::EngineClass, "TavikEngine", name, nullptr, entry, nullptr};
}
constexpr CommonEntry Core(const char* space, const char* name, ClassEntry entry)
{
    return {LookUp::CoreClass, space, name, nullptr, entry, nullptr};
}
constexpr CommonEntry Method(const char* klass, const char* name, MethodEntry entry)
{
    return {LookUp::Method, "TavikEngine", klass, name, nullptr, entry};
}
constexpr CommonEntry Optional(const char* klass, const char* name, MethodEntry entry)
{
    return {LookUp::OptionalMethod, "TavikEngine", klass, name, nullptr, entry};
}

// In look-up order (which only decides the order of the messages); the script component's class
// comes from the class table first.
using C = CommonMonoClasses;
// monoBehaviour and enumClass are not in this table; the rebuild sets them separately.
const CommonEntry kCommonEntries[] = {
    Engine("Component", &C::component),
    Engine("ScriptableObject", &C::scriptableObject),
    Engine("Vector2", &C::vector2),
    Engine("Vector3", &C::vector3),
    Engine("Vector4", &C::vector4),
    Engine("Rect", &C::rect),
    Engine("Quaternion", &C::quaternion),
    Engine("Matrix4x4", &C::matrix4x4),
    Engine("Resolution", &C::resolution),
    Engine("Particle", &C::particle),
    Engine("Color", &C::color),
    Engine("RaycastHit", &C::raycastHit),
    Engine("AnimationState", &C::animationState),
    Engine("RefCounted", &C::refCounted),
    Engine("Collider", &C::collider),
    Engine("Camera", &C::camera),
    Engine("RenderTexture", &C::renderTexture),
    Engine("LayerMask", &C::layerMask),
    Core("System.Collections", "IEnumerator", &C::iEnumerator),
    Core("System", "UInt16", &C::systemUInt16),
    Core("System", "UInt32", &C::systemUInt32),
    Core("System", "Int16", &C::systemInt16),
    Core("System", "Int32", &C::systemInt32),
    Core("System", "Byte", &C::systemByte),
    Core("System", "String", &C::systemString),
    Core("System", "Single", &C::systemSingle),
    Core("System", "Double", &C::systemDouble),
    Engine("WaitForSeconds", &C::waitForSeconds),
    Engine("WaitForFixedUpdate", &C::waitForFixedUpdate),
    Engine("WaitForEndOfFrame", &C::waitForEndOfFrame),
    Engine("WWW", &C::www),
    Engine("Mesh", &C::mesh),
    Engine("Coroutine", &C::coroutine),
    Engine("Collision", &C::collision),
    Engine("ContactPoint", &C::contactPoint),
    Engine("ControllerColliderHit", &C::controllerColliderHit),
    Engine("ControllerControllerHit", &C::controllerControllerHit),
    Engine("Event", &C::event),
    Engine("Object", &C::object),
    Engine("HideInInspector", &C::hideInInspector),
    Engine("SerializePrivateVariables", &C::serializePrivateVariables),
    Engine("RPC", &C::rpc),
    Engine("HostData", &C::hostData),
    Engine("BitStream", &C::bitStream),
    Engine("GUIStyle", &C::guiStyle),
    Engine("NetworkPlayer", &C::networkPlayer),
    Engine("NetworkViewID", &C::networkViewID),
    Engine("NetworkMessageInfo", &C::networkMessageInfo),
    Engine("AnimationCurve", &C::animationCurve),
    Engine("BoneWeight", &C::boneWeight),
    Method("SetupCoroutine", "InvokeMember", &C::invokeMember),
    Method("SetupCoroutine", "InvokeStatic", &C::invokeStatic),
    Method("AttributeHelperEngine", "GetRequiredComponents", &C::getRequiredComponents),
    Method("AttributeHelperEngine", "CheckIsEditorScript", &C::checkIsEditorScript),
    Method("StackTraceUtility", "ExtractStackTrace", &C::extractStackTrace),
    Method("StackTraceUtility", "ExtractStringFromException", &C::extractStringFromException),
    Optional("GUIUtility", "BeginGUI", &C::beginGUI),
    Optional("GUIUtility", "EndGUI", &C::endGUI),
    Optional("GUIUtility", "EndGUIFromException", &C::endGUIFromException),
    Optional("GUI", "BeginWindows", &C::beginWindows),
    Optional("GUI", "EndWindows", &C::endWindows),
    Optional("Terrain", "CullAllTerrains", &C::cullAllTerrains),
    Optional("Terrain", "CullAllTerrainsShadowCaster", &C::cullAllTerrainsShadowCaster),
    Engine("DetailPrototype", &C::detailPrototype),
    Engine("TreePrototype", &C::treePrototype),
    Engine("TreeInstance", &C::treeInstance),
    Engine("SplatPrototype", &C::splatPrototype),
    Engine("RenderBeforeQueues", &C::renderBeforeQueues),
    Engine("AnimationEvent", &C::animationEvent),
    Engine("Keyframe", &C::keyframe),
};

// Native code reads a wrapper's two fields by position; the engine assembly must place them there.
void CheckWrapperFields(MonoClass* objectClass)
{
    struct Expected
    {
        const char* name;
        size_t offset;
    };
    // Each expected offset counts from the start of the managed object, so the header size is
    // added to the field's offset in the native mirror struct.
    const Expected fields[] = {
        {"m_InstanceID", kManagedObjectHeaderSize + offsetof(ManagedObjectFields, instanceID)},
        {"m_NativeObject", kManagedObjectHeaderSize + offsetof(ManagedObjectFields, nativeObject)},
    };
    for (const Expected& expected : fields)
    {
        MonoClassField* field = mono_class_get_field_from_name(objectClass, expected.name);
        // A missing or shifted field only logs an error; the rebuild carries on.
        if (field == nullptr || static_cast<size_t>(mono_field_get_offset(field)) != expected.offset)
            DebugStringToFile(Format("TavikEngine.Object.%s is not where the engine reads it", expected.name), 0,
                              kManagerFile, __LINE__, kLogModeError);
    }
}
} // namespace

// Becomes current before the first rebuild so that rebuild publishes its all-null vtable table;
// with no images, the tables are only sized.
MonoClassCache::MonoClassCache()
{
    gCurrentCache = this;
    RebuildClassIDToMonoClass(nullptr, nullptr);
}

MonoClassCache::~MonoClassCache()
{
    // A cache destroyed after a newer one was constructed leaves the newer cache's globals
    // untouched.
    if (gCurrentCache == this)
    {
        gCurrentCache = nullptr;
        gClassIDToVTable = nullptr;
    }
}

// Identifier i names image i; both lists are copied as given and may differ in length.
void MonoClassCache::SetImages(const std::vector<MonoImage*>& images, const std::vector<std::string>& identifiers)
{
    m_Images = images;
    m_Identifiers = identifiers;
}

MonoImage* MonoClassCache::GetEngineImage() const
{
    return m_Images.empty() ? nullptr : m_Images[0];
}

MonoClass* CalculateMonoClassRecurse(int classID, MonoImage* engineImage, MonoImage*, MonoClass* objectClass)
{
    // Climbs the native hierarchy, so a class whose name has no managed counterpart deriving from
    // Object maps to its nearest ancestor's class. Class 0 is tried last, a negative super ID also
    // ends the walk with null, and without objectClass nothing ever matches.
    for (;;)
    {
        const std::string& name = Object::ClassIDToString(classID);
        MonoClass* klass = name.empty() ? nullptr : mono_class_from_name(engineImage, "TavikEngine", name.c_str());
        if (klass != nullptr && objectClass != nullptr &&
            (klass == objectClass || mono_class_is_subclass_of(klass, objectClass, false)))
            return klass;
        if (classID == 0)
            return nullptr;
        classID = Object::GetSuperCassID(classID);
        if (classID < 0)
            return nullptr;
    }
}

void MonoClassCache::RebuildClassIDToMonoClass(MonoImage* engineImage, MonoImage* editorImage)
{
    // The tables are indexed directly by class ID, so they hold highest ID + 1 slots with any gaps
    // left null; e.g. a highest ID of 114 gives 115 slots.
    std::vector<int> classIDs;
    Object::FindAllDerivedClasses(0, &classIDs, false);
    int highest = 0;
    for (int classID : classIDs)
        highest = std::max(highest, classID);

    m_ClassIDToMonoClass.assign(highest + 1, nullptr);
    m_ClassIDToVTable.assign(highest + 1, nullptr);
    // Republished after assign because the vector's storage may have moved.
    if (gCurrentCache == this)
        gClassIDToVTable = m_ClassIDToVTable.data();
    // Without an engine image, both tables stay all null.
    if (engineImage == nullptr)
        return;

    MonoClass* objectClass = mono_class_from_name(engineImage, "TavikEngine", "Object");
    if (objectClass != nullptr)
        CheckWrapperFields(objectClass);
    for (int classID : classIDs)
    {
        MonoClass* klass = CalculateMonoClassRecurse(classID, engineImage, editorImage, objectClass);
        m_ClassIDToMonoClass[classID] = klass;
        if (klass != nullptr)
            m_ClassIDToVTable[classID] = mono_class_vtable(mono_domain_get(), klass);
    }
}

MonoClass* MonoClassCache::GetMonoClass(const char* className, const char* classNamespace) const
{
    // Images are searched in index order and the first hit wins, so the engine image at index 0
    // shadows a same-named class in a later assembly; null slots are skipped.
    for (MonoImage* image : m_Images)
    {
        if (image == nullptr)
            continue;
        if (MonoClass* klass = mono_class_from_name(image, classNamespace, className))
            return klass;
    }
    return nullptr;
}

MonoClass* MonoClassCache::GetMonoClassWithAssemblyIdentifier(const std::string& className,
                                                              const std::string& classNamespace,
                                                              const std::string& identifier) const
{
    // The first matching identifier decides: if its image is absent or out of range, the result is
    // null even when a later entry repeats the identifier.
    for (size_t index = 0; index < m_Identifiers.size(); ++index)
    {
        if (m_Identifiers[index] != identifier)
            continue;
        if (index >= m_Images.size() || m_Images[index] == nullptr)
            return nullptr;
        return mono_class_from_name(m_Images[index], classNamespace.c_str(), className.c_str());
    }
    return nullptr;
}

MonoClass* MonoClassCache::GetBuiltinMonoClass(const char* className) const
{
    // Looks only in the engine image, unlike GetMonoClass.
    MonoImage* engine = GetEngineImage();
    MonoClass* klass = engine != nullptr ? mono_class_from_name(engine, "TavikEngine", className) : nullptr;
    if (klass == nullptr)
        DebugStringToFile(
            Format("Mono Class %s couldn't be found! This might lead to random crashes later on!", className), 0,
            kManagerFile, 1110, kLogModeError);
    return klass;
}

MonoMethod* MonoClassCache::GetStaticMonoMethodRequire(const char* className, const char* methodName) const
{
    // The class may come from any loaded image; -1 accepts any parameter count, and whether the
    // method is static is not checked.
    MonoClass* klass = GetMonoClass(className, "TavikEngine");
    MonoMethod* method = klass != nullptr ? mono_class_get_method_from_name(klass, methodName, -1) : nullptr;
    if (method == nullptr)
        DebugStringToFile(Format("Mono Class %s and method %s couldn't be found! This might lead to random crashes "
                                 "later on!",
                                 className, methodName),
                          0, kManagerFile, 1144, kLogModeError);
    return method;
}

void MonoClassCache::RebuildCommonMonoClasses()
{
    // Reset first so entries from an earlier build never survive a rebuild that no longer finds
    // them; the flag is set even without an engine image, so readers then get a struct of nulls
    // rather than no struct.
    m_CommonClasses = CommonMonoClasses();
    m_HasCommonClasses = true;
    if (GetEngineImage() == nullptr)
        return;

    // Read from the class-ID table, so RebuildClassIDToMonoClass must already have run with the
    // engine image; a table of 114 slots or fewer leaves this null.
    m_CommonClasses.monoBehaviour = static_cast<int>(m_ClassIDToMonoClass.size()) > 114 ? m_ClassIDToMonoClass[114]
                                                                                        : nullptr;
    m_CommonClasses.enumClass = mono_get_enum_class();
    MonoImage* corlib = mono_get_corlib();
    for (const CommonEntry& entry : kCommonEntries)
    {
        switch (entry.lookUp)
        {
        case LookUp::EngineClass:
            m_CommonClasses.*entry.classEntry = GetBuiltinMonoClass(entry.className);
            break;
        case LookUp::CoreClass:
            // Core types come from corlib and are not reported when missing.
            m_CommonClasses.*entry.classEntry = mono_class_from_name(corlib, entry.classNamespace, entry.className);
            break;
        case LookUp::Method:
            m_CommonClasses.*entry.methodEntry = GetStaticMonoMethodRequire(entry.className, entry.methodName);
            break;
        case LookUp::OptionalMethod:
            // If an optional method's class is absent from every image, the entry stays null and
            // no message is logged.
            if (MonoClass* klass = GetMonoClass(entry.className, "TavikEngine"))
                m_CommonClasses.*entry.methodEntry = mono_class_get_method_from_name(klass, entry.methodName, -1);
            break;
        }
    }

    // Runs after the loop so it sees every resolved entry.
    CheckYieldInstructionLayouts(m_CommonClasses);

    MonoMethod* setProjectFolder = GetStaticMonoMethodRequire("StackTraceUtility", "SetProjectFolder");
    if (setProjectFolder == nullptr)
        return;
    // The working directory is passed as a managed string; an exception thrown on the managed side
    // is logged, not propagated.
    void* arguments[] = {MonoStringNew(File::GetCurrentDirectory())};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(setProjectFolder, nullptr, arguments, &exception);
    if (exception != nullptr)
        LogException(reinterpret_cast<MonoException*>(exception), nullptr, std::string());
}

MonoObject* MonoClassCache::CreateInstance(const char* className, const char* classNamespace) const
{
    MonoClass* klass = GetMonoClass(className, classNamespace);
    return klass != nullptr ? mono_object_new(mono_domain_get(), klass) : nullptr;
}

MonoClassCache* GetMonoClassCachePtr()
{
    return gCurrentCache;
}

MonoImage* GetEngineImage()
{
    return gCurrentCache != nullptr ? gCurrentCache->GetEngineImage() : nullptr;
}

// Null without a current cache, and also before that cache's first common rebuild.
const CommonMonoClasses* GetCommonMonoClasses()
{
    return gCurrentCache != nullptr ? gCurrentCache->GetCommonClasses() : nullptr;
}
