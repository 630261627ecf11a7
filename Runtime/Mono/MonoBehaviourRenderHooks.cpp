// A script component as a renderable of the render manager and as an image filter of its camera.
#include "Runtime/Mono/MonoBehaviour.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Mono/MonoCalls.h"
#include "Runtime/Mono/MonoClassCache.h"
#include "Runtime/Mono/MonoExceptionLog.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoWrapper.h"
#include "Runtime/Mono/ScriptCalls.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <vector>

namespace
{
// Queue used when OnRenderObject has no queues in its attribute, and for scripts that only have
// the pre-cull method.
constexpr int kScriptRenderQueue = 2501;

// The queues of the method's RenderBeforeQueues attribute; empty when it has none.
std::vector<int> RenderBeforeQueuesOf(MonoMethod* method)
{
    // Reads the attribute instance's "queues" integer array. A missing class, attribute, field or
    // array gives an empty result.
    std::vector<int> queues;
    const CommonMonoClasses* common = GetCommonMonoClasses();
    if (common == nullptr || common->renderBeforeQueues == nullptr)
        return queues;
    MonoCustomAttrInfo* attributes = mono_custom_attrs_from_method(method);
    if (attributes == nullptr)
        return queues;
    if (mono_custom_attrs_has_attr(attributes, common->renderBeforeQueues))
    {
        MonoObject* attribute = mono_custom_attrs_get_attr(attributes, common->renderBeforeQueues);
        MonoClassField* field = mono_class_get_field_from_name(common->renderBeforeQueues, "queues");
        MonoArray* array = nullptr;
        if (attribute != nullptr && field != nullptr)
            mono_field_get_value(attribute, field, &array);
        const uintptr_t count = array != nullptr ? mono_array_length(array) : 0;
        for (uintptr_t i = 0; i < count; ++i)
            queues.push_back(mono_array_get(array, int32_t, i));
    }
    // Freed on both paths, whether or not the attribute was found. The earlier returns happen
    // before anything is allocated.
    mono_custom_attrs_free(attributes);
    return queues;
}

// The Camera component on the behaviour's own GameObject, or null when there is no GameObject or
// no camera.
Camera* CameraOf(const MonoBehaviour& behaviour)
{
    Tavik::GameObject* gameObject = behaviour.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<Camera>() : nullptr;
}

// OnRenderObject through the invoke path, the queue boxed for an object parameter; false when the
// parameter cannot take it (logged).
bool InvokeRenderObject(MonoBehaviour& behaviour, MonoMethod* renderObject, int32_t queue, MonoObject** exception)
{
    MonoMethodSignature* signature = mono_method_signature(renderObject);
    void* arguments[] = {nullptr};
    if (mono_signature_get_param_count(signature) == 1)
    {
        // The queue is boxed so DirectMonoArgument can decide what the single parameter takes. A
        // null result means the types do not fit.
        MonoObject* boxed = mono_value_box(mono_domain_get(), mono_get_int32_class(), &queue);
        void* iterator = nullptr;
        MonoType* parameter = mono_signature_get_params(signature, &iterator);
        arguments[0] = DirectMonoArgument(parameter, boxed);
        if (arguments[0] == nullptr)
        {
            DebugStringToFile(Format("%s couldn't be called because the expected parameter Int32 doesn't match %s.",
                                     mono_method_get_name(renderObject),
                                     mono_class_get_name(mono_class_from_mono_type(parameter))),
                              0, "Runtime/Mono/MonoBehaviour", 1046, kLogModeError, &behaviour);
            return false;
        }
    }
    // A parameterless method is invoked with a null argument array.
    InvokeScriptMethod(renderObject, behaviour.GetInstance(), arguments[0] != nullptr ? arguments : nullptr, exception);
    return true;
}
} // namespace

void MonoBehaviour::AddRenderHooks()
{
    RenderManager* manager = GetRenderManagerPtr();
    if (manager == nullptr)
        return;
    // One registration is made per listed queue, so a queue listed twice is registered twice.
    if (MonoMethod* renderObject = GetMethod(MonoScript::kRenderObject))
    {
        const std::vector<int> queues = RenderBeforeQueuesOf(renderObject);
        if (queues.empty())
            manager->AddCameraRenderable(this, kScriptRenderQueue);
        for (const int queue : queues)
            manager->AddCameraRenderable(this, queue);
    }
    else if (GetMethod(MonoScript::kPreCullObject) != nullptr)
        manager->AddCameraRenderable(this, kScriptRenderQueue);
}

void MonoBehaviour::AddImageFilter()
{
    // Only scripts that have the render-image method join the camera's filter chain.
    if (GetMethod(MonoScript::kRenderImage) == nullptr)
        return;
    if (Camera* camera = CameraOf(*this))
        camera->GetImageFilters().AddImageFilter(this);
}

void MonoBehaviour::RemoveRenderHooks()
{
    // Removal does not check which methods exist, so it undoes either kind of registration.
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RemoveCameraRenderable(this);
    // Also without an instance: the chain must not keep a filter whose script went away.
    if (Camera* camera = CameraOf(*this))
        camera->GetImageFilters().RemoveImageFilter(this);
}

void MonoBehaviour::RenderRenderable(int renderQueue, Shader* replacementShader, const std::string&)
{
    // Scripts do not draw in replacement passes.
    if (replacementShader != nullptr || m_ManagedInstance == nullptr)
        return;
    // The ID is captured before Start, because Start can run script code that destroys this
    // component. IsInstanceAlive then checks by ID without touching this.
    const int32_t self = GetInstanceID();
    Start();
    if (!IsInstanceAlive(self))
        return;
    MonoMethod* renderObject = GetMethod(MonoScript::kRenderObject);
    // The instance and active state are checked again, since Start may have changed them.
    if (renderObject == nullptr || m_ManagedInstance == nullptr || !IsActive())
        return;
    MonoObject* exception = nullptr;
    int32_t queue = renderQueue;
    // The one argument is the queue: an int parameter takes it as it is, an object one boxed.
    const ScriptThunk& thunk = GetThunk(MonoScript::kRenderObject);
    // The thunk fast path is used only for a non-bool result with either no argument or an int
    // argument. Every other case goes through InvokeRenderObject.
    if (thunk.entry != nullptr && thunk.result != ScriptThunk::Result::kBool &&
        (thunk.argument == ScriptThunk::Argument::kNone || thunk.argument == ScriptThunk::Argument::kInt32))
    {
        if (thunk.argument == ScriptThunk::Argument::kInt32)
            CallScriptThunkWithValue(thunk, m_ManagedInstance, &queue, &exception);
        else
            CallScriptThunk(thunk, m_ManagedInstance, nullptr, &exception);
    }
    else if (!InvokeRenderObject(*this, renderObject, queue, &exception))
        return;
    // If the script destroyed the component, the exception is logged without it as context.
    if (exception != nullptr)
        LogException(reinterpret_cast<MonoException*>(exception), IsInstanceAlive(self) ? this : nullptr,
                     std::string());
}

void MonoBehaviour::PreCull()
{
    // PreCull, PreRender and PostRender each forward their method slot to CallUpdateMethod.
    CallUpdateMethod(MonoScript::kPreCullObject);
}

void MonoBehaviour::PreRender(Shader*, const std::string&)
{
    CallUpdateMethod(MonoScript::kPreRender);
}

void MonoBehaviour::PostRender(Shader*, const std::string&)
{
    CallUpdateMethod(MonoScript::kPostRender);
}

void MonoBehaviour::RenderImageFilter(RenderTexture* source, RenderTexture* destination)
{
    if (m_ManagedInstance == nullptr)
        return;
    // As in RenderRenderable, the ID is captured so destruction during Start can be detected.
    const int32_t self = GetInstanceID();
    Start();
    if (!IsInstanceAlive(self))
        return;
    MonoMethod* renderImage = GetMethod(MonoScript::kRenderImage);
    if (renderImage == nullptr || m_ManagedInstance == nullptr)
        return;
    // Both textures are passed as their managed wrappers, source first.
    void* arguments[] = {ObjectToMonoObjectImpl(source), ObjectToMonoObjectImpl(destination)};
    MonoObject* exception = nullptr;
    InvokeScriptMethod(renderImage, m_ManagedInstance, arguments, &exception);
    if (exception != nullptr)
        LogException(reinterpret_cast<MonoException*>(exception), IsInstanceAlive(self) ? this : nullptr,
                     std::string());
}

// Returns the component's position among its GameObject's components, or -1 when it has no
// GameObject or is not found there.
int MonoBehaviour::GetImageFilterSortIndex()
{
    Tavik::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return -1;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
        if (gameObject->GetComponentAtIndex(i) == this)
            return i;
    return -1;
}
