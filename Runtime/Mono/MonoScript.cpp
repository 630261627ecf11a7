/*
 * Binds a script asset to the managed class it names and builds the tables through which the
 * engine calls that class's methods. AwakeFromLoad looks the class up by class name, a namespace
 * derived from the assembly identifier, and the assembly identifier, then hands it to Rebuild.
 * Rebuild classifies the script type and fills a name-to-method map from the class and its bases.
 * It sizes the slot cache to the fixed slots plus one per engine message, and has FillFixedSlots
 * and FillMessageSlots check each candidate's signature before storing it. A thunk cache is then
 * built slot for slot from the filled cache, and the destructor detaches every MonoBehaviour still
 * pointing at this script.
 */
#include "Runtime/Mono/MonoScript.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>

// The explicit instantiation compiles the redirect template's members for this class pair in this
// translation unit.
template class TransferRedirects<MonoScript, TextAsset>;

// Starts null, so Rebuild registers no remote-call names until a networking layer sets the hook.
void (*MonoScript::ms_RegisterMonoRPC)(const char* name) = nullptr;

namespace
{
// Passed as the source file of every script error logged here.
const char* const kScriptFile = "Runtime/Mono/MonoScript";
// GetNameSpace compares the assembly identifier against these two values to pick a namespace.
const char* const kEngineAssemblyIdentifier = "Tavik Engine Special";
const char* const kEditorAssemblyIdentifier = "Tavik Editor Special";

// Indexed by MethodSlot, so the order must match that enum. "Start" and "Main" each appear twice:
// the plain and coroutine slots look up the same method, and FillFixedSlots decides which of them
// keep it.
const char* const kMethodNames[MonoScript::kMethodNameCount] = {
    "Update",      "LateUpdate",   "FixedUpdate",   "Awake",          "Start",
    "Main",        "OnRenderObject", "OnPreCullObject", "PreRender",   "PostRender",
    "OnEnable",    "OnDisable",    "Start",         "Main",           "OnRenderImage",
    "OnDrawGizmos", "OnSceneGUI",  "OnGUI",         "OnValidate",     "OnSerializeNetworkView",
    "OnNetworkInstantiate",
};

// The script is the log context and the manager's instance ID travels with it; each caller passes
// its own fixed line value.
void LogScriptError(const std::string& message, int line, const MonoScript& script, const MonoManager& manager)
{
    DebugStringToFile(message, 0, kScriptFile, line, kLogModeScriptAssetLog, &script, manager.GetInstanceID());
}

MonoMethodSignature* SignatureOf(MonoMethod* method)
{
    return mono_method_signature(method);
}

int ParameterCount(MonoMethod* method)
{
    return static_cast<int>(mono_signature_get_param_count(SignatureOf(method)));
}

// The classes of the method's parameters, in order.
std::vector<MonoClass*> ParameterClasses(MonoMethod* method)
{
    // The signature's parameter iterator starts at null and ends when it yields null, so a method
    // without parameters gives an empty vector.
    std::vector<MonoClass*> classes;
    void* iterator = nullptr;
    while (MonoType* type = mono_signature_get_params(SignatureOf(method), &iterator))
        classes.push_back(mono_class_from_mono_type(type));
    return classes;
}

// When the common classes lack IEnumerator, nothing counts as a coroutine and every parameterless
// method passes the coroutine test.
bool ReturnsEnumerator(MonoMethod* method, const CommonMonoClasses& common)
{
    MonoType* returnType = mono_signature_get_return_type(SignatureOf(method));
    return returnType != nullptr && common.iEnumerator != nullptr &&
           mono_class_from_mono_type(returnType) == common.iEnumerator;
}

// A parameter of class P takes an argument of the expected class.
bool ParameterTakes(MonoClass* parameter, MonoClass* expected)
{
    // A parameter of type object accepts any argument, even when the expected class is null.
    // Otherwise the expected class must equal the parameter's class or derive from it, so a
    // handler may declare a base class.
    if (parameter == mono_get_object_class())
        return true;
    return expected != nullptr && (expected == parameter || mono_class_is_subclass_of(expected, parameter, true));
}

std::string ClassName(MonoClass* klass)
{
    // Null yields an empty name, so an error for an unknown expected class ends in "type: " with
    // nothing after it.
    return klass != nullptr ? mono_class_get_name(klass) : "";
}

bool IsStatic(MonoMethod* method)
{
    return (mono_method_get_flags(method, nullptr) & MONO_METHOD_ATTR_STATIC) != 0;
}

template <class Matches>
MonoMethod* FindMethodWhere(MonoClass* klass, Matches matches)
{
    // Walks from the class up through its parents and returns the first match, so a derived
    // class's method hides a base method that also matches.
    for (; klass != nullptr; klass = mono_class_get_parent(klass))
    {
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
            if (matches(method))
                return method;
    }
    return nullptr;
}
} // namespace

MonoScript::MonoScript(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

MonoScript::~MonoScript()
{
    // The destructor empties the name map first.
    ClearMethodCache(m_MethodsByName);
    std::vector<Object*> behaviours;
    // It then scans every loaded MonoBehaviour and, for each one whose script reference has this
    // asset's instance ID, nulls its instance and keeps a backup, so none is left holding a dead
    // script.
    Object::FindObjectsOfType(MonoBehaviour::GetClassIDStatic(), &behaviours);
    for (Object* object : behaviours)
    {
        auto& behaviour = static_cast<MonoBehaviour&>(*object);
        if (behaviour.GetScriptReference().GetInstanceID() == GetInstanceID())
            behaviour.SetInstanceNULLAndCreateBackup();
    }
}

int MonoScript::GetClassID() const
{
    return GetClassIDStatic();
}

void MonoScript::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    MonoManager* manager = GetMonoManagerPtr();
    // Without a manager the script stays unbound, and its script type keeps whatever value it had.
    if (manager == nullptr)
        return;
    // A null result, for an unknown class, reaches Rebuild, which marks the script as
    // class-not-found.
    MonoClass* klass =
        manager->GetMonoClassWithAssemblyIdentifier(GetScriptClassName(), GetNameSpace(), m_AssemblyIdentifier);
    Rebuild(klass, mono_domain_get(), *manager);
}

void MonoScript::Init(const char* text, unsigned long length, const std::string& className,
                      const std::string& assemblyIdentifier, bool isEditorScript)
{
    // Null text becomes an empty script and its length is ignored. The text is stored without
    // dirtying, then SetDirty below dirties the object once for all fields. Init does not bind a
    // class; AwakeFromLoad does.
    SetScriptDontDirty(std::string(text != nullptr ? text : "", text != nullptr ? length : 0));
    m_ClassName = className;
    m_AssemblyIdentifier = assemblyIdentifier;
    m_IsEditorScript = isEditorScript;
    SetDirty();
}

std::string MonoScript::GetNameSpace() const
{
    // Only the engine and editor assembly identifiers map to a namespace; every other assembly
    // gets an empty one.
    if (m_AssemblyIdentifier == kEngineAssemblyIdentifier)
        return "TavikEngine";
    if (m_AssemblyIdentifier == kEditorAssemblyIdentifier)
        return "TavikEditor";
    return std::string();
}

MonoMethod* MonoScript::FindMethod(const char* name) const
{
    // Returns null for an unbound script, whatever the name map still holds.
    if (m_Class == nullptr)
        return nullptr;
    const auto found = m_MethodsByName.find(name);
    return found != m_MethodsByName.end() ? found->second : nullptr;
}

bool MonoScript::Rebuild(MonoClass* klass, MonoDomain*, MonoManager& manager)
{
    // Both caches and the class are reset first, so a rebuild that fails leaves no method slots
    // from an earlier binding.
    m_Class = nullptr;
    m_MethodCache.clear();
    m_ThunkCache.clear();
    if (klass == nullptr)
    {
        LogScriptError("Couldn't load the script \"" + GetScriptClassName() +
                           "\" because its file name doesn't match the class name.\nPlease make sure the file name "
                           "of the script is the same as the class defined inside it.",
                       409, *this, manager);
        m_ScriptType = kScriptTypeClassNotFound;
        return false;
    }

    // When the manager has no common classes, a static default-constructed set stands in.
    const CommonMonoClasses* common = manager.GetCommonClasses();
    static const CommonMonoClasses kNoClasses;
    const CommonMonoClasses& classes = common != nullptr ? *common : kNoClasses;
    m_Class = klass;
    // A class counts as derived from itself, and a null base never matches.
    const auto derivesFrom = [klass](MonoClass* base) {
        return base != nullptr && (klass == base || mono_class_is_subclass_of(klass, base, true));
    };
    // The MonoBehaviour base is checked before the ScriptableObject base. A class with neither
    // ends as NothingDerived, with empty slot caches.
    if (derivesFrom(classes.monoBehaviour))
        m_ScriptType = kScriptTypeMonoBehaviourDerived;
    else if (derivesFrom(classes.scriptableObject))
        m_ScriptType = kScriptTypeScriptableObjectDerived;
    else
    {
        m_ScriptType = kScriptTypeNothingDerived;
        return false;
    }
    // Editor scripts must be ScriptableObject-derived; an editor script deriving from
    // MonoBehaviour is demoted to NothingDerived and left unbound.
    if (m_IsEditorScript)
    {
        if (m_ScriptType != kScriptTypeScriptableObjectDerived)
        {
            m_ScriptType = kScriptTypeNothingDerived;
            return false;
        }
        m_ScriptType = kScriptTypeEditorScriptableObjectDerived;
    }

    ClearMethodCache(m_MethodsByName);
    // Collects instance methods only, stopping at the MonoBehaviour base class.
    BuildMethodCache(m_MethodsByName, klass, false, classes);
    // RPC names are reported only when the hook is set and the RPC attribute class is known. Each
    // name is reported once, in the map's sorted order, and every attribute set is freed after its
    // check.
    if (ms_RegisterMonoRPC != nullptr && classes.rpc != nullptr)
    {
        for (const auto& [name, method] : m_MethodsByName)
        {
            MonoCustomAttrInfo* attributes = mono_custom_attrs_from_method(method);
            if (attributes == nullptr)
                continue;
            if (mono_custom_attrs_has_attr(attributes, classes.rpc))
                ms_RegisterMonoRPC(name.c_str());
            mono_custom_attrs_free(attributes);
        }
    }

    // One null slot per fixed method, then one per engine message. With the 21 fixed slots and 30
    // messages that gives 51 entries, and message 4 sits at slot 25.
    m_MethodCache.assign(kMethodNameCount + Tavik::GameObject::GetMessageHandler().GetMessageCount(), nullptr);
    FillFixedSlots(manager, classes);
    FillMessageSlots(manager, classes);
    // The thunk cache matches the method cache index for index, and empty slots get a default
    // thunk.
    m_ThunkCache.reserve(m_MethodCache.size());
    for (MonoMethod* method : m_MethodCache)
        m_ThunkCache.push_back(method != nullptr ? MakeScriptThunk(method) : ScriptThunk{});
    return true;
}

void MonoScript::FillFixedSlots(MonoManager& manager, const CommonMonoClasses& common)
{
    // A slot stays null when its method is missing or fails its check; every check failure except
    // a coroutine Start or Main is logged.
    for (int slot = 0; slot < kMethodNameCount; ++slot)
    {
        const char* name = kMethodNames[slot];
        MonoMethod* method = FindMethod(name);
        if (method == nullptr)
            continue;
        const int count = ParameterCount(method);
        bool accepted = false;
        switch (slot)
        {
        case kSerializeNetView:
            // One parameter must be a BitStream; any other count goes to the two-parameter check,
            // which rejects and logs every count but 2, including 0.
            accepted = count == 1 ? Check1MethodParameters(method, common.bitStream, *this, manager)
                                  : Check2MethodParameters(method, common.bitStream, common.networkMessageInfo, *this,
                                                           manager);
            break;
        case kNetworkInstantiate:
            accepted = Check1MethodParameters(method, common.networkMessageInfo, *this, manager);
            break;
        case kRenderImage:
            accepted = Check2MethodParameters(method, common.renderTexture, common.renderTexture, *this, manager);
            break;
        case kRenderObject:
            // OnRenderObject takes either nothing or one Int32.
            if (count == 0)
                accepted = true;
            else if (count == 1)
                accepted = Check1MethodParameters(method, common.systemInt32, *this, manager);
            else
                LogScriptError(std::string("Script error: ") + "OnRenderObject" + "() can not take parameters.", 508,
                               *this, manager);
            break;
        default:
            // A plain parameterless method fills the slot, so a non-coroutine Start fills both
            // kStart and kCoroutineStart. A coroutine Start or Main fills only the coroutine slot
            // and is skipped silently for the plain one; a coroutine anywhere else is logged.
            if (count > 0)
                LogScriptError(std::string("Script error: ") + name + "() can not take parameters.", 514, *this,
                               manager);
            else if (!ReturnsEnumerator(method, common))
                accepted = true;
            else if (slot == kCoroutineStart || slot == kCoroutineMain)
                accepted = true;
            else if (slot != kStart && slot != kMain)
                LogScriptError(std::string("Script error: ") + name + "() can not be a coroutine.", 523, *this,
                               manager);
            break;
        }
        if (accepted)
            m_MethodCache[static_cast<size_t>(slot)] = method;
    }
}

namespace
{
// A message argument of a plain value type: its type-information name, the managed element type a
// handler must take, and the name a script writes for it.
struct PrimitiveParameter
{
    // Compared by content against the message's parameter type name, which therefore must use the
    // same type-information naming.
    const char* typeName;
    int elementType;
    const char* scriptName;
};

const PrimitiveParameter* FindPrimitiveParameter(const char* typeName)
{
    static const PrimitiveParameter kPrimitiveParameters[] = {
        {typeid(bool).name(), MONO_TYPE_BOOLEAN, "bool"},
        {typeid(int).name(), MONO_TYPE_I4, "int"},
        {typeid(float).name(), MONO_TYPE_R4, "float"},
    };
    for (const PrimitiveParameter& primitive : kPrimitiveParameters)
        if (std::strcmp(typeName, primitive.typeName) == 0)
            return &primitive;
    return nullptr;
}
} // namespace

void MonoScript::FillMessageSlots(MonoManager& manager, const CommonMonoClasses& common)
{
    // Slot kMethodNameCount + messageID holds each message's handler; messages not sent to
    // scripts, or without a name, are skipped.
    MessageHandler& handler = Tavik::GameObject::GetMessageHandler();
    MonoImage* engineImage = manager.GetEngineImage();
    for (int messageID = 0; messageID < handler.GetMessageCount(); ++messageID)
    {
        const MessageIdentifier message = handler.MessageIDToMessageIdentifier(messageID);
        if (!message.SendsToScripts() || message.messageName == nullptr)
            continue;
        MonoMethod* method = FindMethod(message.messageName);
        if (method == nullptr)
            continue;
        const std::string prefix = std::string("Script error: ") + message.messageName + "\n";
        const std::string suffix = "The message will be ignored.";
        const int count = ParameterCount(method);
        if (count > 1)
        {
            LogScriptError(prefix + "The message must have 0 or 1 parameters.\n" + suffix, 279, *this, manager);
            continue;
        }
        // A parameterless handler is accepted even when the message carries an argument.
        if (count == 0)
        {
            m_MethodCache[static_cast<size_t>(kMethodNameCount + messageID)] = method;
            continue;
        }
        const char* typeName = message.parameterClassName;
        if (typeName == nullptr)
        {
            LogScriptError(prefix + "The message may not have any parameters.\n" + suffix, 292, *this, manager);
            continue;
        }

        // Indexing [0] is safe here because the count is exactly 1.
        MonoClass* parameter = ParameterClasses(method)[0];
        const int elementType = mono_type_get_type(mono_class_get_type(parameter));
        // The checks below treat a negative ID as "not a native class".
        const int nativeClassID = Object::TypeIDToClassID(typeName);
        const bool isCollision = std::strcmp(typeName, "P9Collision") == 0;
        bool accepted = false;
        // Acceptance tries in turn a named TavikEngine class, a native class, the collision type,
        // and a raw managed object pointer (which accepts any class). A native handler may take
        // any base of the native class, or object.
        if (message.scriptParameterName != nullptr && engineImage != nullptr &&
            mono_class_from_name(engineImage, "TavikEngine", message.scriptParameterName) == parameter)
            accepted = true;
        else if (nativeClassID >= 0)
        {
            const int parameterClassID = GetClassIDFromMonoClass(parameter);
            accepted = parameter == mono_get_object_class() ||
                       (parameterClassID >= 0 && Object::IsDerivedFromClassID(nativeClassID, parameterClassID));
        }
        else if (isCollision)
            accepted = parameter == mono_get_object_class() ||
                       (common.collision != nullptr && parameter == common.collision);
        else if (std::strcmp(typeName, kMonoObjectPtrType) == 0)
            accepted = true;
        // The primitive test runs only when nothing above accepted: a bool, int or float argument
        // needs a parameter of exactly that element type.
        const PrimitiveParameter* primitive = FindPrimitiveParameter(typeName);
        if (!accepted && primitive != nullptr)
            accepted = elementType == primitive->elementType;
        if (accepted)
        {
            m_MethodCache[static_cast<size_t>(kMethodNameCount + messageID)] = method;
            continue;
        }
        // The error names the expected type by the first that applies: script parameter name,
        // native class name, "Collision", primitive script name, else the raw type name.
        std::string expected = typeName;
        if (message.scriptParameterName != nullptr)
            expected = message.scriptParameterName;
        else if (nativeClassID >= 0)
            expected = Object::ClassIDToString(nativeClassID);
        else if (isCollision)
            expected = "Collision";
        else if (primitive != nullptr)
            expected = primitive->scriptName;
        LogScriptError(prefix + "This message parameter has to be of type: " + expected + "\n" + suffix, 363, *this,
                       manager);
    }
}

// Both the name and the static-ness must match; the first such method in class-then-base order
// wins, so overloads are not told apart.
MonoMethod* FindMethod(MonoClass* klass, const char* name, bool isStatic)
{
    return FindMethodWhere(klass, [&](MonoMethod* method) {
        return std::strcmp(mono_method_get_name(method), name) == 0 && IsStatic(method) == isStatic;
    });
}

// Matches only an instance method with that name and no parameters, found in class-then-base
// order.
MonoMethod* FindVoidMethod(MonoClass* klass, const char* name)
{
    return FindMethodWhere(klass, [&](MonoMethod* method) {
        return std::strcmp(mono_method_get_name(method), name) == 0 && !IsStatic(method) &&
               ParameterCount(method) == 0;
    });
}

MonoMethod* FindGetMethodSubstringEndsWith(MonoClass* klass, const char* suffix)
{
    // The length check keeps the comparison inside the name. For "get_Count" (9) and "Count" (5)
    // it compares from index 4 and matches.
    const size_t suffixLength = std::strlen(suffix);
    return FindMethodWhere(klass, [&](MonoMethod* method) {
        const char* name = mono_method_get_name(method);
        const size_t length = std::strlen(name);
        return !IsStatic(method) && length >= suffixLength &&
               std::strcmp(name + length - suffixLength, suffix) == 0;
    });
}

void BuildMethodCache(MonoScript::MethodsByName& methods, MonoClass* klass, bool isStatic,
                      const CommonMonoClasses& common)
{
    // The walk ends at the MonoBehaviour base, or at the root when that base is unknown, so
    // ScriptableObject scripts also collect every base's methods. Emplace never overwrites an
    // existing name, so derived methods and the first overload met win.
    for (; klass != nullptr && klass != common.monoBehaviour; klass = mono_class_get_parent(klass))
    {
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
            if (IsStatic(method) == isStatic)
                methods.emplace(mono_method_get_name(method), method);
    }
}

void ClearMethodCache(MonoScript::MethodsByName& methods)
{
    methods.clear();
}

bool Check1MethodParameters(MonoMethod* method, MonoClass* expected, const MonoScript& script,
                            const MonoManager& manager)
{
    // Exactly one parameter is required; a null expected class passes only an object parameter.
    const std::string prefix = std::string("Script error: ") + mono_method_get_name(method) + ".\n";
    const std::vector<MonoClass*> parameters = ParameterClasses(method);
    if (parameters.size() != 1)
    {
        LogScriptError(prefix + "The function must have exactly 1 parameter.\n" + "The function will be ignored.", 196,
                       script, manager);
        return false;
    }
    if (ParameterTakes(parameters[0], expected))
        return true;
    LogScriptError(prefix + "The function parameter has to be of type: " + ClassName(expected) + "\n" +
                       "The function will be ignored.",
                   213, script, manager);
    return false;
}

bool Check2MethodParameters(MonoMethod* method, MonoClass* expectedFirst, MonoClass* expectedSecond,
                            const MonoScript& script, const MonoManager& manager)
{
    // Both parameters must pass; a failure on either names both expected types in the log.
    const std::string prefix = std::string("Script error: ") + mono_method_get_name(method) + ".\n";
    const std::vector<MonoClass*> parameters = ParameterClasses(method);
    if (parameters.size() != 2)
    {
        LogScriptError(prefix + "The function must have exactly 2 parameters.\n" + "The function will be ignored.",
                       230, script, manager);
        return false;
    }
    if (ParameterTakes(parameters[0], expectedFirst) && ParameterTakes(parameters[1], expectedSecond))
        return true;
    LogScriptError(prefix + "The function parameters have to of type: " + ClassName(expectedFirst) + " and " +
                       ClassName(expectedSecond) + "\n" + "The function will be ignored.",
                   251, script, manager);
    return false;
}

void MonoScript::RegisterClass()
{
    // Registers the class under its type string through the shared base-class registration
    // template.
    RegisterClassWithBase<MonoScript>("MonoScript", false);
}

Object* MonoScript::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<MonoScript>(mode);
}

void ForceInclude_MonoScript()
{
}

namespace
{
void InitializeMonoScriptModule()
{
    // Runs at module start-up and registers RegisterClass as the class-initialization callback for
    // this class ID.
    RegisterInitializeClassCallback(MonoScript::GetClassIDStatic(), &MonoScript::RegisterClass, nullptr, nullptr);
}

// A namespace-scope registration object, constructed during static initialization, which enrolls
// the module initializer.
const ModuleInitializerRegistration gMonoScriptModule("MonoScript", &InitializeMonoScriptModule);
} // namespace
