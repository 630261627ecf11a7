/*
 * Builds a managed ControllerColliderHit from a native hit record, sends it as a message to the
 * controller component and reads back whether a handler asked for a push. Fields are set by name,
 * and any field the managed class lacks is skipped. Without the class cache, the class or a domain
 * it returns false and sends nothing.
 */
#include "Runtime/Mono/ControllerHitMessages.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Mono/MonoClassCache.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoWrapper.h"

namespace
{
// Looks the field up on the object's own class; an unknown name is ignored.
void SetField(MonoObject* object, const char* name, void* value)
{
    if (MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(object), name))
        mono_field_set_value(object, field, value);
}
} // namespace

bool SendControllerColliderHit(Tavik::Component& controller, const MessageIdentifier& message,
                               const ControllerColliderHitRecord& hit)
{
    MonoClassCache* cache = GetMonoClassCachePtr();
    const CommonMonoClasses* classes = cache != nullptr ? cache->GetCommonClasses() : nullptr;
    MonoDomain* domain = mono_domain_get();
    if (classes == nullptr || classes->controllerColliderHit == nullptr || domain == nullptr)
        return false;
    MonoClass* klass = classes->controllerColliderHit;
    MonoObject* record = mono_object_new(domain, klass);
    // Pinned: the message passes the object's address, which must hold while scripts run.
    const uint32_t pin = mono_gchandle_new(record, true);
    SetField(record, "m_Controller", ObjectToMonoObjectImpl(hit.controller));
    SetField(record, "m_Collider", hit.collider != nullptr ? ObjectToMonoObjectImpl(hit.collider) : nullptr);
    // Copied into locals because mono_field_set_value takes the value through a pointer.
    float point[3] = {hit.point[0], hit.point[1], hit.point[2]};
    float normal[3] = {hit.normal[0], hit.normal[1], hit.normal[2]};
    float direction[3] = {hit.moveDirection[0], hit.moveDirection[1], hit.moveDirection[2]};
    float length = hit.moveLength;
    // The push flag starts false, so with no handler changing it the result is false.
    MonoBoolean push = 0;
    SetField(record, "m_Point", point);
    SetField(record, "m_Normal", normal);
    SetField(record, "m_MoveDirection", direction);
    SetField(record, "m_MoveLength", &length);
    SetField(record, "m_Push", &push);

    MessageData data;
    data.type = kMonoObjectPtrType;
    data.data = reinterpret_cast<intptr_t>(record);
    controller.SendMessageAny(message, data);

    // Read back after the handlers ran and before the pin is released.
    if (MonoClassField* field = mono_class_get_field_from_name(klass, "m_Push"))
        mono_field_get_value(record, field, &push);
    mono_gchandle_free(pin);
    return push != 0;
}
