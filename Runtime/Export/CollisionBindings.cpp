// The contact converter: the managed Collision, with its ContactPoint array, that a collision
// message hands to one receiving side of a native collision record.
#include "Runtime/Export/PhysicsRecords.h"

#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/Collision.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Mono/ManagedObjectLayout.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoClassCache.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoWrapper.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstddef>

namespace
{
// Pairs a managed field name with the byte offset its value must have inside the native record.
struct CollisionField
{
    const char* name;
    size_t offset;
};

// Each of these four managed fields must sit at the object header size plus this offset. Otherwise
// the converter's direct stores would land in the wrong field.
const CollisionField kCollisionFields[] = {
    {"m_RelativeVelocity", offsetof(ScriptCollision, relativeVelocity)},
    {"m_Rigidbody", offsetof(ScriptCollision, rigidbody)},
    {"m_Collider", offsetof(ScriptCollision, collider)},
    {"m_Contacts", offsetof(ScriptCollision, contacts)},
};

// Checked once per class (a reload brings a new one); a mismatch is reported every time.
bool CollisionClassMatches(MonoClass* collisionClass)
{
    // The last class that passed is cached, so repeated collisions skip the reflection checks
    // until a different class object appears.
    static MonoClass* checked = nullptr;
    if (collisionClass == checked)
        return true;
    if (!ManagedCollisionMatchesLayout(collisionClass))
    {
        DebugStringToFile("The managed Collision class does not have the layout of the native record", 0,
                          "Runtime/Export/CollisionBindings", __LINE__, kLogModeError);
        return false;
    }
    checked = collisionClass;
    return true;
}

// Installs the converter into the global hook that collision messages call.
void InitializeCollisionBindingsModule()
{
    gContactMessageConverter = &ConvertContactToMono;
}

// Registers the initializer under this name at static initialisation, so the hook is set when the
// module initializers run.
const ModuleInitializerRegistration gCollisionBindingsModule("CollisionBindings", &InitializeCollisionBindingsModule);
} // namespace

bool ManagedCollisionMatchesLayout(MonoClass* collisionClass)
{
    // A null class fails. So does a class whose instances are smaller than the header plus the
    // whole record, since writing the record would then overrun the object.
    if (collisionClass == nullptr ||
        mono_class_instance_size(collisionClass) < static_cast<int32_t>(kManagedObjectHeaderSize + sizeof(ScriptCollision)))
        return false;
    for (const CollisionField& field : kCollisionFields)
    {
        MonoClassField* managed = mono_class_get_field_from_name(collisionClass, field.name);
        // A missing field, or one at any other offset, fails the whole check.
        if (managed == nullptr || mono_field_get_offset(managed) != kManagedObjectHeaderSize + field.offset)
            return false;
    }
    return true;
}

MonoObject* ConvertContactToMono(Collision* collision)
{
    const CommonMonoClasses* common = GetCommonMonoClasses();
    if (collision == nullptr || common == nullptr || common->contactPoint == nullptr ||
        !CollisionClassMatches(common->collision))
        return nullptr;

    // The receiver-side flag names the second side; the record then describes the first.
    const bool second = collision->receiverSide;
    MonoObject* result = mono_object_new(mono_domain_get(), common->collision);
    // The Collision names the other side: with second set, that is side 0's body and collider,
    // otherwise side 1's.
    MonoObject* rigidbody = ObjectToMonoObjectImpl(second ? collision->rigidbody0 : collision->rigidbody1);
    MonoObject* collider = ObjectToMonoObjectImpl(second ? collision->collider0 : collision->collider1);

    const size_t count = collision->contacts.size();
    // The array has one element per contact, and zero contacts give an empty array, not null.
    MonoArray* contacts = mono_array_new(mono_domain_get(), common->contactPoint, count);
    for (size_t i = 0; i < count; ++i)
    {
        const ContactPoint& contact = collision->contacts[i];
        // Made before the element's address is taken: making a wrapper may collect.
        MonoObject* thisCollider = ObjectToMonoObjectImpl(second ? contact.collider1 : contact.collider0);
        MonoObject* otherCollider = ObjectToMonoObjectImpl(second ? contact.collider0 : contact.collider1);
        auto* element = reinterpret_cast<ScriptContactPoint*>(
            mono_array_addr_with_size(contacts, static_cast<int>(sizeof(ScriptContactPoint)), i));
        element->point = contact.point;
        // Contact normals are stored for the first side, so the second side gets them negated.
        element->normal = second ? -contact.normal : contact.normal;
        mono_gc_wbarrier_generic_store(&element->thisCollider, thisCollider);
        mono_gc_wbarrier_generic_store(&element->otherCollider, otherCollider);
    }

    auto* fields = static_cast<ScriptCollision*>(GetManagedFieldArea(result));
    // The relative velocity is negated for the first side: a stored (1,0,0) reaches it as
    // (-1,0,0), while the second side gets it unchanged.
    fields->relativeVelocity = second ? collision->relativeVelocity : -collision->relativeVelocity;
    // The three references are stored through the field write barrier, since result lives on the
    // managed heap.
    mono_gc_wbarrier_set_field(result, &fields->rigidbody, rigidbody);
    mono_gc_wbarrier_set_field(result, &fields->collider, collider);
    mono_gc_wbarrier_set_field(result, &fields->contacts, reinterpret_cast<MonoObject*>(contacts));
    return result;
}
