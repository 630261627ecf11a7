/*
 * Verifies a data file in stages, each run only when the stages before it found no problem: the
 * object table's data ranges and type trees, then reading every producible object back through
 * SerializedFile, then the transform hierarchy links. Read-back errors are counted by a log
 * preprocessor registered for that stage alone. Verification tallies problems, objects read back
 * and objects left unchecked; the exit status is 1 when any problem was counted.
 */
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/Pack/FieldStream.h"
#include "Tools/Pack/PackCommands.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

namespace
{
// A global because the log preprocessor is a plain function; ReadBack zeroes it before each
// object.
int gReportedErrors = 0;

// Only messages whose mode goes to the error console are counted; the message text and the other
// arguments are ignored.
void CountReports(std::string&, int, std::string&, int&, int mode, const Object*)
{
    if (ConsoleForMode(mode) == ConsoleKind::Error)
        ++gReportedErrors;
}

// Totals of one run: problems decide the exit status, while readBack and notChecked appear only in
// the OK line.
struct Verification
{
    int problems = 0;
    int readBack = 0;
    int notChecked = 0;

    void Problem(int32_t fileID, const std::string& text)
    {
        std::printf("problem: file ID %d: %s\n", fileID, text.c_str());
        ++problems;
    }
    void NotChecked(int32_t fileID, const std::string& text)
    {
        std::printf("not checked: file ID %d: %s\n", fileID, text.c_str());
        ++notChecked;
    }
};

void CheckRanges(const SerializedFile& file, Verification& result)
{
    // Each live object's data range, ordered by where it starts (then by file ID).
    struct Range
    {
        int64_t start;
        int32_t fileID;
        int64_t end;
    };
    std::vector<Range> ranges;
    ranges.reserve(file.GetObjects().size());
    for (const auto& [fileID, info] : file.GetObjects())
    {
        if (info.isDestroyed != 0)
            continue;
        // Summed in 64 bits, so a start near INT32_MAX plus a size cannot overflow.
        const int64_t end = static_cast<int64_t>(info.byteStart) + info.byteSize;
        // A range is refused when its size is negative, it starts inside the header, or it runs
        // past the metadata offset.
        if (info.byteSize < 0 || info.byteStart < SerializedFileFormat::kHeaderSize || end > file.GetMetadataOffset())
            result.Problem(fileID, "data range [" + std::to_string(info.byteStart) + ", " + std::to_string(end) +
                                       ") lies outside the object data");
        const auto type = file.GetTypes().find(info.typeID);
        if (type == file.GetTypes().end() || type->second.GetOldType() == nullptr)
            result.Problem(fileID, "type ID " + std::to_string(info.typeID) + " has no stored type tree");
        // Refused ranges are kept too, so overlaps among them are still reported.
        ranges.push_back({info.byteStart, fileID, end});
    }
    const auto byStart = [](const Range& a, const Range& b) {
        return a.start != b.start ? a.start < b.start : a.fileID < b.fileID;
    };
    // Written files lay their objects out in file ID order already.
    if (!std::is_sorted(ranges.begin(), ranges.end(), byStart))
        std::sort(ranges.begin(), ranges.end(), byStart);
    // After sorting only neighbours are compared; ranges that merely touch, [20, 40) and [40, 60),
    // pass, while [20, 41) and [40, 60) are reported at the second.
    for (size_t i = 1; i < ranges.size(); ++i)
    {
        if (ranges[i - 1].end > ranges[i].start)
            result.Problem(ranges[i].fileID, "data overlaps that of file ID " + std::to_string(ranges[i - 1].fileID));
    }
}

// A class that cannot be produced is left unchecked. A null object is also left unchecked when its
// type's stored layout is not stream compatible, and is a problem otherwise; an object that reads
// but logs an error is a problem as well.
void ReadBack(SerializedFile& file, Verification& result)
{
    RegisterLogPreprocessor(&CountReports);
    for (const auto& [fileID, info] : file.GetObjects())
    {
        if (info.isDestroyed != 0)
            continue;
        const Object::RTTI* rtti = Object::ClassIDToRTTI(info.classID);
        if (rtti == nullptr || rtti->factory == nullptr || rtti->isAbstract)
        {
            result.NotChecked(fileID, "class " + std::to_string(info.classID) + " cannot be produced here");
            continue;
        }
        gReportedErrors = 0;
        const TypeTree* storedTree = nullptr;
        bool tolerant = false;
        Object* object = file.ReadObject(fileID, 0, kCreateObjectFromNonMainThread, &storedTree, &tolerant);
        const auto type = file.GetTypes().find(info.typeID);
        const bool compatible = type != file.GetTypes().end() && type->second.IsStreamCompatible();
        if (object == nullptr && !compatible)
            result.NotChecked(fileID, "stored layout of " + rtti->className + " differs from the class");
        else if (object == nullptr || gReportedErrors != 0)
            result.Problem(fileID, rtti->className + " does not read back its stored bytes");
        else
            ++result.readBack;
        delete object;
    }
    RegisterLogPreprocessor(nullptr);
}
// The hierarchy links of a stored transform that stay inside its file, by file ID.
struct StoredLinks
{
    int32_t father = 0;
    std::vector<int32_t> children;
};

// Both links of the transforms in the file; links to other files are left out.
std::map<int32_t, StoredLinks> ReadTransformLinks(const SerializedFile& file, const std::vector<uint8_t>& bytes)
{
    std::map<int32_t, StoredLinks> transforms;
    // A reference whose instance ID is 0 gives its path ID; anything else gives 0, which the
    // checks below treat as no link.
    const auto inThisFile = [](const StoredValue* link) {
        return link != nullptr && link->kind == StoredValue::Kind::Reference && link->instanceID == 0 ? link->pathID : 0;
    };
    for (const auto& [fileID, info] : file.GetObjects())
    {
        if (info.isDestroyed != 0 || info.classID != Transform::GetClassIDStatic())
            continue;
        const auto type = file.GetTypes().find(info.typeID);
        if (type == file.GetTypes().end() || type->second.GetOldType() == nullptr)
            continue;
        // CheckHierarchy runs only after CheckRanges found no problem, which keeps this range
        // inside the object data.
        const auto start = bytes.begin() + info.byteStart;
        StoredValue value;
        std::string error;
        const std::vector<uint8_t> stored(start, start + info.byteSize);
        // A transform whose bytes do not decode is left out of the map, and so out of every
        // hierarchy check.
        if (!DecodeStream(*type->second.GetOldType(), stored, &value, &error, file.IsSwapped()))
            continue;
        StoredLinks& links = transforms[fileID];
        links.father = inThisFile(value.Field("m_Father"));
        if (const StoredValue* children = value.Field("m_Children"))
            for (const StoredValue& child : children->items)
                if (const int32_t childID = inThisFile(&child))
                    links.children.push_back(childID);
    }
    return transforms;
}

// The links the player's loader repairs: a father chain that loops (it makes a transform of the loop a
// root), a child entry naming a transform with another father or naming it again (it drops the entry),
// and a father that does not list its child (it lists it).
void CheckHierarchy(const SerializedFile& file, const std::vector<uint8_t>& bytes, Verification& result)
{
    const std::map<int32_t, StoredLinks> transforms = ReadTransformLinks(file, bytes);
    const auto fatherOf = [&](int32_t fileID) {
        const auto found = transforms.find(fileID);
        return found != transforms.end() ? found->second.father : 0;
    };
    // Each walk up stops at a transform an earlier walk passed, so the whole check is linear.
    std::map<int32_t, int> walkOf;
    int walk = 0;
    // Each transform starts a new walk that marks transforms with its number while climbing;
    // reaching a transform marked by the same walk means a loop, reported at that transform. With
    // 1→2→3→1, walk 1 marks 1, 2 and 3 and stops at 1; walks starting at 2 or 3 stop at once on
    // walk 1's marks and report nothing.
    for (const auto& [fileID, links] : transforms)
    {
        ++walk;
        int32_t up = fileID;
        while (up != 0 && transforms.contains(up) && !walkOf.contains(up))
        {
            walkOf[up] = walk;
            up = fatherOf(up);
        }
        if (up != 0 && walkOf.contains(up) && walkOf[up] == walk)
            result.Problem(up, "m_Father chain loops back to it: the player makes a transform of the loop a root");
    }
    // (father, child) of every entry.
    std::set<std::pair<int32_t, int32_t>> listed;
    // A repeated entry is reported only as a repeat; a child that is not a decoded transform of
    // this file is not compared with its father.
    for (const auto& [fileID, links] : transforms)
    {
        for (const int32_t childID : links.children)
        {
            if (!listed.insert({fileID, childID}).second)
                result.Problem(fileID, "m_Children lists file ID " + std::to_string(childID) +
                                           " twice: the player drops the second entry");
            else if (transforms.contains(childID) && fatherOf(childID) != fileID)
                result.Problem(fileID, "m_Children lists file ID " + std::to_string(childID) +
                                           ", whose m_Father is another transform: the player drops the entry");
        }
    }
    // Only fathers that are decoded transforms of this file are checked against the listed pairs.
    for (const auto& [fileID, links] : transforms)
        if (transforms.contains(links.father) && !listed.contains({links.father, fileID}))
            result.Problem(fileID, "m_Father names file ID " + std::to_string(links.father) +
                                       ", whose m_Children does not list it: the player adds it there");
}
} // namespace

// An unreadable file is reported on standard error; a refused header or metadata is printed like
// the other problems and counts as one.
int VerifyDataFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadWholeFile(path, &bytes, &error))
    {
        std::fprintf(stderr, "tavik_pack: %s\n", error.c_str());
        return 1;
    }
    SerializedFile file;
    if (!file.InitializeMemory(path, bytes.data(), static_cast<int>(bytes.size()), 0))
    {
        std::printf("problem: header or metadata refused\n");
        std::printf("%s: 1 problem\n", path.c_str());
        return 1;
    }
    Verification result;
    CheckRanges(file, result);
    if (result.problems == 0)
        ReadBack(file, result);
    if (result.problems == 0)
        CheckHierarchy(file, bytes, result);
    if (result.problems != 0)
    {
        std::printf("%s: %d problem%s\n", path.c_str(), result.problems, result.problems == 1 ? "" : "s");
        return 1;
    }
    std::printf("%s: OK, %zu objects, %d read back, %d not checked\n", path.c_str(), file.GetObjects().size(),
                result.readBack, result.notChecked);
    return 0;
}
