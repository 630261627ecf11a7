#pragma once

#include "Tools/Pack/FieldStream.h"
#include "Tools/Pack/PackDescription.h"

#include <string>
#include <string_view>
#include <vector>

class Object;

// What the content checks read of an object's stream: kept for every object until they run, so
// only these fields, in a compact form.
struct CheckedFields
{
    // A reference field: whether the stream has it, and the instance ID it names (0 when it is no reference).
    struct Link
    {
        bool present = false;
        int32_t instanceID = 0;
    };
    // An entry of m_Component; a part the entry lacks is marked absent.
    struct ComponentEntry
    {
        bool hasFirst = false;
        bool hasSecond = false;
        int64_t classID = 0;    // first
        int32_t instanceID = 0; // second
    };
    // An entry of m_Container: its key, when the entry has one.
    struct ContainerKey
    {
        bool present = false;
        std::string text;
    };

    Link gameObject;                        // m_GameObject
    Link father;                            // m_Father
    std::vector<int32_t> children;          // m_Children, when it is a list
    std::vector<ComponentEntry> components; // m_Component, when it is a list
    std::vector<ContainerKey> containerKeys; // m_Container, when it is a list
};

// A described object once produced and filled: what the checks read of its stream as it will be written.
struct BuiltObject
{
    const DescribedFile* file = nullptr;
    const DescribedObject* described = nullptr;
    Object* object = nullptr;
    CheckedFields checked;
};

// Where managers may sit: in mainData the global manager of slot i at file ID i + 1 with the slot's
// class, every registered global manager present; per-level managers only in level files ("mainData",
// "levelN"), at most one of each class, before the file's other objects.
bool CheckManagerPlacement(const Description& description, std::string* error);

// The fields of a decoded object that CheckContent reads, and their names: a stream decoded for the
// checks need keep no other.
CheckedFields FieldsTheChecksRead(const StoredValue& stored);
constexpr std::string_view kFieldsTheChecksRead[] = {"m_GameObject", "m_Father", "m_Children", "m_Component",
                                                     "m_Container"};

// What the loader relies on in the content: game objects and their components name each other,
// transforms and their children name each other without cycles, resource container keys are lower case.
bool CheckContent(const std::vector<BuiltObject>& objects, std::string* error);
