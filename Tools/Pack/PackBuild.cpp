#include "Runtime/Audio/AudioClip.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntimeStartup.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/MemoryCacherRead.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/Pack/AudioFile.h"
#include "Tools/Pack/PackChecks.h"
#include "Tools/Pack/ImageFile.h"
#include "Tools/Pack/PackCommands.h"
#include "Tools/Pack/ScriptClassCheck.h"
#include "Tools/Pack/ScriptStage.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string_view>

namespace
{
// The content version every authored data folder carries in its build settings.
const char* const kContentVersion = "2.1.0f1";
const char* const kEngineAssemblyName = "TavikEngine.dll";
const char* const kEngineAssemblyIdentifier = "Tavik Engine Special";

int gEngineErrors = 0;

void CountEngineErrors(std::string&, int, std::string&, int&, int mode, const Object*)
{
    if (ConsoleForMode(mode) == ConsoleKind::Error)
        ++gEngineErrors;
}

// The built-in resource file: written under its plain name, while the other files refer to it by the
// resource path the player maps to it.
const char* const kBuiltinResourceFileName = "tavik default resources";

std::string PersistentPathOf(const DescribedFile& file)
{
    return file.name == kBuiltinResourceFileName ? kResourcePath : file.name;
}

constexpr std::string_view kBuiltFilePrefix = "build:";

// Whether text may hold one of the names: as written, or escaped.
bool TextMayHold(std::string_view text, std::initializer_list<std::string_view> names)
{
    return text.find('\\') != std::string_view::npos ||
           std::any_of(names.begin(), names.end(),
                       [&](std::string_view name) { return text.find(name) != std::string_view::npos; });
}

// Whether the value, or a value in it, is an object of one member named one of names. An unbuilt array
// is read item by item, and only when its text may hold such a name.
bool HoldsOneMemberObject(const JsonValue& value, std::initializer_list<std::string_view> names)
{
    if (value.kind == JsonValue::Kind::Object && value.members.size() == 1 &&
        std::find(names.begin(), names.end(), value.members[0].first) != names.end())
        return true;
    if (value.unbuilt)
    {
        bool found = false;
        std::string error;
        const auto holds = [&](const JsonValue& item) {
            found = HoldsOneMemberObject(item, names);
            return !found;
        };
        return value.kind == JsonValue::Kind::Array && TextMayHold(UnbuiltText(value), names) &&
               VisitJsonItems(value, holds, nullptr, &error) && found;
    }
    return std::any_of(value.items.begin(), value.items.end(),
                       [&](const JsonValue& item) { return HoldsOneMemberObject(item, names); }) ||
           std::any_of(value.members.begin(), value.members.end(),
                       [&](const auto& member) { return HoldsOneMemberObject(member.second, names); });
}

// Builds an unbuilt value in place.
bool BuildValue(JsonValue& value, std::string* error)
{
    if (!value.unbuilt)
        return true;
    JsonValue built;
    if (!ParseJsonValueAt(value, &built, error))
        return false;
    value = std::move(built);
    return true;
}

// Replaces every {"textFile": "path"} value by the text of that file and every {"jsonFile": "path"}
// value by the JSON value in that file (taken as it stands), both relative to the description's
// folder: shader texts and data shared between descriptions are kept as files of their own. A long
// array is built only when an item of it names a file.
bool InlineFiles(JsonValue& value, const std::filesystem::path& folder, std::string* error)
{
    if (value.unbuilt && !HoldsOneMemberObject(value, {"textFile", "jsonFile"}))
        return true;
    if (!BuildValue(value, error))
        return false;
    const bool isText = value.kind == JsonValue::Kind::Object && value.members.size() == 1 &&
                        value.members[0].first == "textFile";
    const bool isJson = value.kind == JsonValue::Kind::Object && value.members.size() == 1 &&
                        value.members[0].first == "jsonFile";
    if (isText || isJson)
    {
        const JsonValue& name = value.members[0].second;
        const std::string where = "line " + std::to_string(name.line) + ", column " + std::to_string(name.column) + ": ";
        // "build:PATH" names a file made at build time, relative to the build folder of this tool.
        const bool built = name.kind == JsonValue::Kind::String && name.text.starts_with(kBuiltFilePrefix);
        const std::filesystem::path relative(built ? name.text.substr(kBuiltFilePrefix.size()) : name.text);
        if (name.kind != JsonValue::Kind::String || relative.empty() || relative.is_absolute())
        {
            *error = where + "\"" + value.members[0].first + "\" must be a path relative to the description";
            return false;
        }
        const auto bytes = std::make_shared<std::vector<uint8_t>>();
        std::string readError;
        if (!ReadWholeFile((built ? std::filesystem::path(TAVIK_PACK_BUILD_FOLDER) / relative : folder / relative).string(),
                           bytes.get(), &readError))
        {
            *error = where + readError;
            return false;
        }
        JsonValue inlined;
        if (isJson)
        {
            // Its long arrays stay in its text, which they keep.
            std::string parseError;
            if (!ParseJsonValue(bytes, &inlined, &parseError))
            {
                *error = where + name.text + ": " + parseError;
                return false;
            }
        }
        else
        {
            inlined.kind = JsonValue::Kind::String;
            inlined.text.assign(bytes->begin(), bytes->end());
            inlined.line = value.line;
            inlined.column = value.column;
        }
        value = std::move(inlined);
        return true;
    }
    for (JsonValue& item : value.items)
        if (!InlineFiles(item, folder, error))
            return false;
    for (auto& member : value.members)
        if (!InlineFiles(member.second, folder, error))
            return false;
    return true;
}

// Takes in the files an object's fields name: texts, JSON values, a texture's picture and a clip's sound.
bool InlineObjectFiles(const DescribedFile& file, DescribedObject& object, const std::filesystem::path& folder,
                       std::string* error)
{
    if (!InlineFiles(object.fields, folder, error))
        return false;
    if (Object::IsDerivedFromClassID(object.classID, AudioClip::GetClassIDStatic()))
        return ExpandAudioFile(object.fields, folder, TAVIK_PACK_BUILD_FOLDER, file.bigEndian, error);
    if (!Object::IsDerivedFromClassID(object.classID, Texture2D::GetClassIDStatic()))
        return true;
    return ExpandImageFile(object.fields, folder, TAVIK_PACK_BUILD_FOLDER, file.bigEndian, error);
}

// The engine's built-in resource file, described once for every bundle.
#ifdef TAVIK_BUILTIN_RESOURCES
const char* const kBuiltinResourcesDescription = TAVIK_BUILTIN_RESOURCES;
#else
const char* const kBuiltinResourcesDescription = "";
#endif

// Whether an object refers to a built-in resource by name: in the description's text, or in the
// fields taken from JSON files.
bool UsesBuiltinNames(std::string_view source, const Description& description)
{
    if (source.find("\"builtin\"") != std::string_view::npos)
        return true;
    for (const DescribedFile& file : description.files)
        for (const DescribedObject& object : file.objects)
            if (!object.fields.unbuilt && HoldsOneMemberObject(object.fields, {"builtin"}))
                return true;
    return false;
}

// A description that names built-in resources or has scripts (whose GUI draws with the built-in skin and
// font) and does not describe the built-in resource file gets the engine's, its text and JSON files
// taken from beside its description.
bool AddEngineBuiltinFile(std::string_view source, Description& description, std::string* error)
{
    const bool described = std::any_of(description.files.begin(), description.files.end(),
                                       [](const DescribedFile& file) { return file.name == kBuiltinResourceFileName; });
    if (described || (description.scripts.empty() && !UsesBuiltinNames(source, description)))
        return true;
    const auto bytes = std::make_shared<std::vector<uint8_t>>();
    JsonValue file;
    if (!ReadWholeFile(kBuiltinResourcesDescription, bytes.get(), error) || !ParseJson(bytes, &file, error) ||
        !AppendDescribedFile(file, &description, error))
    {
        *error = std::string("the engine's built-in resources (") + kBuiltinResourcesDescription + "): " + *error;
        return false;
    }
    const std::filesystem::path folder = std::filesystem::path(kBuiltinResourcesDescription).parent_path();
    for (DescribedObject& object : description.files.back().objects)
        if (!InlineObjectFiles(description.files.back(), object, folder, error))
        {
            *error = ObjectLabel(description.files.back(), object) + ": " + *error;
            return false;
        }
    return true;
}

// Objects' fields sit inside the description's object, objects array, file object, files array and
// root: they are built one object at a time, when needed.
constexpr int kBuiltDescriptionDepth = 5;

// Whether fields may name files ({"textFile"}, {"jsonFile"}, {"imageFile"}, {"audioFile"}) or hold a
// field that takes a file (checked for what else it holds): the names as written, or escaped.
bool MayNameFiles(const JsonValue& fields)
{
    return !fields.unbuilt || TextMayHold(UnbuiltText(fields), {"textFile", "jsonFile", "imageFile", "audioFile",
                                                                  "image data", "audio data"});
}

struct Produced
{
    const DescribedFile* file;
    DescribedObject* described;
    Object* object;
    bool filled = false;
    bool scriptAssigned = false;
    size_t storedBytes = 0; // the object's stream once filled
};

// Reads the object's fields by name from a stream laid out by the tree: a script component whose
// script the stream assigns gets its instance, and the script's fields the stream lacks keep the
// values its constructor gave them.
void ReadObjectByName(Object& object, const TypeTree& tree, const std::vector<uint8_t>& bytes)
{
    MemoryCacherRead source(bytes.data(), static_cast<int>(bytes.size()));
    SafeBinaryRead reader;
    reader.Init(&tree, 0, static_cast<int>(bytes.size()), nullptr, 0);
    reader.InitRead(source, 0, static_cast<int>(bytes.size()));
    object.VirtualRedirectTransfer(reader);
    reader.End();
}

bool IsScriptHostingClass(int classID)
{
    return classID == MonoManager::GetClassIDStatic() || classID == MonoScript::GetClassIDStatic();
}

JsonValue StringArray(std::initializer_list<const char*> texts)
{
    JsonValue array;
    array.kind = JsonValue::Kind::Array;
    for (const char* text : texts)
    {
        JsonValue& item = array.items.emplace_back();
        item.kind = JsonValue::Kind::String;
        item.text = text;
    }
    return array;
}

void AddWhenAbsent(JsonValue& fields, const char* name, JsonValue value)
{
    if (fields.Find(name) == nullptr)
        fields.members.emplace_back(name, std::move(value));
}

std::string At(const JsonValue& value)
{
    return " (line " + std::to_string(value.line) + ", column " + std::to_string(value.column) + ")";
}

// Authored data folders carry the content version; it is filled in when not described.
bool FillContentVersion(JsonValue& fields, std::string* problem)
{
    const JsonValue* version = fields.Find("m_Version");
    if (version == nullptr)
    {
        AddWhenAbsent(fields, "m_Version", StringArray({kContentVersion}).items[0]);
        return true;
    }
    if (version->kind == JsonValue::Kind::String && version->text == kContentVersion)
        return true;
    *problem = std::string("field m_Version: authored data folders carry version \"") + kContentVersion + "\"" +
               At(*version);
    return false;
}

// A game object's component entry may name its class where the class ID stands.
bool NameComponentClasses(JsonValue& fields, std::string* problem)
{
    JsonValue* components = fields.Find("m_Component");
    if (components == nullptr || components->kind != JsonValue::Kind::Array)
        return true;
    if (!BuildValue(*components, problem))
        return false;
    for (size_t index = 0; index < components->items.size(); ++index)
    {
        JsonValue* first = components->items[index].Find("first");
        if (first == nullptr || first->kind != JsonValue::Kind::String)
            continue;
        const int classID = Object::StringToClassID(first->text);
        if (classID < 0)
        {
            *problem = "field m_Component[" + std::to_string(index) + "].first: " + UnknownClassProblem(first->text) +
                       At(*first);
            return false;
        }
        first->kind = JsonValue::Kind::Number;
        first->text = std::to_string(classID);
    }
    return true;
}

class FolderBuilder
{
public:
    // The described fields are released as their objects are written.
    FolderBuilder(Description& description, ScriptStage& stage) : m_Description(description), m_Stage(stage)
    {
    }
    FolderBuilder(const FolderBuilder&) = delete;
    FolderBuilder& operator=(const FolderBuilder&) = delete;
    // The objects were made only to be written.
    ~FolderBuilder()
    {
        std::vector<int32_t> ids;
        for (const Produced& entry : m_Produced)
            ids.push_back(entry.object->GetInstanceID());
        for (const int32_t id : ids) // a game object takes its components with it
            if (Object* object = Object::IDToPointer(id))
                DestroyObject(object);
    }

    // Every object is produced first, so references resolve; then each file's objects are filled
    // and written one by one, and their described fields are let go.
    bool Build(std::map<std::string, std::vector<uint8_t>>* files, std::string* error)
    {
        if (!Produce(error))
            return false;
        m_Built.reserve(m_Produced.size());
        if (!BindScripts(error))
            return false;
        auto entry = m_Produced.begin();
        for (DescribedFile& file : m_Description.files)
        {
            SerializedFileWriter writer(SerializedFileFormat::kNewestVersion, file.bigEndian);
            PersistentManager& persistent = GetPersistentManager();
            persistent.BeginWritingFile(PersistentPathOf(file), writer);
            bool written = true;
            for (; entry != m_Produced.end() && entry->file == &file; ++entry)
            {
                if (!entry->filled && !Fill(*entry, error))
                {
                    persistent.EndWritingFile();
                    return false;
                }
                writer.ReserveData(entry->storedBytes);
                written = persistent.WriteObjectToFile(entry->object->GetInstanceID()) && written;
                entry->described->fields = JsonValue();
            }
            persistent.EndWritingFile();
            if (!written)
                return Refused(error, "file \"" + file.name + "\": the engine could not write its objects");
            (*files)[file.name] = std::move(writer).Finish();
            if ((*files)[file.name].empty())
                return Refused(error, "file \"" + file.name + "\": the engine could not lay out the data file");
        }
        m_ByName.clear(); // every reference is resolved; the checks need the room
        return CheckContent(m_Built, error);
    }

private:
    static bool Refused(std::string* error, const std::string& what)
    {
        *error = what;
        return false;
    }

    bool Produce(std::string* error)
    {
        size_t count = 0;
        for (const DescribedFile& file : m_Description.files)
            count += file.objects.size();
        m_Produced.reserve(count);
        for (DescribedFile& file : m_Description.files)
        {
            for (DescribedObject& described : file.objects)
            {
                Object* object = Object::Produce(described.classID, 0, kCreateObjectDefault);
                if (object == nullptr)
                    return Refused(error, ObjectLabel(file, described) + ": the class factory made no object");
                // Its pixels are only written out again.
                if (described.classID == Texture2D::GetClassIDStatic())
                    static_cast<Texture2D*>(object)->SetMakesDeviceCopies(false);
                object->Reset();
                GetPersistentManager().MakeObjectPersistentAtFileID(object->GetInstanceID(), described.fileID,
                                                                    PersistentPathOf(file));
                m_Produced.push_back({&file, &described, object});
                m_ByName[file.name][described.id] = object;
            }
        }
        return true;
    }

    // A built-in resource by the name the engine's resource table gives it ("Cube.mb"), or a built-in
    // shader by the name its text declares ("Diffuse"): the object at that file ID of the built-in
    // resource file.
    Object* LookupBuiltin(const std::string& name, std::string* error) const
    {
        std::vector<std::string> known = GetBuiltinResourceManager().GetNames();
        for (const BuiltinResourceManager::Resource& row : GetBuiltinResourceManager().GetRows(name))
            for (const Produced& entry : m_Produced)
                if (entry.file->name == kBuiltinResourceFileName && entry.described->fileID == row.fileID)
                    return entry.object;
        for (const Produced& entry : m_Produced)
        {
            if (entry.file->name != kBuiltinResourceFileName || entry.described->classID != Shader::GetClassIDStatic())
                continue;
            const std::string declared = DeclaredShaderName(entry);
            if (declared == name)
                return entry.object;
            if (!declared.empty())
                known.push_back(declared);
        }
        const bool inTable = !GetBuiltinResourceManager().GetRows(name).empty();
        *error = inTable ? "built-in resource \"" + name + "\" is not in the built-in resource file"
                         : "unknown built-in resource \"" + name + "\"";
        const std::string nearest = inTable ? std::string() : NearestName(name, known);
        if (!nearest.empty())
            *error += "; did you mean \"" + nearest + "\"?";
        return nullptr;
    }

    // The name a shader's text declares (Shader "Name" { ... }); empty when it declares none.
    std::string DeclaredShaderName(const Produced& entry) const
    {
        std::string ignored;
        if (!BuildValue(entry.described->fields, &ignored))
            return std::string();
        const JsonValue* script = entry.described->fields.Find("m_Script");
        if (script == nullptr || script->kind != JsonValue::Kind::String)
            return std::string();
        const std::string& text = script->text;
        const size_t keyword = text.find_first_not_of(" \t\r\n");
        if (keyword == std::string::npos || text.compare(keyword, 6, "Shader") != 0)
            return std::string();
        const size_t open = text.find_first_not_of(" \t\r\n", keyword + 6);
        const size_t close = open == std::string::npos || text[open] != '"' ? std::string::npos : text.find('"', open + 1);
        return close == std::string::npos ? std::string() : text.substr(open + 1, close - open - 1);
    }

    Object* Lookup(const DescribedFile& from, const std::string& reference, bool builtin, std::string* error) const
    {
        if (builtin)
            return LookupBuiltin(reference, error);
        const std::string body = reference.substr(1);
        const size_t colon = body.find(':');
        const std::string fileName = colon == std::string::npos ? from.name : body.substr(0, colon);
        const std::string id = colon == std::string::npos ? body : body.substr(colon + 1);
        const auto file = m_ByName.find(fileName);
        if (file == m_ByName.end())
        {
            *error = "dangling reference " + reference + ": no file \"" + fileName + "\" in the description";
            return nullptr;
        }
        const auto object = id.empty() ? file->second.end() : file->second.find(id);
        if (object == file->second.end())
        {
            *error = "dangling reference " + reference + ": no object with id \"" + id + "\" in file \"" + fileName + "\"";
            return nullptr;
        }
        return object->second;
    }

    // The described fields, built from the description's text, with what the tool fills in itself:
    // the build settings' content version, the game assembly in the script manager and script assets,
    // component classes named by class name.
    bool FieldsOf(const Produced& entry, std::string* error) const
    {
        if (!BuildValue(entry.described->fields, error))
            return Refused(error, ObjectLabel(*entry.file, *entry.described) + ": " + *error);
        JsonValue& fields = entry.described->fields;
        const std::string& className = entry.described->className;
        std::string problem;
        bool fitting = true;
        if (className == "BuildSettings")
            fitting = FillContentVersion(fields, &problem);
        else if (className == "GameObject")
            fitting = NameComponentClasses(fields, &problem);
        else if (!m_Description.scripts.empty() && className == "MonoManager")
        {
            AddWhenAbsent(fields, "m_AssemblyNames", StringArray({"", "", kGameAssemblyName}));
            AddWhenAbsent(fields, "m_AssemblyIdentifiers",
                          StringArray({kEngineAssemblyIdentifier, "", kGameAssemblyIdentifier}));
        }
        else if (!m_Description.scripts.empty() && className == "MonoScript")
            AddWhenAbsent(fields, "m_AssemblyIdentifier", StringArray({kGameAssemblyIdentifier}).items[0]);
        if (!fitting)
            return Refused(error, ObjectLabel(*entry.file, *entry.described) + ": " + problem);
        return true;
    }

    // Script components store the fields of their script's class, so their type trees come from the
    // script: the script manager loads the assemblies and the script assets bind to their classes
    // before any component is filled. The manager is stored as described, not as loading changed it.
    bool BindScripts(std::string* error)
    {
        const auto isComponent = [](const Produced& entry) {
            return entry.object->GetNeedsPerObjectTypeTree();
        };
        if (std::none_of(m_Produced.begin(), m_Produced.end(), isComponent))
            return true;
        if (!m_Stage.Prepare(error))
            return false;
        File::SetCurrentDirectory(m_Stage.Folder());
        if (!IsScriptRuntimeRunning() && !InitializeMonoFromMain(m_Stage.Folder(), m_Stage.Folder(), 0, nullptr))
            return Refused(error, "the script runtime did not start");
        // Every script is filled before the manager loads the assemblies, which binds each live script
        // to its class by the class name it holds (an unfilled script would be bound by an empty name).
        std::vector<uint8_t> describedManager;
        Produced* managerEntry = nullptr;
        for (Produced& entry : m_Produced)
        {
            if (!IsScriptHostingClass(entry.described->classID))
                continue;
            std::vector<uint8_t> described;
            if (!Fill(entry, error, &described))
                return false;
            entry.filled = true;
            if (dynamic_cast<MonoManager*>(entry.object) != nullptr)
            {
                managerEntry = &entry;
                describedManager = std::move(described);
            }
        }
        if (managerEntry != nullptr)
        {
            auto& manager = static_cast<MonoManager&>(*managerEntry->object);
            if (!CheckScriptClasses(manager, error))
                return false;
            GetManagerContext().m_Managers[ManagerContext::kMonoManager] = &manager;
            manager.AwakeFromLoad(kDidLoadFromDisk);
            if (manager.GetEngineImage() == nullptr)
                return Refused(error, ObjectLabel(*managerEntry->file, *managerEntry->described) +
                                          ": script components need the engine assembly beside the data files");
            ReadObjectFromVector(manager, describedManager, 0);
        }
        // Every script component gets its script (and so its script class) before any field that
        // refers to one is checked.
        for (Produced& entry : m_Produced)
            if (isComponent(entry) && !AssignScript(entry, error))
                return false;
        return true;
    }

    // Every script asset names a class of the assembly its identifier stands for: checked before the
    // manager binds them, which would only log that the file name does not match the class name.
    bool CheckScriptClasses(const MonoManager& manager, std::string* error) const
    {
        const auto read = [&](const std::string& name) {
            return ReadAssemblyClasses((std::filesystem::path(m_Stage.Folder()) / name).string(), name);
        };
        std::vector<AssemblyClasses> assemblies = {read(kEngineAssemblyName)};
        const std::vector<std::string>& names = manager.GetAssemblyNames();
        for (size_t index = 1; index < names.size(); ++index)
            if (!names[index].empty())
                assemblies.push_back(read(names[index]));
        for (const Produced& entry : m_Produced)
        {
            const auto* script = dynamic_cast<const MonoScript*>(entry.object);
            if (script == nullptr)
                continue;
            const std::string& identifier = script->GetAssemblyIdentifier();
            const bool engine = identifier == kEngineAssemblyIdentifier;
            const std::string assembly =
                engine ? kEngineAssemblyName : manager.GetAssemblyPath(manager.GetAssemblyIndexFromIdentifier(identifier));
            const std::string space = script->GetNameSpace();
            const std::string className = space.empty() ? script->GetScriptClassName()
                                                        : space + "." + script->GetScriptClassName();
            const std::string problem = ScriptClassProblem(className, assembly, assemblies);
            if (!problem.empty())
                return Refused(error, ObjectLabel(*entry.file, *entry.described) + ": " + problem);
        }
        return true;
    }

    // Fills the fields that decide an object's own type tree (a script component's script).
    bool AssignScript(Produced& entry, std::string* error)
    {
        if (!FieldsOf(entry, error))
            return false;
        TypeTree first;
        GenerateTypeTree(*entry.object, first, 0);
        if (!FillOnce(entry, FieldsInTree(entry.described->fields, first), error, nullptr, false))
            return false;
        entry.scriptAssigned = true;
        return true;
    }

    // The described fields that the object's current type tree has.
    static JsonValue FieldsInTree(const JsonValue& fields, const TypeTree& tree)
    {
        JsonValue known = fields;
        known.members.clear();
        for (const auto& member : fields.members)
            for (const TypeTree& child : tree.m_Children)
                if (child.m_Name == member.first)
                {
                    known.members.push_back(member);
                    break;
                }
        return known;
    }

    bool Fill(Produced& entry, std::string* error, std::vector<uint8_t>* described = nullptr)
    {
        if (!FieldsOf(entry, error))
            return false;
        // An object with a type tree of its own first takes the fields that decide its tree (a
        // script component's script), then every field against the tree it has then.
        if (entry.object->GetNeedsPerObjectTypeTree() && !entry.scriptAssigned && !AssignScript(entry, error))
            return false;
        return FillOnce(entry, entry.described->fields, error, described, true);
    }

    // Fills the object from the fields; the last fill of an object records it for the content checks.
    bool FillOnce(Produced& entry, const JsonValue& fields, std::string* error, std::vector<uint8_t>* described,
                  bool record)
    {
        const std::string label = ObjectLabel(*entry.file, *entry.described);
        TypeTree tree;
        GenerateTypeTree(*entry.object, tree, 0);
        std::vector<uint8_t> defaults;
        WriteObjectToVector(*entry.object, defaults, 0);
        const ReferenceLookup lookup = [&](const std::string& reference, bool builtin, std::string* lookupError) {
            return Lookup(*entry.file, reference, builtin, lookupError);
        };
        std::vector<uint8_t> filled;
        std::string fillError;
        if (!FillStreamFromJson(tree, defaults, fields, lookup, &filled, &fillError))
            return Refused(error, label + ": " + fillError);
        // Byte data (a sound's samples) is held by the description, the stream and the object in
        // turn: each copy goes as soon as the next one is made.
        if (record)
            entry.described->fields = JsonValue();

        gEngineErrors = 0;
        if (entry.object->GetNeedsPerObjectTypeTree())
            ReadObjectByName(*entry.object, tree, filled);
        else
            ReadObjectFromVector(*entry.object, filled, 0);
        const size_t filledBytes = filled.size();
        if (described != nullptr)
            *described = std::move(filled);
        filled = std::vector<uint8_t>();
        std::vector<uint8_t> stored;
        // Written block by block, the stream would otherwise be moved (and held twice) as it grows; the
        // writer rounds up to whole blocks.
        stored.reserve(filledBytes + 2 * MemoryCacher::kBlockSize);
        WriteObjectToVector(*entry.object, stored, 0);
        entry.storedBytes = stored.size();
        if (gEngineErrors != 0)
            return Refused(error, label + ": the engine reported errors while reading the filled fields");
        if (!record)
            return true;
        BuiltObject& built = m_Built.emplace_back();
        built.file = entry.file;
        built.described = entry.described;
        built.object = entry.object;
        std::string decodeError;
        StoredValue decoded;
        if (!DecodeStream(tree, stored, &decoded, &decodeError, false, kFieldsTheChecksRead))
            return Refused(error, label + ": " + decodeError);
        built.checked = FieldsTheChecksRead(decoded);
        return true;
    }

    Description& m_Description;
    // The script runtime and the script manager find the assemblies there.
    ScriptStage& m_Stage;
    std::vector<Produced> m_Produced;
    std::map<std::string, std::map<std::string, Object*>> m_ByName;
    std::vector<BuiltObject> m_Built;
};

// Writes every file under a temporary name first, then renames them all into place; on failure
// nothing of the new folder content is left behind.
bool WriteFolder(const std::string& folder, const std::map<std::string, std::vector<uint8_t>>& files,
                 std::string* error)
{
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    if (code)
    {
        *error = "cannot create '" + folder + "': " + code.message();
        return false;
    }
    std::vector<std::string> written;
    bool ok = true;
    for (const auto& [name, bytes] : files)
    {
        const std::string temporary = folder + "/." + name + ".tmp";
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        written.push_back(temporary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out)
        {
            *error = "cannot write '" + temporary + "'";
            ok = false;
            break;
        }
    }
    for (const auto& [name, bytes] : files)
    {
        if (!ok)
            break;
        std::filesystem::rename(folder + "/." + name + ".tmp", folder + "/" + name, code);
        if (code)
        {
            *error = "cannot write '" + folder + "/" + name + "': " + code.message();
            ok = false;
        }
    }
    for (const std::string& temporary : written)
        std::filesystem::remove(temporary, code);
    return ok;
}
} // namespace

int BuildDataFolder(const std::string& descriptionPath, const std::string& outputFolder)
{
    const auto bytes = std::make_shared<std::vector<uint8_t>>();
    std::string error;
    if (!ReadWholeFile(descriptionPath, bytes.get(), &error))
    {
        std::fprintf(stderr, "tavik_pack: %s\n", error.c_str());
        return 1;
    }
    // The text stays: each object's fields are built from it only when the object is filled.
    const std::string_view source(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    JsonValue root;
    Description description;
    if (!ParseJson(bytes, &root, &error, kBuiltDescriptionDepth) || !ReadDescription(root, &description, &error) ||
        !CheckManagerPlacement(description, &error))
    {
        std::fprintf(stderr, "tavik_pack: %s: %s\n", descriptionPath.c_str(), error.c_str());
        return 1;
    }
    root = JsonValue();
    const std::filesystem::path descriptionFolder = std::filesystem::path(descriptionPath).parent_path();
    if (!GetBuiltinResourceManager().IsInitialized())
        GetBuiltinResourceManager().InitializeResources();
    for (DescribedFile& file : description.files)
        for (DescribedObject& object : file.objects)
            if (MayNameFiles(object.fields) &&
                (!BuildValue(object.fields, &error) || !InlineObjectFiles(file, object, descriptionFolder, &error)))
            {
                std::fprintf(stderr, "tavik_pack: %s: %s\n", descriptionPath.c_str(),
                             (ObjectLabel(file, object) + ": " + error).c_str());
                return 1;
            }
    if (!AddEngineBuiltinFile(source, description, &error))
    {
        std::fprintf(stderr, "tavik_pack: %s: %s\n", descriptionPath.c_str(), error.c_str());
        return 1;
    }

    // A script manager loads the engine's assemblies even when the description has no scripts.
    const int scriptManagerClassID = Object::StringToClassID("MonoManager");
    const bool holdsScriptManager =
        std::any_of(description.files.begin(), description.files.end(), [&](const DescribedFile& file) {
            return std::any_of(file.objects.begin(), file.objects.end(),
                               [&](const DescribedObject& object) { return object.classID == scriptManagerClassID; });
        });
    ScriptStage stage(std::filesystem::absolute(outputFolder).lexically_normal().string());
    if ((!description.scripts.empty() &&
         !stage.CompileGameAssembly(descriptionFolder.string(), description.scripts, &error)) ||
        (holdsScriptManager && !stage.Prepare(&error)))
    {
        std::fprintf(stderr, "tavik_pack: %s: %s\n", descriptionPath.c_str(), error.c_str());
        return 1;
    }

    CreatePathNamePersistentManager(0, 2);
    RegisterLogPreprocessor(&CountEngineErrors);
    std::map<std::string, std::vector<uint8_t>> files;
    const std::string previousDirectory = File::GetCurrentDirectory();
    FolderBuilder builder(description, stage);
    const bool built = builder.Build(&files, &error) && stage.NewFiles(&files, &error);
    File::SetCurrentDirectory(previousDirectory);
    GetManagerContext().m_Managers[ManagerContext::kMonoManager] = nullptr;
    RegisterLogPreprocessor(nullptr);
    if (!built)
    {
        std::fprintf(stderr, "tavik_pack: %s: %s\n", descriptionPath.c_str(), error.c_str());
        return 1;
    }
    if (!WriteFolder(outputFolder, files, &error))
    {
        std::fprintf(stderr, "tavik_pack: %s\n", error.c_str());
        return 1;
    }
    std::printf("tavik_pack: wrote %zu data files to %s\n", files.size(), outputFolder.c_str());
    return 0;
}
