#pragma once

#include <string>
#include <vector>

typedef struct _MonoClass MonoClass;
typedef struct _MonoImage MonoImage;
typedef struct _MonoMethod MonoMethod;
typedef struct MonoVTable MonoVTable;
typedef struct _MonoObject MonoObject;

// The managed classes and methods that script hosting and the bindings use again and again. All
// null until built; a missing entry stays null.
struct CommonMonoClasses
{
    MonoClass* monoBehaviour = nullptr;
    MonoClass* component = nullptr;
    MonoClass* scriptableObject = nullptr;
    MonoClass* vector2 = nullptr;
    MonoClass* vector3 = nullptr;
    MonoClass* vector4 = nullptr;
    MonoClass* rect = nullptr;
    MonoClass* quaternion = nullptr;
    MonoClass* matrix4x4 = nullptr;
    MonoClass* resolution = nullptr;
    MonoClass* particle = nullptr;
    MonoClass* color = nullptr;
    MonoClass* raycastHit = nullptr;
    MonoClass* animationState = nullptr;
    MonoClass* refCounted = nullptr;
    MonoClass* collider = nullptr;
    MonoClass* camera = nullptr;
    MonoClass* renderTexture = nullptr;
    MonoClass* layerMask = nullptr;
    MonoClass* enumClass = nullptr;
    MonoClass* iEnumerator = nullptr;
    MonoClass* systemUInt16 = nullptr;
    MonoClass* systemUInt32 = nullptr;
    MonoClass* systemInt16 = nullptr;
    MonoClass* systemInt32 = nullptr;
    MonoClass* systemByte = nullptr;
    MonoClass* systemString = nullptr;
    MonoClass* systemSingle = nullptr;
    MonoClass* systemDouble = nullptr;
    MonoClass* waitForSeconds = nullptr;
    MonoClass* waitForFixedUpdate = nullptr;
    MonoClass* waitForEndOfFrame = nullptr;
    MonoClass* www = nullptr;
    MonoClass* mesh = nullptr;
    MonoClass* coroutine = nullptr;
    MonoClass* collision = nullptr;
    MonoClass* contactPoint = nullptr;
    MonoClass* controllerColliderHit = nullptr;
    MonoClass* controllerControllerHit = nullptr;
    MonoClass* event = nullptr;
    MonoClass* object = nullptr;
    MonoClass* hideInInspector = nullptr;
    MonoClass* serializePrivateVariables = nullptr;
    MonoClass* rpc = nullptr;
    MonoClass* hostData = nullptr;
    MonoClass* bitStream = nullptr;
    MonoClass* networkPlayer = nullptr;
    MonoClass* guiStyle = nullptr;
    MonoClass* networkViewID = nullptr;
    MonoClass* networkMessageInfo = nullptr;
    MonoClass* animationCurve = nullptr;
    MonoClass* keyframe = nullptr;
    MonoClass* boneWeight = nullptr;
    MonoMethod* invokeMember = nullptr;
    MonoMethod* invokeStatic = nullptr;
    MonoMethod* getRequiredComponents = nullptr;
    MonoMethod* checkIsEditorScript = nullptr;
    MonoMethod* extractStackTrace = nullptr;
    MonoMethod* extractStringFromException = nullptr;
    MonoMethod* beginGUI = nullptr;
    MonoMethod* endGUI = nullptr;
    MonoMethod* endGUIFromException = nullptr;
    MonoMethod* beginWindows = nullptr;
    MonoMethod* endWindows = nullptr;
    MonoMethod* cullAllTerrains = nullptr;
    MonoMethod* cullAllTerrainsShadowCaster = nullptr;
    MonoClass* detailPrototype = nullptr;
    MonoClass* treePrototype = nullptr;
    MonoClass* treeInstance = nullptr;
    MonoClass* splatPrototype = nullptr;
    MonoClass* renderBeforeQueues = nullptr;
    MonoClass* animationEvent = nullptr;
};

// The bridge between native and managed classes that the script manager owns: the table from
// native class ID to managed class and run-time type, the common cache, and class look-up in the
// loaded images (index 0 the engine assembly). The most recently constructed cache is the current
// one, which exception raising and logging consult.
class MonoClassCache
{
public:
    MonoClassCache();
    ~MonoClassCache();
    MonoClassCache(const MonoClassCache&) = delete;
    MonoClassCache& operator=(const MonoClassCache&) = delete;

    // The loaded images by assembly index (null where not loaded) and their identifiers.
    void SetImages(const std::vector<MonoImage*>& images, const std::vector<std::string>& identifiers);
    MonoImage* GetEngineImage() const;

    void RebuildClassIDToMonoClass(MonoImage* engineImage, MonoImage* editorImage);
    MonoClass* ClassIDToMonoClass(int classID) const { return m_ClassIDToMonoClass[classID]; }
    int GetClassTableSize() const { return static_cast<int>(m_ClassIDToMonoClass.size()); }

    MonoClass* GetMonoClass(const char* className, const char* classNamespace) const;
    MonoClass* GetMonoClassWithAssemblyIdentifier(const std::string& className, const std::string& classNamespace,
                                                  const std::string& identifier) const;
    MonoClass* GetBuiltinMonoClass(const char* className) const;
    MonoMethod* GetStaticMonoMethodRequire(const char* className, const char* methodName) const;
    // Fills the common cache (all null without an engine image) and hands the current directory to
    // the managed stack-trace formatter.
    void RebuildCommonMonoClasses();
    // Null before the first rebuild.
    const CommonMonoClasses* GetCommonClasses() const { return m_HasCommonClasses ? &m_CommonClasses : nullptr; }
    // A new object of the class, no constructor run; null when the class is absent.
    MonoObject* CreateInstance(const char* className, const char* classNamespace) const;

private:
    std::vector<MonoImage*> m_Images;
    std::vector<std::string> m_Identifiers;
    std::vector<MonoClass*> m_ClassIDToMonoClass;
    std::vector<MonoVTable*> m_ClassIDToVTable;
    CommonMonoClasses m_CommonClasses;
    bool m_HasCommonClasses = false;
};

// The managed class that represents a native class: the engine class of its name when that derives
// from the managed Object class, else that of its nearest registered ancestor; null when none.
MonoClass* CalculateMonoClassRecurse(int classID, MonoImage* engineImage, MonoImage* editorImage,
                                     MonoClass* objectClass);

// Run-time types by native class ID, of the current cache; null when there is none.
extern MonoVTable** gClassIDToVTable;

// The current cache, its engine image and common classes; null when there is none.
MonoClassCache* GetMonoClassCachePtr();
MonoImage* GetEngineImage();
const CommonMonoClasses* GetCommonMonoClasses();
