/*
 * Answers the fields command and builds the unknown-class message. For a registered, producible
 * class it makes a fresh object, resets it, generates its type tree and serializes it, destroys
 * it, and decodes those bytes against the tree. Each top-level field is then printed with its type
 * and its decoded default, written the way a description would write it. Fields that AudioClip or
 * Texture2D classes and their subclasses may take from a separate file get a note on that form.
 */
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tools/Pack/FieldStream.h"
#include "Tools/Pack/PackCommands.h"
#include "Tools/Pack/ScriptClassCheck.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// bool prints from the integer, float and double through %g (0.5 gives "0.5", 0.0000001 gives
// "1e-07"), every other numeric type as its integer.
std::string FormatNumber(const TypeTree& node, const StoredValue& value)
{
    if (node.m_Type == "bool")
        return value.integer != 0 ? "true" : "false";
    if (node.m_Type == "float" || node.m_Type == "double")
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%g", value.real);
        return text;
    }
    return std::to_string(value.integer);
}

// A value as a description would write it: numbers, "strings", null references, [] and {field: value}.
std::string FormatValue(const TypeTree& node, const StoredValue& value)
{
    switch (value.kind)
    {
    case StoredValue::Kind::Number:
        return FormatNumber(node, value);
    case StoredValue::Kind::String:
        return "\"" + value.text + "\"";
    case StoredValue::Kind::Reference:
        return value.instanceID == 0 ? "null" : "a reference";
    case StoredValue::Kind::List:
        return value.items.empty() ? "[]" : "[" + std::to_string(value.items.size()) + " items]";
    case StoredValue::Kind::Bytes:
        return value.integer == 0 ? "[]" : "[" + std::to_string(value.integer) + " bytes]";
    case StoredValue::Kind::Fields:
        break;
    }
    std::string text;
    auto child = node.m_Children.begin();
    for (const auto& [name, field] : value.fields)
    {
        const TypeTree& fieldNode = child != node.m_Children.end() ? *child++ : node;
        text += (text.empty() ? "{" : ", ") + name + ": " + FormatValue(fieldNode, field);
    }
    return text.empty() ? "{}" : text + "}";
}

// Fields a description may give as a file of its own rather than as bytes.
const struct
{
    const char* baseClass;
    const char* field;
    const char* form;
} kFileForms[] = {
    {"AudioClip", "audio data",
     "{\"audioFile\": PATH}: an Ogg Vorbis or PCM WAV file, which also gives m_Format, m_Frequency, m_Length and "
     "m_Size"},
    {"Texture2D", "image data",
     "{\"imageFile\": PATH}: a PNG or JPEG picture, which also gives m_Width, m_Height, m_ImageCount, "
     "m_CompleteImageSize and m_TextureDimension"},
};

// A note applies when the field name matches exactly and the class is the listed base class or
// derives from it.
std::string FileFormNote(int classID, const std::string& field)
{
    for (const auto& form : kFileForms)
        if (field == form.field && Object::IsDerivedFromClassID(classID, Object::StringToClassID(form.baseClass)))
            return std::string(" (or ") + form.form + ")";
    return {};
}

// Names of the classes the lookup returns for Object's class ID, used as the candidates for
// near-name suggestions.
std::vector<std::string> ConcreteClassNames()
{
    std::vector<int> classIDs;
    Object::FindAllDerivedClasses(Object::GetClassIDStatic(), &classIDs, true);
    std::vector<std::string> names;
    for (const int classID : classIDs)
        names.push_back(Object::ClassIDToString(classID));
    return names;
}
} // namespace

std::string UnknownClassProblem(const std::string& className)
{
    std::string problem = "unknown class \"" + className + "\"";
    // An empty result means no name was close enough, and the message then carries no suggestion.
    const std::string nearest = NearestName(className, ConcreteClassNames());
    if (!nearest.empty())
        problem += "; did you mean \"" + nearest + "\"?";
    return problem;
}

int PrintClassFields(const std::string& className)
{
    const int classID = Object::StringToClassID(className);
    const Object::RTTI* rtti = classID < 0 ? nullptr : Object::ClassIDToRTTI(classID);
    // A class with no RTTI is reported as unknown; one with RTTI but no factory, or marked
    // abstract, is reported as abstract.
    if (rtti == nullptr || rtti->factory == nullptr || rtti->isAbstract)
    {
        const std::string problem =
            rtti == nullptr ? UnknownClassProblem(className) : "class \"" + className + "\" is abstract";
        std::fprintf(stderr, "tavik_pack: %s\n", problem.c_str());
        return 1;
    }
    Object* object = Object::Produce(classID, 0, kCreateObjectDefault);
    if (object == nullptr)
    {
        std::fprintf(stderr, "tavik_pack: the class factory made no \"%s\"\n", className.c_str());
        return 1;
    }
    // The object is reset before its tree and bytes are taken and destroyed right after: only the
    // tree and the default bytes are used below.
    object->Reset();
    TypeTree tree;
    GenerateTypeTree(*object, tree, 0);
    std::vector<uint8_t> defaults;
    WriteObjectToVector(*object, defaults, 0);
    DestroyObject(object);

    StoredValue stored;
    std::string error;
    // Decoding the object's own bytes against its own tree checks that the two agree before
    // anything is printed.
    if (!DecodeStream(tree, defaults, &stored, &error))
    {
        std::fprintf(stderr, "tavik_pack: %s: the defaults do not follow the type tree: %s\n", className.c_str(),
                     error.c_str());
        return 1;
    }
    if (tree.m_Children.empty())
    {
        std::printf("%s (class ID %d) stores no fields: a description gives it none\n", className.c_str(), classID);
        return 0;
    }
    std::printf("%s (class ID %d): field, type, default\n", className.c_str(), classID);
    auto value = stored.fields.begin();
    // Tree children and decoded fields are paired in order; printing stops if the decoded fields
    // run out first.
    for (const TypeTree& field : tree.m_Children)
    {
        if (value == stored.fields.end())
            break;
        std::printf("  %s: %s = %s%s\n", field.m_Name.c_str(), field.m_Type.c_str(),
                    FormatValue(field, (value++)->second).c_str(), FileFormNote(classID, field.m_Name).c_str());
    }
    return 0;
}
