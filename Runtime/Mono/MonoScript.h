#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/Misc/TextAsset.h"
#include "Runtime/Mono/ScriptCalls.h"

#include <map>
#include <string>
#include <vector>

class MonoManager;
typedef struct _MonoClass MonoClass;
typedef struct _MonoDomain MonoDomain;
typedef struct _MonoMethod MonoMethod;
struct CommonMonoClasses;

// The script asset: names a managed class and, once bound to it, holds the class, its script type
// and the method cache through which the engine calls the script's methods.
class MonoScript : public TransferRedirects<MonoScript, TextAsset>
{
public:
    using Super = TextAsset;

    enum ScriptType
    {
        kScriptTypeNotInitialized = -1,
        kScriptTypeMonoBehaviourDerived = 0,
        kScriptTypeScriptableObjectDerived = 1,
        kScriptTypeNothingDerived = 2,
        kScriptTypeEditorScriptableObjectDerived = 3,
        kScriptTypeClassNotFound = 4,
    };

    // Method cache slots of the methods the engine calls by itself; slot kMethodNameCount + N holds
    // the handler of engine message N.
    enum MethodSlot
    {
        kUpdate,
        kLateUpdate,
        kFixedUpdate,
        kAwake,
        kStart,
        kMain,
        kRenderObject,
        kPreCullObject,
        kPreRender,
        kPostRender,
        kOnEnable,
        kOnDisable,
        kCoroutineStart,
        kCoroutineMain,
        kRenderImage,
        kDrawGizmos,
        kSceneGUI,
        kGUI,
        kValidate,
        kSerializeNetView,
        kNetworkInstantiate,
        kMethodNameCount,
    };

    using MethodsByName = std::map<std::string, MonoMethod*>;
    using MethodCache = std::vector<MonoMethod*>;
    // The native entries of the method cache's methods, slot for slot.
    using ThunkCache = std::vector<ScriptThunk>;

    explicit MonoScript(ObjectCreationMode mode);
    ~MonoScript() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    int GetClassID() const override;
    std::string GetScriptClassName() const override { return m_ClassName; }

    // The stored form leaves out the text asset's text.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        NamedObject::Transfer(transfer);
        std::string pathName = GetPathName();
        transfer.Transfer(pathName, "m_PathName", 1);
        SetPathName(pathName);
        transfer.Transfer(m_ClassName, "m_ClassName", 0x10);
        transfer.Transfer(m_AssemblyIdentifier, "m_AssemblyIdentifier", 0x10);
        transfer.Transfer(m_IsEditorScript, "m_IsEditorScript", 1);
    }

    void Init(const char* text, unsigned long length, const std::string& className,
              const std::string& assemblyIdentifier, bool isEditorScript);
    // Binds the script to the class (null: not found); true when the script is bound.
    bool Rebuild(MonoClass* klass, MonoDomain* domain, MonoManager& manager);

    std::string GetNameSpace() const;
    const std::string& GetAssemblyIdentifier() const { return m_AssemblyIdentifier; }
    int GetScriptType() const { return m_ScriptType; }
    bool IsEditorScript() const { return m_IsEditorScript; }
    MonoClass* GetClass() const { return m_Class; }
    // The instance method of that name, down to the script base class; null when none.
    MonoMethod* FindMethod(const char* name) const;
    const MethodCache& GetMethodCache() const { return m_MethodCache; }
    const ThunkCache& GetThunkCache() const { return m_ThunkCache; }
    const MethodsByName& GetMethodsByName() const { return m_MethodsByName; }

    // A hook for a networking layer, called with the name of every method marked as a remote call.
    static void (*ms_RegisterMonoRPC)(const char* name);

    static int GetClassIDStatic() { return 115; }
    static const char* GetTypeString() { return "MonoScript"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    void FillFixedSlots(MonoManager& manager, const CommonMonoClasses& common);
    void FillMessageSlots(MonoManager& manager, const CommonMonoClasses& common);

    MonoClass* m_Class = nullptr;
    MethodCache m_MethodCache;
    ThunkCache m_ThunkCache;
    MethodsByName m_MethodsByName;
    std::string m_ClassName;
    std::string m_AssemblyIdentifier;
    int m_ScriptType = kScriptTypeNotInitialized;
    bool m_IsEditorScript = false;
};

// Method searches in a class and then its bases, in the class's method order.
MonoMethod* FindMethod(MonoClass* klass, const char* name, bool isStatic);
// An instance method of that name without parameters.
MonoMethod* FindVoidMethod(MonoClass* klass, const char* name);
// An instance method whose name ends with the suffix.
MonoMethod* FindGetMethodSubstringEndsWith(MonoClass* klass, const char* suffix);

// Adds the class's methods (instance methods unless isStatic) to the map, then its bases' up to the
// script base class; a name already present hides the later ones.
void BuildMethodCache(MonoScript::MethodsByName& methods, MonoClass* klass, bool isStatic,
                      const CommonMonoClasses& common);
void ClearMethodCache(MonoScript::MethodsByName& methods);
// Signature checks of the fixed slots; a refusal is logged as a script error.
bool Check1MethodParameters(MonoMethod* method, MonoClass* expected, const MonoScript& script,
                            const MonoManager& manager);
bool Check2MethodParameters(MonoMethod* method, MonoClass* expectedFirst, MonoClass* expectedSecond,
                            const MonoScript& script, const MonoManager& manager);

void ForceInclude_MonoScript();
