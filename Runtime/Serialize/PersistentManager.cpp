/*
 * Maps instance IDs to objects stored in data files and loads them on demand. Each registered path
 * has a stream slot holding the open SerializedFile, its highest file ID and a memory-only flag.
 * It also has two tables between the manager's path IDs and that file's local file indices, where
 * index 0 is the file itself. m_ActiveStreams is a stack of the paths being read or written, and
 * converting references during a transfer uses its top. The constructor installs the object as the
 * global manager, which the hook functions set up at start-up forward to.
 */
#include "Runtime/Serialize/PersistentManager.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/PersistentManagerSeam.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/BasicTypeConversion.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstdint>


namespace
{
// Set by each constructor and cleared by the destructor of the current manager; the hooks below
// check it for null.
PersistentManager* gPersistentManager = nullptr;

// ASCII letters compare without case; all other bytes must match exactly.
bool EqualsIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        const char x = (a[i] >= 'A' && a[i] <= 'Z') ? a[i] - 'A' + 'a' : a[i];
        const char y = (b[i] >= 'A' && b[i] <= 'Z') ? b[i] - 'A' + 'a' : b[i];
        if (x != y)
            return false;
    }
    return true;
}

// The object model and the remapper reach the persistent manager through these; with no manager
// object nothing is loadable and no object comes from a file.
Object* ReadObjectThroughManager(int32_t instanceID)
{
    return gPersistentManager != nullptr ? gPersistentManager->ReadObject(instanceID) : nullptr;
}

bool IsObjectAvailableThroughManager(int32_t instanceID)
{
    return gPersistentManager != nullptr && gPersistentManager->IsObjectAvailable(instanceID);
}

void MakeObjectUnpersistentThroughManager(int32_t instanceID, int mode)
{
    if (gPersistentManager != nullptr)
        gPersistentManager->MakeObjectUnpersistent(instanceID, static_cast<UnpersistMode>(mode));
}

void FileIDToMemoryIDThroughManager(int32_t localFileIndex, int32_t fileID, int32_t* instanceID)
{
    // Without a manager the output is still written, as 0.
    if (gPersistentManager != nullptr)
        gPersistentManager->FileIDToMemoryID(localFileIndex, fileID, instanceID);
    else
        *instanceID = 0;
}

bool MemoryIDToFileIDThroughManager(int32_t instanceID, int32_t* localFileIndex, int32_t* fileID)
{
    if (gPersistentManager != nullptr)
        return gPersistentManager->MemoryIDToFileID(instanceID, localFileIndex, fileID);
    *localFileIndex = 0;
    *fileID = 0;
    return false;
}

bool InstanceIDHasDataFilePathThroughManager(int32_t instanceID)
{
    // True when the remapper knows the instance's path and that path has a non-empty name.
    return gPersistentManager != nullptr && !gPersistentManager->GetPathName(instanceID).empty();
}

// Installed before main, so that no object ever sees an empty table.
const bool gPersistentManagerFunctionsInstalled = [] {
    SetPersistentManagerFunctions({&ReadObjectThroughManager, &IsObjectAvailableThroughManager,
                                   &MakeObjectUnpersistentThroughManager, &FileIDToMemoryIDThroughManager,
                                   &MemoryIDToFileIDThroughManager});
    SetInstanceIDHasDataFilePathFunction(&InstanceIDHasDataFilePathThroughManager);
    return true;
}();
} // namespace

PersistentManager* GetPersistentManagerPtr()
{
    return gPersistentManager;
}

PersistentManager& GetPersistentManager()
{
    // No null check; call only while a manager exists.
    return *gPersistentManager;
}

PersistentManager::PersistentManager(int options, int cacheBlockCount)
    : m_CacheBlockCount(cacheBlockCount), m_Options(options)
{
    // The newest manager becomes the global one, replacing any earlier registration.
    gPersistentManager = this;
    InitializeStdConverters();
}

PersistentManager::~PersistentManager()
{
    m_Streams.clear();
    // Cleared only while this is the current manager, so destroying an older one never drops a
    // newer registration.
    if (gPersistentManager == this)
        gPersistentManager = nullptr;
}

int32_t PersistentManager::GetFileID(int32_t instanceID) const
{
    return m_Remapper.GetFileID(instanceID);
}

void PersistentManager::SetPathRemap(const std::string& from, const std::string& to)
{
    m_RemapFrom = from;
    m_RemapTo = to;
}

std::string PersistentManager::RemapToAbsolutePath(const std::string& path) const
{
    // Only a whole-path, case-insensitive match is redirected. Example: a remap from "a.dat" to
    // "/x/b.dat" turns "A.DAT" into "/x/b.dat" but leaves "dir/a.dat" to PathToAbsolutePath.
    if (!m_RemapFrom.empty() && EqualsIgnoringCase(m_RemapFrom, path))
        return m_RemapTo;
    return PathToAbsolutePath(path);
}

void PersistentManager::AddStream()
{
    // The three per-path tables grow together, so one path ID indexes all of them.
    m_Streams.emplace_back();
    m_GlobalToLocal.emplace_back();
    m_LocalToGlobal.emplace_back();
}

bool PersistentManager::OpenStream(int pathID, StreamNameSpace& entry)
{
    const std::string name = PathIDToPathName(pathID);
    // Paths without a name and memory-only paths are never opened from disk. A missing file or a
    // failed Initialize also leaves the slot empty, so the next access tries again.
    if (name.empty() || entry.memoryOnly)
        return false;
    const std::string path = RemapToAbsolutePath(name);
    if (!IsFileCreated(path))
        return false;
    auto file = std::make_unique<SerializedFile>();
    if (!file->Initialize(path, SerializedFileFormat::kDiskCacheBlockSize, m_CacheBlockCount, true, 0))
        return false;
    entry.stream = std::move(file);
    // Registering the file's external references can add paths and grow m_Streams, so entry must
    // not be used after this call.
    PostLoadStreamNameSpace(pathID);
    return true;
}

PersistentManager::StreamNameSpace& PersistentManager::GetStreamNameSpace(int pathID)
{
    StreamNameSpace& entry = m_Streams[pathID];
    if (entry.stream == nullptr)
        OpenStream(pathID, entry);
    // The entry may have moved if opening registered new paths.
    return m_Streams[pathID];
}

void PersistentManager::PostLoadStreamNameSpace(int pathID)
{
    SerializedFile& file = *m_Streams[pathID].stream;
    // Keeps the larger of the remembered highest ID and the file's own, so IDs handed out before
    // loading stay above the file's.
    m_Streams[pathID].highestID = std::max(m_Streams[pathID].highestID, file.GetHighestID());
    // Registering a referenced path may grow the tables; index them afresh each time.
    const std::vector<FileIdentifier> externals = file.GetExternalRefs();
    for (size_t i = 0; i < externals.size(); ++i)
    {
        const int referenced = InsertFileIdentifier(externals[i], true);
        // External i gets local index i + 1, because 0 stands for the file itself. Example:
        // externals {shared, extra} map shared's path ID to 1 and extra's to 2.
        const int32_t localIndex = static_cast<int32_t>(i + 1);
        m_GlobalToLocal[pathID][referenced] = localIndex;
        m_LocalToGlobal[pathID][localIndex] = referenced;
    }
    // Written last, so the file maps to 0 even when an external names the file itself.
    m_GlobalToLocal[pathID][pathID] = 0;
    m_LocalToGlobal[pathID][0] = pathID;
}

SerializedFile* PersistentManager::GetSerializedFileInternal(const std::string& path)
{
    const int pathID = InsertPathName(path, true);
    return GetStreamNameSpace(pathID).stream.get();
}

void PersistentManager::LoadMemoryStream(const std::string& path, const void* data, int size)
{
    const int pathID = InsertPathName(path, true);
    // A path registered twice: the new bytes replace the open file.
    m_Streams[pathID].stream.reset();
    // The index tables go with the old file. If the new bytes fail to initialise, the slot stays
    // empty.
    m_GlobalToLocal[pathID].clear();
    m_LocalToGlobal[pathID].clear();
    auto file = std::make_unique<SerializedFile>();
    if (!file->InitializeMemory(RemapToAbsolutePath(path), static_cast<const uint8_t*>(data), size, 0))
        return;
    m_Streams[pathID].stream = std::move(file);
    PostLoadStreamNameSpace(pathID);
}

void PersistentManager::LoadMemoryOnlyStream(const std::string& path, const void* data, int size)
{
    // The flag is set before loading, so the slot is never opened from disk, even after
    // UnloadStream drops the bytes.
    m_Streams[InsertPathName(path, true)].memoryOnly = true;
    LoadMemoryStream(path, data, size);
}

bool PersistentManager::IsPathRegistered(const std::string& path)
{
    // A lookup with create false never registers the path.
    return InsertPathName(path, false) != -1;
}

bool PersistentManager::IsMemoryOnlyPath(const std::string& path)
{
    const int pathID = InsertPathName(path, false);
    return pathID != -1 && m_Streams[pathID].memoryOnly;
}

bool PersistentManager::IsStreamLoaded(const std::string& path)
{
    const int pathID = InsertPathName(path, false);
    return pathID != -1 && m_Streams[pathID].stream != nullptr;
}

void PersistentManager::UnloadStream(const std::string& path)
{
    const int pathID = InsertPathName(path, false);
    if (pathID == -1 || m_Streams[pathID].stream == nullptr)
        return;
    // The path stays registered and its instance IDs keep their identities; only the file and its
    // index tables go.
    m_Streams[pathID].stream.reset();
    m_GlobalToLocal[pathID].clear();
    m_LocalToGlobal[pathID].clear();
}

void PersistentManager::GetAllFileIDs(const std::string& path, std::vector<int32_t>* out)
{
    out->clear();
    // Registers the path and opens its file when needed.
    SerializedFile* file = GetSerializedFileInternal(path);
    if (file != nullptr)
        file->GetAllFileIDs(out);
}

void PersistentManager::GetObjectIDsAtPath(const std::string& path, std::set<int32_t>* out)
{
    // Every file ID the file lists gets an instance ID, generated if new. Loaded objects of the
    // path are added too, and the set drops duplicates.
    const int pathID = InsertPathName(path, true);
    SerializedFile* file = GetStreamNameSpace(pathID).stream.get();
    if (file != nullptr)
    {
        std::vector<int32_t> fileIDs;
        file->GetAllFileIDs(&fileIDs);
        for (int32_t fileID : fileIDs)
            out->insert(m_Remapper.GetOrGenerateMemoryID(pathID, fileID));
    }
    m_Remapper.GetAllLoadedObjectsAtPath(pathID, out);
}

void PersistentManager::GetObjectIDsAtPath(const std::string& path, std::vector<int32_t>* out)
{
    const int pathID = InsertPathName(path, true);
    SerializedFile* file = GetStreamNameSpace(pathID).stream.get();
    std::vector<int32_t> fileIDs;
    if (file != nullptr)
        file->GetAllFileIDs(&fileIDs);
    out->reserve(out->size() + fileIDs.size());
    for (int32_t fileID : fileIDs)
        out->push_back(m_Remapper.GetOrGenerateMemoryID(pathID, fileID));
    // Live objects of the path that the file does not list (file IDs come in ascending order). The
    // walk gives most file IDs in ascending order too: a cursor follows it, a search serves the rest.
    size_t cursor = 0;
    int32_t previous = INT32_MIN;
    m_Remapper.ForEachLoadedObjectAtPath(pathID, [&](int32_t fileID, int32_t instanceID) {
        bool listed;
        // A file ID below the last one the cursor matched cannot be reached by the forward-only
        // cursor, so it takes a binary search and the cursor stays put. Example: listed {1, 3, 5}
        // and walk 3, 7, 2. For 3 the cursor matches; 7 runs the cursor to the end and is pushed;
        // 2 is below 7, the search misses and 2 is pushed.
        if (fileID < previous)
        {
            listed = std::binary_search(fileIDs.begin(), fileIDs.end(), fileID);
        }
        else
        {
            while (cursor < fileIDs.size() && fileIDs[cursor] < fileID)
                ++cursor;
            listed = cursor < fileIDs.size() && fileIDs[cursor] == fileID;
            previous = fileID;
        }
        if (!listed)
            out->push_back(instanceID);
    });
}

int PersistentManager::CountObjectIDsAtPath(const std::string& path)
{
    std::set<int32_t> ids;
    // Counted through a set, so an ID that is both listed and live counts once.
    GetObjectIDsAtPath(path, &ids);
    return static_cast<int>(ids.size());
}

void PersistentManager::GetLoadedObjectIDsAtPath(const std::string& path, std::set<int32_t>* out)
{
    // Registers the path when new but does not open its file.
    m_Remapper.GetAllLoadedObjectsAtPath(InsertPathName(path, true), out);
}

int32_t PersistentManager::GetInstanceIDFromPathAndFileID(const std::string& path, int32_t fileID)
{
    // Does not load the object; it only ties the identity to an instance ID.
    return m_Remapper.GetOrGenerateMemoryID(InsertPathName(path, true), fileID);
}

Object* PersistentManager::ReadFromFile(SerializedFile& file, int32_t fileID, int32_t instanceID)
{
    const TypeTree* storedTree = nullptr;
    bool didTolerantRead = false;
    // The stored type tree and the tolerant-read flag are requested and then dropped.
    return file.ReadObject(fileID, instanceID, kCreateObjectDefault, &storedTree, &didTolerantRead);
}

void PersistentManager::AwakeLoadedObject(Object& object)
{
    // Marked persistent before the checks and the awake step run.
    object.SetIsPersistent(true);
    // Checking and waking may load and wake other objects, whose scripts may destroy this one.
    const int32_t instanceID = object.GetInstanceID();
    if ((m_Options & kCheckConsistencyOption) != 0)
        object.CheckConsistency();
    if (!IsInstanceAlive(instanceID))
        return;
    object.AwakeFromLoad(kDidLoadFromDisk);
    // Waking may run script code that destroys the object.
    if (IsInstanceAlive(instanceID))
        object.ClearLoadStateFlags();
}

Object* PersistentManager::ReadObject(int32_t instanceID)
{
    // Only instance IDs with a path identity can be loaded; -1 means none.
    const int32_t pathID = m_Remapper.GetPathID(instanceID);
    if (pathID == -1)
        return nullptr;
    // An object already in memory is never read a second time under the same instance ID.
    if (Object* loaded = Object::IDToPointer(instanceID))
        return loaded;
    SerializedFile* file = GetStreamNameSpace(pathID).stream.get();
    if (file == nullptr)
        return nullptr;
    const int32_t fileID = GetFileID(instanceID);

    // The path is on the active stack during the read, so references inside the object resolve
    // against this file's local indices. It is popped before waking.
    m_ActiveStreams.push_back(pathID);
    Object* object = ReadFromFile(*file, fileID, instanceID);
    m_ActiveStreams.pop_back();
    if (object == nullptr)
        return nullptr;
    AwakeLoadedObject(*object);
    // Looked up again rather than returning object, because waking can destroy it; the result is
    // then null.
    return Object::IDToPointer(instanceID);
}

std::string PersistentManager::GetPathName(int32_t instanceID)
{
    const int32_t pathID = m_Remapper.GetPathID(instanceID);
    return pathID == -1 ? std::string() : PathIDToPathName(pathID);
}

int PersistentManager::GetSerializedClassID(int32_t instanceID)
{
    const int32_t pathID = m_Remapper.GetPathID(instanceID);
    if (pathID == -1)
        return -1;
    SerializedFile* file = GetStreamNameSpace(pathID).stream.get();
    const int32_t fileID = GetFileID(instanceID);
    // A missing file and a file ID the file does not hold both give -1.
    if (file == nullptr || !file->IsAvailable(fileID))
        return -1;
    return file->GetClassID(fileID);
}

bool PersistentManager::IsObjectAvailable(int32_t instanceID)
{
    const int classID = GetSerializedClassID(instanceID);
    if (classID == -1)
        return false;
    const Object::RTTI* rtti = Object::ClassIDToRTTI(classID);
    // Stored objects of abstract classes count as unavailable.
    return rtti != nullptr && !rtti->isAbstract;
}

void PersistentManager::MakeObjectsPersistent(const int32_t* instanceIDs, int32_t* fileIDs, int count,
                                              const std::string& path)
{
    const int pathID = InsertPathName(path, true);
    // The file is opened at most once per call, on the first object that needs an identity.
    bool opened = false;
    for (int i = 0; i < count; ++i)
    {
        Object* object = Object::IDToPointer(instanceIDs[i]);
        if (object == nullptr)
            continue;
        if (object->IsPersistent())
        {
            // An object already persistent at this path, with no requested ID or the same one, is
            // left as it is. Otherwise its old identity is destroyed in its file and dropped
            // before the new one is set.
            const bool samePath = m_Remapper.GetPathID(instanceIDs[i]) == pathID;
            if (samePath && (fileIDs[i] == 0 || fileIDs[i] == GetFileID(instanceIDs[i])))
                continue;
            MakeObjectUnpersistent(instanceIDs[i], kDestroyFromFile);
        }
        if (!opened)
        {
            // Opening first lets the file's highest ID take part in choosing new IDs.
            GetStreamNameSpace(pathID);
            opened = true;
        }
        StreamNameSpace& entry = m_Streams[pathID];
        int32_t fileID = fileIDs[i];
        // Zero asks for one above the highest ID seen in memory or in the file. Example: highest
        // 12 gives 13, and a second zero request in the same call gives 14, since highestID is
        // raised below.
        if (fileID == 0)
        {
            int32_t highest = entry.highestID;
            if (entry.stream != nullptr)
                highest = std::max(highest, entry.stream->GetHighestID());
            fileID = highest + 1;
        }
        // An explicit ID above the highest raises it too, so later generated IDs pass it.
        entry.highestID = std::max(entry.highestID, fileID);
        m_Remapper.SetupRemapping(instanceIDs[i], pathID, fileID);
        // Chosen IDs are written back into the caller's array.
        fileIDs[i] = fileID;
        object->SetIsPersistent(true);
        object->SetLoadStateFlags();
    }
}

void PersistentManager::MakeObjectPersistentAtFileID(int32_t instanceID, int32_t fileID, const std::string& path)
{
    MakeObjectsPersistent(&instanceID, &fileID, 1, path);
}

void PersistentManager::MakeObjectUnpersistent(int32_t instanceID, UnpersistMode mode)
{
    Object* object = Object::IDToPointer(instanceID);
    // A live object that is not persistent is left alone. An ID with no live object is still
    // processed, so identities of unloaded objects can be dropped.
    if (object != nullptr && !object->IsPersistent())
        return;
    // Only the destroy modes remove the stored object from its file. The keep-ID mode also parks
    // the ID, so the same identity gets it back.
    if (mode == kDestroyFromFile || mode == kDestroyFromFileKeepInstanceID)
        DestroyFromFile(instanceID);
    m_Remapper.Remove(instanceID, mode == kDestroyFromFileKeepInstanceID);
    if (object != nullptr)
        object->SetIsPersistent(false);
}

void PersistentManager::MakeObjectsUnpersistent(const std::vector<int32_t>& instanceIDs, UnpersistMode mode)
{
    for (const int32_t instanceID : instanceIDs)
        MakeObjectUnpersistent(instanceID, mode);
}

void PersistentManager::DestroyFromFile(int32_t instanceID)
{
    const int32_t pathID = m_Remapper.GetPathID(instanceID);
    if (pathID == -1)
        return;
    // Uses the slot directly and does not open the file.
    SerializedFile* file = m_Streams[pathID].stream.get();
    if (file != nullptr)
        file->DestroyObject(GetFileID(instanceID));
}

int PersistentManager::LoadFileCompletely(const std::string& path, const int32_t* fileIDs, int count)
{
    const double start = GetTimeSinceStartup();
    const int pathID = InsertPathName(path, true);
    SerializedFile* file = GetStreamNameSpace(pathID).stream.get();
    // Returns 1 when the file cannot be opened, 0 otherwise.
    if (file == nullptr)
        return 1;

    std::vector<int32_t> ids;
    // A count of -1 means every object in the file; other negative counts read nothing.
    if (count == -1)
        file->GetAllFileIDs(&ids);
    else
        ids.assign(fileIDs, fileIDs + std::max(count, 0));

    if (!ids.empty())
        m_Remapper.Reserve(pathID, static_cast<int32_t>(ids.size()), *std::max_element(ids.begin(), ids.end()));
    m_ActiveStreams.push_back(pathID);
    for (int32_t fileID : ids)
    {
        // Objects already in memory under this identity are skipped, never read twice.
        const int32_t instanceID = m_Remapper.GetOrGenerateMemoryID(pathID, fileID);
        if (Object::IDToPointer(instanceID) != nullptr)
            continue;
        // An awake step may have closed and reopened the stream; take the file afresh.
        SerializedFile* current = m_Streams[pathID].stream.get();
        Object* object = current != nullptr ? ReadFromFile(*current, fileID, instanceID) : nullptr;
        if (object != nullptr)
            AwakeLoadedObject(*object);
    }
    m_ActiveStreams.pop_back();

    // The elapsed time goes to the console in milliseconds.
    const double elapsedMs = (GetTimeSinceStartup() - start) * 1000.0;
    printf_console("\n\nEnd Load File completely %f\n\n", elapsedMs);
    return 0;
}

bool PersistentManager::WriteFile(const std::string& path, const std::vector<int32_t>& instanceIDs,
                                  SerializedFileWriter& writer)
{
    BeginWritingFile(path, writer);
    bool complete = true;
    // The call comes first in the && so every object is written, even after a failure. The result
    // is false if any object failed.
    for (int32_t instanceID : instanceIDs)
        complete = WriteObjectToFile(instanceID) && complete;
    EndWritingFile();
    return complete;
}

void PersistentManager::BeginWritingFile(const std::string& path, SerializedFileWriter& writer)
{
    const int pathID = InsertPathName(path, true);
    // Any open file at the path is dropped first. The path then maps to local index 0 and becomes
    // the active stream; external references met while writing go to the writer.
    UnloadStream(path);
    m_GlobalToLocal[pathID][pathID] = 0;
    m_LocalToGlobal[pathID][0] = pathID;
    m_ActiveStreams.push_back(pathID);
    m_Writing = &writer;
}

bool PersistentManager::WriteObjectToFile(int32_t instanceID)
{
    if (m_Writing == nullptr)
        return false;
    // Objects go to the top of the active stack. Only those whose identity lies in that path are
    // added; others return false.
    const int32_t pathID = m_ActiveStreams.back();
    Object* object = Object::IDToPointer(instanceID);
    if (object == nullptr || m_Remapper.GetPathID(instanceID) != pathID)
        return false;
    m_Writing->AddObject(GetFileID(instanceID), *object);
    return true;
}

void PersistentManager::EndWritingFile()
{
    if (m_Writing == nullptr)
        return;
    const int32_t pathID = m_ActiveStreams.back();
    m_Writing = nullptr;
    m_ActiveStreams.pop_back();
    // The tables built while writing are cleared, so the next open rebuilds them from the written
    // file's references.
    m_GlobalToLocal[pathID].clear();
    m_LocalToGlobal[pathID].clear();
}

void PersistentManager::FileIDToMemoryID(int32_t localFileIndex, int32_t fileID, int32_t* instanceID)
{
    *instanceID = 0;
    // File ID 0 is the null reference, and outside any read or write there is no file to resolve
    // against; both give instance ID 0.
    if (fileID == 0 || m_ActiveStreams.empty())
        return;
    const int32_t active = m_ActiveStreams.back();
    int32_t pathID = active;
    if (localFileIndex != 0)
    {
        // A nonzero local index is looked up in the active file's table; an unknown index gives 0.
        const auto found = m_LocalToGlobal[active].find(localFileIndex);
        if (found == m_LocalToGlobal[active].end())
            return;
        pathID = found->second;
    }
    *instanceID = m_Remapper.GetOrGenerateMemoryID(pathID, fileID);
}

bool PersistentManager::MemoryIDToFileID(int32_t instanceID, int32_t* localFileIndex, int32_t* fileID)
{
    *localFileIndex = 0;
    *fileID = 0;
    // Instance ID 0 is the null reference and converts to (0, 0) successfully.
    if (instanceID == 0)
        return true;
    const int32_t pathID = m_Remapper.GetPathID(instanceID);
    // An object without an identity, or a call outside any active stream, fails with (0, 0).
    if (pathID == -1 || m_ActiveStreams.empty())
        return false;
    const int32_t active = m_ActiveStreams.back();
    *fileID = GetFileID(instanceID);
    const auto found = m_GlobalToLocal[active].find(pathID);
    if (found != m_GlobalToLocal[active].end())
    {
        *localFileIndex = found->second;
        return true;
    }
    // A path the active file does not reference yet is appended to its external list, the writer's
    // or the open file's. Its index is the new list size, which matches the i + 1 numbering of
    // PostLoadStreamNameSpace. Example: with two externals already, the new one gets 3.
    const FileIdentifier identifier = PathIDToFileIdentifier(pathID);
    int32_t newIndex;
    if (m_Writing != nullptr)
    {
        m_Writing->AddExternalRef(identifier);
        newIndex = static_cast<int32_t>(m_Writing->GetExternalRefs().size());
    }
    else
    {
        SerializedFile* file = m_Streams[active].stream.get();
        // With no writer and no open file there is nowhere to record the reference, so the
        // conversion fails.
        if (file == nullptr)
        {
            *fileID = 0;
            return false;
        }
        file->AddExternalRef(identifier);
        newIndex = static_cast<int32_t>(file->GetExternalRefs().size());
    }
    m_GlobalToLocal[active][pathID] = newIndex;
    m_LocalToGlobal[active][newIndex] = pathID;
    *localFileIndex = newIndex;
    return true;
}
