#pragma once

#include "Tools/Pack/FieldStream.h"
#include "Tools/Pack/PackDescription.h"

#include <string>
#include <vector>

class Object;

// A described object once produced and filled: its stream as it will be written, read back.
struct BuiltObject
{
    const DescribedFile* file = nullptr;
    const DescribedObject* described = nullptr;
    Object* object = nullptr;
    StoredValue stored;
};

// Where managers may sit: in mainData the global manager of slot i at file ID i + 1 with the slot's
// class, every registered global manager present; per-level managers only in level files ("mainData",
// "levelN"), at most one of each class, before the file's other objects.
bool CheckManagerPlacement(const Description& description, std::string* error);

// Drops the fields of a decoded object that CheckContent does not read, so that every object's
// decoded stream can be kept until the checks run.
void KeepFieldsTheChecksRead(StoredValue* stored);

// What the loader relies on in the content: game objects and their components name each other,
// transforms and their children name each other without cycles, resource container keys are lower case.
bool CheckContent(const std::vector<BuiltObject>& objects, std::string* error);
