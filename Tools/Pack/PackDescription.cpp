/*
 * Turns a parsed JSON description into a Description, refusing anything out of shape with a
 * message that ends in the offending value's line and column. The top-level options are read
 * first, then each file in turn: its name and byte order, then its objects, whose class names are
 * resolved to class IDs and whose field trees are moved out of the JSON rather than copied. When
 * defaultManagers is set, mainData also gets every registered global manager it does not describe.
 * Each file then has its ids and file IDs checked for repeats, the missing file IDs filled in and
 * its objects ordered by file ID.
 */
#include "Tools/Pack/PackDescription.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Tools/Pack/PackCommands.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <set>

const char* const kMainDataName = "mainData";

namespace
{
std::string At(const JsonValue& value)
{
    return " (line " + std::to_string(value.line) + ", column " + std::to_string(value.column) + ")";
}

// Fills error and returns false, so a caller can refuse and return in one statement.
bool Refuse(std::string* error, const std::string& what, const JsonValue& value)
{
    *error = what + At(value);
    return false;
}

// Refuses the first member whose name is not among keys, pointing at that member's value rather
// than at the enclosing object.
bool OnlyKeys(const JsonValue& value, std::initializer_list<const char*> keys, const std::string& where,
              std::string* error)
{
    for (const auto& [name, member] : value.members)
    {
        if (std::none_of(keys.begin(), keys.end(), [&](const char* key) { return name == key; }))
            return Refuse(error, where + ": unknown key \"" + name + "\"", member);
    }
    return true;
}

// File names are plain relative names: no separators, no ':' (used by references), nothing hidden.
bool IsPlainName(const std::string& name)
{
    // A leading '.' is refused, which also rules out "." and ".."; '/', '\\' and ':' fail the
    // character test below.
    if (name.empty() || name[0] == '.')
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == ' ';
    });
}

// Like a plain file name, except that a space is not allowed and a leading '.' is.
bool IsPlainID(const std::string& id)
{
    return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
    });
}

// The cast to unsigned char keeps bytes above 127 from reaching std::tolower as negative values,
// which it does not accept.
std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Reads one entry of a file's "objects" array. The id is read before the class so that every later
// message can name the object. The class must be registered (a negative class ID means unknown,
// and the message may suggest a near name) and producible: a class with no RTTI or no factory is
// refused as abstract too.
bool ReadObject(JsonValue& value, const std::string& fileName, DescribedObject* object, std::string* error)
{
    const std::string where = "file \"" + fileName + "\", object";
    if (value.kind != JsonValue::Kind::Object)
        return Refuse(error, where + ": expected an object", value);
    object->line = value.line;
    object->column = value.column;
    if (!OnlyKeys(value, {"id", "class", "fileID", "fields"}, where, error))
        return false;
    if (const JsonValue* id = value.Find("id"))
    {
        if (id->kind != JsonValue::Kind::String || !IsPlainID(id->text))
            return Refuse(error, where + ": \"id\" must be a string of letters, digits, '_', '-' or '.'", *id);
        object->id = id->text;
    }
    const std::string named = object->id.empty() ? where : where + " \"" + object->id + "\"";
    const JsonValue* className = value.Find("class");
    if (className == nullptr || className->kind != JsonValue::Kind::String)
        return Refuse(error, named + ": \"class\" must name a class", className != nullptr ? *className : value);
    object->className = className->text;
    object->classID = Object::StringToClassID(className->text);
    if (object->classID < 0)
        return Refuse(error, named + ": " + UnknownClassProblem(className->text), *className);
    const Object::RTTI* rtti = Object::ClassIDToRTTI(object->classID);
    if (rtti == nullptr || rtti->factory == nullptr || rtti->isAbstract)
        return Refuse(error, named + ": class \"" + className->text + "\" is abstract", *className);
    // Only a digit string of at most 10 characters reaches std::stoll, so the conversion cannot
    // overflow; the range test does the rest. "2147483648" passes the digit test and is refused by
    // range, "1e3" and "-5" by the character test, "12345678901" by length.
    if (const JsonValue* fileID = value.Find("fileID"))
    {
        int64_t number = 0;
        const bool integer = fileID->kind == JsonValue::Kind::Number &&
                             fileID->text.find_first_of(".eE-") == std::string::npos && fileID->text.size() <= 10;
        if (integer)
            number = std::stoll(fileID->text);
        if (!integer || number < 1 || number > INT32_MAX)
            return Refuse(error, named + ": \"fileID\" must be an integer from 1 to 2147483647", *fileID);
        object->fileID = static_cast<int32_t>(number);
    }
    // Without "fields" an object still gets an empty object, carrying the object's own position.
    object->fields.kind = JsonValue::Kind::Object;
    object->fields.line = value.line;
    object->fields.column = value.column;
    if (JsonValue* fields = value.Find("fields"))
    {
        if (fields->kind != JsonValue::Kind::Object)
            return Refuse(error, named + ": \"fields\" must be an object", *fields);
        // The description's tree is not read again: the fields move instead of being copied.
        object->fields = std::move(*fields);
    }
    return true;
}

// Every registered global manager that mainData leaves out, with its class's defaults at its slot's file ID.
void AddDefaultManagers(DescribedFile& mainData)
{
    // Walks the global manager slots in order; a slot whose class is unregistered, or whose class
    // name already appears in mainData, is skipped. The added managers go in front of the
    // described objects, so slot 0 comes first with file ID 1.
    std::set<std::string> described;
    for (const DescribedObject& object : mainData.objects)
        described.insert(object.className);
    std::vector<DescribedObject> added;
    for (int slot = 0; slot < ManagerContext::kGlobalManagerCount; ++slot)
    {
        const std::string className = GetManagerContextSlotClassName(slot);
        const int classID = Object::StringToClassID(className);
        if (classID < 0 || described.count(className) != 0)
            continue;
        DescribedObject& manager = added.emplace_back();
        manager.className = className;
        manager.classID = classID;
        manager.fileID = slot + 1;
        manager.fields.kind = JsonValue::Kind::Object;
    }
    mainData.objects.insert(mainData.objects.begin(), std::make_move_iterator(added.begin()),
                            std::make_move_iterator(added.end()));
}

// A file ID of 0 means the description gave none. The first pass refuses a repeated id or a
// repeated given file ID; only then are free file IDs handed out in described order, skipping used
// ones. Outside mainData, objects given 1 and 3 followed by two unnumbered ones get 2 and 4.
bool AssignFileIDs(DescribedFile& file, std::string* error)
{
    std::set<int32_t> used;
    std::set<std::string> ids;
    for (const DescribedObject& object : file.objects)
    {
        if (!object.id.empty() && !ids.insert(object.id).second)
        {
            *error = ObjectLabel(file, object) + ": duplicate id \"" + object.id + "\" in the file";
            return false;
        }
        if (object.fileID != 0 && !used.insert(object.fileID).second)
        {
            *error = ObjectLabel(file, object) + ": duplicate file ID " + std::to_string(object.fileID);
            return false;
        }
    }
    // In mainData the numbering starts past the file IDs kept for the global managers' slots.
    int32_t next = file.name == kMainDataName ? kFirstMainDataObjectFileID : 1;
    for (DescribedObject& object : file.objects)
    {
        if (object.fileID != 0)
            continue;
        while (used.count(next) != 0)
            ++next;
        object.fileID = next;
        used.insert(next);
    }
    const auto byFileID = [](const DescribedObject& a, const DescribedObject& b) { return a.fileID < b.fileID; };
    // Objects mostly come in file-ID order already; the stable sort would take a buffer half their size.
    if (!std::is_sorted(file.objects.begin(), file.objects.end(), byFileID))
        std::stable_sort(file.objects.begin(), file.objects.end(), byFileID);
    return true;
}
bool ReadTopLevelOptions(const JsonValue& root, Description* description, std::string* error)
{
    if (const JsonValue* scripts = root.Find("scripts"))
    {
        if (scripts->kind != JsonValue::Kind::Array)
            return Refuse(error, "\"scripts\" must be an array of C# source paths", *scripts);
        for (const JsonValue& script : scripts->items)
        {
            // An entry must be a non-empty string not starting with '/' or '-'; the first entry
            // that is not stops the whole read.
            const bool relative = script.kind == JsonValue::Kind::String && !script.text.empty() &&
                                  script.text[0] != '/' && script.text[0] != '-';
            if (!relative)
                return Refuse(error, "\"scripts\": each entry must be a C# source path relative to the description",
                              script);
            description->scripts.push_back({script.text, script.line, script.column});
        }
    }
    if (const JsonValue* defaults = root.Find("defaultManagers"))
    {
        if (defaults->kind != JsonValue::Kind::Bool)
            return Refuse(error, "\"defaultManagers\" must be true or false", *defaults);
        description->defaultManagers = defaults->boolean;
    }
    return true;
}
} // namespace

// Checks the file's keys, name and byte order, then reads its objects in order; the first refused
// object ends the read with its message.
bool AppendDescribedFile(JsonValue& fileValue, Description* description, std::string* error)
{
    if (fileValue.kind != JsonValue::Kind::Object)
        return Refuse(error, "a file must be an object", fileValue);
    if (!OnlyKeys(fileValue, {"name", "objects", "byteOrder"}, "file", error))
        return false;
    const JsonValue* name = fileValue.Find("name");
    if (name == nullptr || name->kind != JsonValue::Kind::String || !IsPlainName(name->text))
        return Refuse(error, "file: \"name\" must be a plain file name (letters, digits, ' ', '_', '-', '.')",
                      name != nullptr ? *name : fileValue);
    // Data files are found by path name without regard to letter case.
    for (const DescribedFile& other : description->files)
        if (Lower(other.name) == Lower(name->text))
            return Refuse(error, "file \"" + name->text + "\": listed twice", *name);
    DescribedFile& file = description->files.emplace_back();
    file.name = name->text;
    if (const JsonValue* byteOrder = fileValue.Find("byteOrder"))
    {
        if (byteOrder->kind != JsonValue::Kind::String || (byteOrder->text != "little" && byteOrder->text != "big"))
            return Refuse(error, "file \"" + file.name + "\": \"byteOrder\" must be \"little\" or \"big\"", *byteOrder);
        file.bigEndian = byteOrder->text == "big";
    }
    JsonValue* objects = fileValue.Find("objects");
    if (objects == nullptr || objects->kind != JsonValue::Kind::Array)
        return Refuse(error, "file \"" + file.name + "\": needs an \"objects\" array", objects != nullptr ? *objects : fileValue);
    // Reserving first keeps the vector from reallocating while each new element is filled through
    // the pointer handed to ReadObject.
    file.objects.reserve(objects->items.size());
    for (JsonValue& objectValue : objects->items)
    {
        if (!ReadObject(objectValue, file.name, &file.objects.emplace_back(), error))
            return false;
        objectValue = JsonValue(); // its fields have moved; the rest is let go at once
    }
    // Swapping with an empty vector releases the array's storage, which clear() would keep.
    std::vector<JsonValue>().swap(objects->items);
    // Managers are added before AssignFileIDs, so their slot file IDs count as used: a described
    // object given one of them is refused as a duplicate.
    if (description->defaultManagers && file.name == kMainDataName)
        AddDefaultManagers(file);
    return AssignFileIDs(file, error);
}

std::string ObjectLabel(const DescribedFile& file, const DescribedObject& object)
{
    std::string label = "file \"" + file.name + "\", object ";
    if (!object.id.empty())
        label += "\"" + object.id + "\" ";
    return label + "(" + object.className + ", file ID " + std::to_string(object.fileID) + ")";
}

bool ReadDescription(JsonValue& root, Description* description, std::string* error)
{
    if (root.kind != JsonValue::Kind::Object)
        return Refuse(error, "the description must be an object", root);
    if (!OnlyKeys(root, {"files", "scripts", "defaultManagers"}, "description", error))
        return false;
    // The options come before the files because AppendDescribedFile reads defaultManagers as each
    // file is appended.
    if (!ReadTopLevelOptions(root, description, error))
        return false;
    JsonValue* files = root.Find("files");
    if (files == nullptr || files->kind != JsonValue::Kind::Array)
        return Refuse(error, "the description needs a \"files\" array", files != nullptr ? *files : root);
    std::set<std::string> names;
    for (JsonValue& fileValue : files->items)
        if (!AppendDescribedFile(fileValue, description, error))
            return false;
    for (const DescribedFile& file : description->files)
        names.insert(Lower(file.name));
    // With repeats in letter case already refused, the exact-name test is what refuses a
    // description whose only such file is "MainData", which the lowered set alone would accept.
    if (names.count(Lower(kMainDataName)) == 0 ||
        std::none_of(description->files.begin(), description->files.end(),
                     [](const DescribedFile& file) { return file.name == kMainDataName; }))
        return Refuse(error, "the description has no file named \"mainData\"", *files);
    return true;
}
