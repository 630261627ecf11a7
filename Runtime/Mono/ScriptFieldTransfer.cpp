/*
 * Moves the serializable fields of a managed object through the engine's transfer functions:
 * type-tree building, safe and streamed reading, streamed writing and reference remapping.
 * TransferScriptRoot puts the root class on a shared walk stack and calls TransferScriptData,
 * which handles base classes first and then each field this class declares. ClassifyType gives
 * every field a FieldKind, and TransferField dispatches on it. Plain values move in place at the
 * field's offset; strings, references and curves are converted; embeddable classes and their
 * arrays recurse through TransferScriptInstance under a ClassOnWalk guard. Readers write results
 * back into the object, and null nested objects and curves are created first.
 */
#include "Runtime/Mono/ScriptFieldTransfer.h"

#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Mono/ManagedObjectLayout.h"
#include "Runtime/Mono/MonoCalls.h"
#include "Runtime/Mono/MonoClassCache.h"
#include "Runtime/Mono/MonoExceptionLog.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoPPtr.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/ScriptArrayFields.h"
#include "Runtime/Serialize/BitField.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace
{
// Meta flags passed with every field and array transfer in this file, except byte fields, which
// use kByteFieldMetaFlags and are followed by an Align call.
constexpr int kFieldMetaFlags = 0x800;
constexpr int kByteFieldMetaFlags = 0x900;

// Field attribute bits that keep a field out whatever its access.
constexpr uint32_t kFieldStatic = 0x10;
constexpr uint32_t kFieldInitOnly = 0x20;
constexpr uint32_t kFieldNotSerialized = 0x80;
// Class flag tested by IsEmbeddableClass; a nested class without it is never stored.
constexpr uint32_t kTypeSerializable = 0x2000;

// For both streamed readers, TransferPPtr does not read the reference's current instance ID from
// the field, because the stream is about to overwrite it.
template<class K>
constexpr bool kIsStreamRead = std::is_same_v<K, StreamedBinaryRead<false>> || std::is_same_v<K, StreamedBinaryRead<true>>;
// The remap pass writes references back like a reader, but TransferString does nothing for it.
template<class K>
constexpr bool kIsRemap = std::is_same_v<K, RemapPPtrTransfer>;

// kNotStored is the default, and TransferField and TransferArrayField skip any field that has it.
enum class FieldKind
{
    kNotStored,
    kByte,
    kInt,
    kFloat,
    kDouble,
    kString,
    kVector2,
    kVector3,
    kVector4,
    kRect,
    kQuaternion,
    kMatrix,
    kColor,
    kLayerMask,
    kReference,
    kCurve,
    kNested,
    kArray,
};

// klass is set for value types, references, curves, nested classes and arrays, where it is the
// array class. classID is set only for references to engine objects and is otherwise -1.
struct FieldType
{
    FieldKind kind = FieldKind::kNotStored;
    MonoClass* klass = nullptr;
    int classID = -1;
};

// Static, init-only and NotSerialized fields never take part. Of the remaining fields, those the
// access bits mark as non-public take part only when transferPrivate is set; the others always
// take part.
bool FieldTakesPart(MonoClassField* field, bool transferPrivate)
{
    const uint32_t flags = mono_field_get_flags(field);
    if ((flags & (kFieldStatic | kFieldInitOnly | kFieldNotSerialized)) != 0)
        return false;
    const bool nonPublic = (flags & 1) != 0 || (flags & 0xF) == 4;
    return !nonPublic || transferPrivate;
}

// Compares the class by pointer with the cached math classes, and a null cache entry is skipped.
// An enum whose base type is not I4 or U4, such as an enum declared over byte, yields kNotStored.
FieldType ValueTypeKind(MonoClass* klass, const CommonMonoClasses& common)
{
    const std::pair<MonoClass*, FieldKind> kMathTypes[] = {
        {common.vector3, FieldKind::kVector3},       {common.vector2, FieldKind::kVector2},
        {common.vector4, FieldKind::kVector4},       {common.rect, FieldKind::kRect},
        {common.quaternion, FieldKind::kQuaternion}, {common.matrix4x4, FieldKind::kMatrix},
        {common.color, FieldKind::kColor},           {common.layerMask, FieldKind::kLayerMask},
    };
    for (const auto& [mathClass, kind] : kMathTypes)
        if (mathClass != nullptr && klass == mathClass)
            return FieldType{kind, klass};
    // Enums are stored as 32-bit integers; those of other widths would not fit.
    if (mono_class_is_enum(klass))
    {
        const int base = mono_type_get_type(mono_class_enum_basetype(klass));
        if (base == MONO_TYPE_I4 || base == MONO_TYPE_U4)
            return FieldType{FieldKind::kInt, klass};
    }
    return FieldType{};
}

// How a field (or an array element) of this type is stored; array elements leave out doubles,
// curves and nested arrays.
FieldType ClassifyType(MonoType* type, const CommonMonoClasses& common, bool arrayElement)
{
    // Boolean and byte share the one-byte kind. Long, short, char, pointer and generic types fall
    // to default and are not stored.
    switch (mono_type_get_type(type))
    {
    case MONO_TYPE_BOOLEAN:
    case MONO_TYPE_U1:
        return FieldType{FieldKind::kByte};
    case MONO_TYPE_I4:
        return FieldType{FieldKind::kInt};
    case MONO_TYPE_R4:
        return FieldType{FieldKind::kFloat};
    case MONO_TYPE_R8:
        return arrayElement ? FieldType{} : FieldType{FieldKind::kDouble};
    case MONO_TYPE_STRING:
        return FieldType{FieldKind::kString};
    case MONO_TYPE_VALUETYPE:
        return ValueTypeKind(mono_class_from_mono_type(type), common);
    // A class with an engine class ID is a reference to an engine object. AnimationCurve is
    // handled through its native curve. Any other class is treated as nested, and
    // IsEmbeddableClass decides later whether it is stored.
    case MONO_TYPE_CLASS:
    {
        MonoClass* klass = mono_class_from_mono_type(type);
        const int classID = GetClassIDFromMonoClass(klass);
        if (classID != -1)
            return FieldType{FieldKind::kReference, klass, classID};
        if (!arrayElement && klass == common.animationCurve)
            return FieldType{FieldKind::kCurve, klass};
        return FieldType{FieldKind::kNested, klass};
    }
    case MONO_TYPE_SZARRAY:
        // Because elements are classified with arrayElement true, an array whose elements are
        // arrays yields kNotStored.
        return arrayElement ? FieldType{} : FieldType{FieldKind::kArray, mono_class_from_mono_type(type)};
    default:
        return FieldType{};
    }
}

// The classes of the nested objects being walked, innermost last: a class already on the walk is
// not entered again, so classes that refer to each other end.
std::vector<MonoClass*>& ClassesOnWalk()
{
    // One vector is shared by every transfer, so the pushes and pops made by ClassOnWalk must nest
    // strictly.
    static std::vector<MonoClass*> classes;
    return classes;
}

// Pushes a class for the length of one nested transfer and pops it on every way out, which keeps
// ClassesOnWalk balanced. Copying is deleted so that no copy can pop twice.
struct ClassOnWalk
{
    explicit ClassOnWalk(MonoClass* klass) { ClassesOnWalk().push_back(klass); }
    ~ClassOnWalk() { ClassesOnWalk().pop_back(); }
    ClassOnWalk(const ClassOnWalk&) = delete;
    ClassOnWalk& operator=(const ClassOnWalk&) = delete;
};

// True (and reported once per field) when entering the class would repeat one already on the walk.
bool RefersBackToTheWalk(MonoClass* klass, MonoClassField* field)
{
    const std::vector<MonoClass*>& classes = ClassesOnWalk();
    if (std::find(classes.begin(), classes.end(), klass) == classes.end())
        return false;
    // Collects the fields already reported, so a self-referring class logs once per field, however
    // often it is transferred.
    static std::set<MonoClassField*> reported;
    if (reported.insert(field).second)
        LogString(Format("The script field %s of class %s is not stored: its class %s is already being stored around it.",
                         mono_field_get_name(field), mono_class_get_name(mono_field_get_parent(field)),
                         mono_class_get_name(klass)));
    return true;
}

template<class T>
T GetFieldValue(MonoObject* holder, MonoClassField* field)
{
    // Zero-initialised, so a null holder yields a zero value, or null for pointer types.
    T value{};
    if (holder != nullptr)
        mono_field_get_value(holder, field, &value);
    return value;
}

// A new object of the class with its parameterless constructor run; an exception is logged and the
// object used anyway.
MonoObject* NewObjectWithConstructor(MonoClass* klass)
{
    MonoObject* object = mono_object_new(mono_domain_get(), klass);
    if (object == nullptr)
        return nullptr;
    MonoException* exception = nullptr;
    mono_runtime_object_init_exception(object, &exception);
    if (exception != nullptr)
        LogException(exception, nullptr, std::string());
    return object;
}

// A class whose objects are stored inside their holder: marked serializable and from one of the
// script manager's assemblies, not from the class library.
bool IsEmbeddableClass(MonoClass* klass)
{
    // Example: a serializable class in an assembly the manager indexes is embeddable. The same
    // class in the class library image, or in an assembly whose index is -1, is not.
    if ((mono_class_get_flags(klass) & kTypeSerializable) == 0)
        return false;
    MonoImage* image = mono_class_get_image(klass);
    if (image == mono_get_corlib())
        return false;
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr && manager->GetAssemblyIndexFromImage(image) != -1;
}

bool PrepareTransferEmbeddedClass(MonoClassField* field, MonoClass* klass, MonoObject* holder,
                                  const CommonMonoClasses* common, TransferScriptInstance& result)
{
    if (!IsEmbeddableClass(klass))
        return false;
    // With a holder, a null field is filled with a newly constructed object and stored, so a read
    // has a target that the holder keeps. Without a holder, an object is allocated and its
    // constructor is not run.
    MonoObject* object = nullptr;
    if (holder != nullptr)
    {
        object = GetFieldValue<MonoObject*>(holder, field);
        if (object == nullptr)
        {
            object = NewObjectWithConstructor(klass);
            mono_field_set_value(holder, field, object);
        }
    }
    else
        object = mono_object_new(mono_domain_get(), klass);
    // transferPrivate comes from the nested class itself. The function returns false only when no
    // object could be made.
    result = TransferScriptInstance{object, klass, CalculateTransferPrivateVariables(klass), common};
    return object != nullptr;
}

// An array field of nested objects, shaped as a container for the transfer functions: its elements
// are made (constructor run) as they are reached, and resizing makes a new array of null elements.
struct TransferArrayScriptInstance
{
    using value_type = TransferScriptInstance;

    MonoArray* array = nullptr;
    MonoClass* elementClass = nullptr;
    const CommonMonoClasses* commonClasses = nullptr;
    // holder and field let resize_trimmed store a replacement array back into the object that owns
    // it.
    MonoClassField* field = nullptr;
    MonoObject* holder = nullptr;
    bool elementTransferPrivate = false;

    class iterator
    {
    public:
        iterator(TransferArrayScriptInstance& owner, size_t index) : m_Owner(&owner), m_Index(index) {}

        // A null element is filled with a constructed object and stored into the array, so reading
        // into a fresh array of nulls fills every slot. The returned reference is to m_Current and
        // stays valid only until the next dereference.
        TransferScriptInstance& operator*()
        {
            MonoArray* array = m_Owner->array;
            MonoObject* element = mono_array_get(array, MonoObject*, m_Index);
            if (element == nullptr)
            {
                element = NewObjectWithConstructor(m_Owner->elementClass);
                mono_array_setref(array, m_Index, element);
            }
            m_Current = TransferScriptInstance{element, m_Owner->elementClass, m_Owner->elementTransferPrivate,
                                               m_Owner->commonClasses};
            return m_Current;
        }
        iterator& operator++()
        {
            ++m_Index;
            return *this;
        }
        // Compares only indexes, so begin and end of one record stop after size() elements.
        bool operator!=(const iterator& other) const { return m_Index != other.m_Index; }

    private:
        TransferArrayScriptInstance* m_Owner;
        size_t m_Index;
        TransferScriptInstance m_Current;
    };

    // A null array counts as empty, so begin equals end and nothing is walked.
    size_t size() const { return array != nullptr ? mono_array_length(array) : 0; }
    iterator begin() { return iterator(*this, 0); }
    iterator end() { return iterator(*this, size()); }
};

// Keeps an array of that length; otherwise a new array of null elements replaces it in the holder.
void resize_trimmed(TransferArrayScriptInstance& record, size_t count)
{
    // Example: with 3 incoming elements, an existing 3-element array is kept along with its
    // objects. A 5-element array is replaced by a new array of 3 nulls, which the iterator then
    // fills.
    if (record.array != nullptr && record.size() == count)
        return;
    record.array = mono_array_new(mono_domain_get(), record.elementClass, count);
    // Without a holder, the new array exists only in the record.
    if (record.holder != nullptr)
        mono_field_set_value(record.holder, record.field, record.array);
}

} // namespace

// The field's node names the element class; its "data" is described from a blank element.
template<>
struct SerializeTraits<TransferArrayScriptInstance>
{
    static const char* GetTypeString() { return "Generic Mono"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kIsPlainRun = false;
    static constexpr int64_t kMinStreamSize = 4;

    template<class TransferFunction>
    static void Transfer(TransferArrayScriptInstance& data, TransferFunction& transfer)
    {
        if constexpr (std::is_same_v<TransferFunction, ProxyTransfer>)
        {
            TransferScriptInstance prototype{nullptr, data.elementClass, data.elementTransferPrivate, data.commonClasses};
            transfer.TransferSTLStyleArrayWithElement(prototype, 0);
        }
        else
            transfer.TransferSTLStyleArray(data, 0);
    }
};

namespace
{
// Unlike the single-object case, nothing is created here: a null array field stays null until a
// reader resizes it through the record's holder and field.
bool PrepareTransferEmbeddedArrayClass(MonoClassField* field, MonoClass* klass, MonoObject* holder,
                                       const CommonMonoClasses* common, TransferArrayScriptInstance& result)
{
    if (!IsEmbeddableClass(klass))
        return false;
    result.array = GetFieldValue<MonoArray*>(holder, field);
    result.elementClass = klass;
    result.commonClasses = common;
    result.field = field;
    result.holder = holder;
    result.elementTransferPrivate = CalculateTransferPrivateVariables(klass);
    return true;
}

// The native curve behind the field's managed curve, made (and stored) when the field is null; null
// when the managed curve has none.
AnimationCurve* PrepareAnimationCurveTransfer(MonoClassField* field, MonoObject* holder, const CommonMonoClasses& common)
{
    // With a holder, a null curve field gets a newly constructed managed curve, which is stored so
    // the value read lands in the object.
    MonoObject* curve = GetFieldValue<MonoObject*>(holder, field);
    if (curve == nullptr)
    {
        curve = NewObjectWithConstructor(common.animationCurve);
        if (curve == nullptr)
            return nullptr;
        mono_field_set_value(holder, field, curve);
    }
    // The managed curve's field area starts with a pointer to its native AnimationCurve, and that
    // pointer is returned unchanged.
    return *static_cast<AnimationCurve**>(GetManagedFieldArea(curve));
}

template<class K>
void TransferString(MonoObject* holder, MonoClassField* field, const char* name, K& transfer, int metaFlags)
{
    if constexpr (!kIsRemap<K>)
    {
        // The current string is read only for SafeBinaryRead and the writer; the other transfers
        // start from an empty string. Readers then replace the field with a new managed string.
        std::string value;
        if constexpr (std::is_same_v<K, SafeBinaryRead> || std::is_same_v<K, StreamedBinaryWrite<false>>)
            value = MonoStringToCpp(GetFieldValue<MonoString*>(holder, field));
        transfer.Transfer(value, name, metaFlags);
        if constexpr (K::IsReading())
            mono_field_set_value(holder, field, MonoStringNew(value));
    }
}

template<class K>
void TransferPPtr(MonoObject* holder, MonoClassField* field, const char* name, MonoClass* klass, int classID,
                  K& transfer, int metaFlags)
{
    // The type-name buffer is reserved before the transfer. The instance ID starts at 0 and is
    // taken from the field, except when a type tree is built or a stream is read.
    std::string typeName;
    typeName.reserve(MonoPPtr::kTypeStringCapacity);
    MonoPPtr reference{0, &typeName, klass};
    if constexpr (!std::is_same_v<K, ProxyTransfer> && !kIsStreamRead<K>)
        reference.m_InstanceID = GetScriptReferenceInstanceID(GetFieldValue<MonoObject*>(holder, field));
    transfer.Transfer(reference, name, metaFlags);
    // Reading and remapping both write back: the instance ID, which may have changed, is turned
    // into a managed object of the field's class.
    if constexpr (K::IsReading() || kIsRemap<K>)
        mono_field_set_value(holder, field,
                             ScriptReferenceToMonoObject(reference.m_InstanceID, klass, classID, field, holder));
}

template<class T, class K>
void TransferValue(void* address, const char* name, K& transfer)
{
    // Transfers straight at the address given, so a read overwrites the managed field in place.
    transfer.Transfer(*static_cast<T*>(address), name, kFieldMetaFlags);
}

template<class K>
void TransferArrayField(const TransferScriptInstance& data, MonoClassField* field, const char* name,
                        MonoClass* arrayClass, K& transfer)
{
    const CommonMonoClasses& common = *data.commonClasses;
    MonoClass* element = mono_class_get_element_class(arrayClass);
    // Classified as an element: double, curve and array elements come back kNotStored, and the
    // default case skips the whole field.
    const FieldType type = ClassifyType(mono_class_get_type(element), common, true);
    MonoObject* holder = data.instance;
    const int flags = kFieldMetaFlags;
    switch (type.kind)
    {
    case FieldKind::kInt:
        return TransferArrayBuiltins<int32_t>(holder, field, name, element, transfer, flags);
    case FieldKind::kFloat:
        return TransferArrayBuiltins<float>(holder, field, name, element, transfer, flags);
    case FieldKind::kByte:
        return TransferArrayBuiltins<uint8_t>(holder, field, name, element, transfer, flags);
    case FieldKind::kString:
        return TransferArrayString(holder, field, name, element, transfer, flags);
    case FieldKind::kVector3:
        return TransferArrayBuiltins<Vector3f>(holder, field, name, element, transfer, flags);
    case FieldKind::kVector2:
        return TransferArrayBuiltins<Vector2f>(holder, field, name, element, transfer, flags);
    case FieldKind::kVector4:
        return TransferArrayBuiltins<Vector4f>(holder, field, name, element, transfer, flags);
    case FieldKind::kQuaternion:
        return TransferArrayBuiltins<Quaternionf>(holder, field, name, element, transfer, flags);
    case FieldKind::kMatrix:
        return TransferArrayBuiltins<Matrix4x4f>(holder, field, name, element, transfer, flags);
    case FieldKind::kColor:
        return TransferArrayBuiltins<ColorRGBAf>(holder, field, name, element, transfer, flags);
    case FieldKind::kRect:
        return TransferArrayBuiltins<Rectf>(holder, field, name, element, transfer, flags);
    case FieldKind::kLayerMask:
        return TransferArrayBuiltins<BitField>(holder, field, name, element, transfer, flags);
    case FieldKind::kReference:
        return TransferArrayPPtr(holder, field, name, element, type.classID, transfer, flags);
    case FieldKind::kNested:
    {
        // The element class is not entered when it is already on the walk.
        if (RefersBackToTheWalk(element, field))
            return;
        TransferArrayScriptInstance record;
        if (!PrepareTransferEmbeddedArrayClass(field, element, holder, data.commonClasses, record))
            return;
        // Pushed only after the record is prepared, and popped when the array transfer returns.
        const ClassOnWalk onWalk(element);
        transfer.TransferWithTypeString(record, name, mono_class_get_name(element), flags);
        return;
    }
    default:
        return;
    }
}

template<class K>
void TransferField(const TransferScriptInstance& data, MonoClassField* field, K& transfer)
{
    const FieldType type = ClassifyType(mono_field_get_type(field), *data.commonClasses, false);
    if (type.kind == FieldKind::kNotStored)
        return;
    const char* name = mono_field_get_name(field);
    MonoObject* holder = data.instance;
    // Values are moved in place; an element prototype without an object describes a blank value.
    alignas(16) unsigned char blank[sizeof(Matrix4x4f)] = {};
    // Adds the field's offset within the object to the object pointer to reach the value's
    // storage.
    void* address = holder != nullptr ? static_cast<void*>(reinterpret_cast<char*>(holder) + mono_field_get_offset(field)) : blank;
    switch (type.kind)
    {
    case FieldKind::kByte:
        // A bool field also occupies this one byte. The Align call that follows lets the next
        // field start aligned.
        transfer.Transfer(*static_cast<uint8_t*>(address), name, kByteFieldMetaFlags);
        transfer.Align();
        return;
    case FieldKind::kInt:
        return TransferValue<int32_t>(address, name, transfer);
    case FieldKind::kFloat:
        return TransferValue<float>(address, name, transfer);
    case FieldKind::kDouble:
        return TransferValue<double>(address, name, transfer);
    case FieldKind::kVector2:
        return TransferValue<Vector2f>(address, name, transfer);
    case FieldKind::kVector3:
        return TransferValue<Vector3f>(address, name, transfer);
    case FieldKind::kVector4:
        return TransferValue<Vector4f>(address, name, transfer);
    case FieldKind::kRect:
        return TransferValue<Rectf>(address, name, transfer);
    case FieldKind::kQuaternion:
        return TransferValue<Quaternionf>(address, name, transfer);
    case FieldKind::kMatrix:
        return TransferValue<Matrix4x4f>(address, name, transfer);
    case FieldKind::kColor:
        return TransferValue<ColorRGBAf>(address, name, transfer);
    case FieldKind::kLayerMask:
        return TransferValue<BitField>(address, name, transfer);
    case FieldKind::kString:
        return TransferString(holder, field, name, transfer, kFieldMetaFlags);
    case FieldKind::kReference:
        return TransferPPtr(holder, field, name, type.klass, type.classID, transfer, kFieldMetaFlags);
    case FieldKind::kCurve:
    {
        // A local curve stands in when there is no holder or the managed curve has no native
        // curve; anything read into it is discarded.
        AnimationCurve blankCurve;
        AnimationCurve* curve = holder != nullptr ? PrepareAnimationCurveTransfer(field, holder, *data.commonClasses)
                                                  : nullptr;
        transfer.Transfer(curve != nullptr ? *curve : blankCurve, name, kFieldMetaFlags);
        return;
    }
    case FieldKind::kNested:
    {
        // A field of the class being walked would nest without end.
        if (type.klass == data.klass || RefersBackToTheWalk(type.klass, field))
            return;
        TransferScriptInstance nested;
        // Nothing is moved when the class is not embeddable or no object could be made.
        if (!PrepareTransferEmbeddedClass(field, type.klass, holder, data.commonClasses, nested))
            return;
        // The nested class stays on the walk while its own fields are moved, so deeper fields of
        // that class stop.
        const ClassOnWalk onWalk(type.klass);
        transfer.TransferWithTypeString(nested, name, mono_class_get_name(type.klass), kFieldMetaFlags);
        return;
    }
    case FieldKind::kArray:
        return TransferArrayField(data, field, name, type.klass, transfer);
    default:
        return;
    }
}
} // namespace

bool CalculateTransferPrivateVariables(MonoClass* klass)
{
    const CommonMonoClasses* common = GetCommonMonoClasses();
    // False when the common classes or the attribute class are not loaded, or when the class has
    // no attributes. The attribute info is freed once it has been checked.
    if (klass == nullptr || common == nullptr || common->serializePrivateVariables == nullptr)
        return false;
    MonoCustomAttrInfo* attributes = mono_custom_attrs_from_class(klass);
    if (attributes == nullptr)
        return false;
    const bool found = mono_custom_attrs_has_attr(attributes, common->serializePrivateVariables);
    mono_custom_attrs_free(attributes);
    return found;
}

template<class K>
void TransferScriptData(TransferScriptInstance& data, K& transfer)
{
    const CommonMonoClasses* common = data.commonClasses;
    if (data.klass == nullptr || common == nullptr)
        return;
    // Recursing up the parents puts each base level's fields first. Each level moves only the
    // fields it declares and uses its own transferPrivate. The recursion stops at MonoBehaviour,
    // at ScriptableObject or at the top.
    MonoClass* parent = mono_class_get_parent(data.klass);
    if (parent != nullptr && parent != common->monoBehaviour && parent != common->scriptableObject)
    {
        TransferScriptInstance base = data;
        base.klass = parent;
        base.transferPrivate = CalculateTransferPrivateVariables(parent);
        TransferScriptData(base, transfer);
    }
    // mono_class_get_fields advances the iterator over the fields this class declares and returns
    // null at the end.
    void* iterator = nullptr;
    while (MonoClassField* field = mono_class_get_fields(data.klass, &iterator))
    {
        if (FieldTakesPart(field, data.transferPrivate))
            TransferField(data, field, transfer);
    }
    // A read GUI style pushes its fields into its native counterpart.
    if constexpr (K::IsReading() || kIsRemap<K>)
    {
        // Apply is called only for a real instance whose class is exactly the cached GUIStyle
        // class; a derived class does not match.
        if (data.instance != nullptr && common->guiStyle != nullptr && data.klass == common->guiStyle)
            CallMethodChecked(data.instance, "Apply", nullptr, nullptr);
    }
}

template<class K>
void TransferScriptRoot(TransferScriptInstance& data, K& transfer)
{
    // The root class goes on the walk first, so a field typed as the root's class is not entered
    // at any depth.
    const ClassOnWalk onWalk(data.klass);
    TransferScriptData(data, transfer);
}

// Explicit instantiations for the six transfer functions. A new transfer function needs a line
// here for both templates.
template void TransferScriptData(TransferScriptInstance&, ProxyTransfer&);
template void TransferScriptData(TransferScriptInstance&, SafeBinaryRead&);
template void TransferScriptData(TransferScriptInstance&, StreamedBinaryRead<false>&);
template void TransferScriptData(TransferScriptInstance&, StreamedBinaryRead<true>&);
template void TransferScriptData(TransferScriptInstance&, StreamedBinaryWrite<false>&);
template void TransferScriptData(TransferScriptInstance&, RemapPPtrTransfer&);
template void TransferScriptRoot(TransferScriptInstance&, ProxyTransfer&);
template void TransferScriptRoot(TransferScriptInstance&, SafeBinaryRead&);
template void TransferScriptRoot(TransferScriptInstance&, StreamedBinaryRead<false>&);
template void TransferScriptRoot(TransferScriptInstance&, StreamedBinaryRead<true>&);
template void TransferScriptRoot(TransferScriptInstance&, StreamedBinaryWrite<false>&);
template void TransferScriptRoot(TransferScriptInstance&, RemapPPtrTransfer&);
