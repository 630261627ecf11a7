#pragma once

#include "Runtime/Serialize/Remapper.h"
#include "Runtime/Serialize/SerializedFile.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class Object;
class SerializedFileWriter;

enum UnpersistMode
{
    kDontDestroyFromFile = 0,
    kDestroyFromFile = 1,
    kDestroyFromFileKeepInstanceID = 2,
};

// The registry that ties stored objects to live ones: numbers data files by path ID, opens them on
// first use, hands out instance IDs for (file, file ID) and loads objects on demand. How a path name
// becomes a path ID is left to the subclass. One instance; it installs itself as the global one and
// plugs into the object model's persistent-manager functions.
class PersistentManager
{
public:
    // Options bit: loaded objects run CheckConsistency before AwakeFromLoad.
    static constexpr int kCheckConsistencyOption = 0x800;

    struct StreamNameSpace
    {
        std::unique_ptr<SerializedFile> stream;
        int32_t highestID = 0;
        // The path's data only ever comes from memory: once unloaded it is never opened from disk.
        bool memoryOnly = false;
    };

    PersistentManager(int options, int cacheBlockCount);
    PersistentManager(const PersistentManager&) = delete;
    PersistentManager& operator=(const PersistentManager&) = delete;
    virtual ~PersistentManager();

    virtual int InsertFileIdentifier(const FileIdentifier& identifier, bool create) = 0;
    virtual int InsertPathName(const std::string& path, bool create) = 0;
    virtual std::string PathIDToPathName(int pathID) = 0;
    virtual FileIdentifier PathIDToFileIdentifier(int pathID) = 0;

    void SetPathRemap(const std::string& from, const std::string& to);
    // The absolute path a path name opens, after the path remap.
    std::string RemapToAbsolutePath(const std::string& path) const;
    void Lock() {}
    void Unlock() {}

    // Streams.
    StreamNameSpace& GetStreamNameSpace(int pathID);
    SerializedFile* GetSerializedFileInternal(const std::string& path);
    // Opens the caller's bytes as the file of path; they must stay valid until the stream is unloaded.
    void LoadMemoryStream(const std::string& path, const void* data, int size);
    // LoadMemoryStream for data that has no file behind it: after UnloadStream the path opens nothing.
    void LoadMemoryOnlyStream(const std::string& path, const void* data, int size);
    void UnloadStream(const std::string& path);
    // Whether the path is registered, and for a registered path whether its data is memory-only and
    // whether a stream of it is open now. None of them opens a file.
    bool IsPathRegistered(const std::string& path);
    bool IsMemoryOnlyPath(const std::string& path);
    bool IsStreamLoaded(const std::string& path);
    int GetStreamCount() const { return static_cast<int>(m_Streams.size()); }

    // Objects of a file.
    void GetAllFileIDs(const std::string& path, std::vector<int32_t>* out);
    void GetObjectIDsAtPath(const std::string& path, std::set<int32_t>* out);
    // The same, appended to the vector in no particular order, without duplicates.
    void GetObjectIDsAtPath(const std::string& path, std::vector<int32_t>* out);
    int CountObjectIDsAtPath(const std::string& path);
    void GetLoadedObjectIDsAtPath(const std::string& path, std::set<int32_t>* out);
    int32_t GetInstanceIDFromPathAndFileID(const std::string& path, int32_t fileID);

    // Single objects.
    Object* ReadObject(int32_t instanceID);
    std::string GetPathName(int32_t instanceID);
    int GetSerializedClassID(int32_t instanceID);
    bool IsObjectAvailable(int32_t instanceID);
    void MakeObjectsPersistent(const int32_t* instanceIDs, int32_t* fileIDs, int count, const std::string& path);
    void MakeObjectPersistentAtFileID(int32_t instanceID, int32_t fileID, const std::string& path);
    void MakeObjectUnpersistent(int32_t instanceID, UnpersistMode mode);
    void MakeObjectsUnpersistent(const std::vector<int32_t>& instanceIDs, UnpersistMode mode);
    void DestroyFromFile(int32_t instanceID);
    // The file ID of an instance ID, 0 when it has no identity.
    int32_t GetFileID(int32_t instanceID) const;

    // Reads the listed objects of the file, or all of them when count is -1. 1 when the file cannot be
    // opened, else 0.
    int LoadFileCompletely(const std::string& path, const int32_t* fileIDs, int count);

    // Writes the live objects, which must be persistent at path, into the writer: their references
    // become file-relative, and files they refer to join the writer's external references. An open
    // stream of path is unloaded first. False when an object is missing or not persistent at path.
    bool WriteFile(const std::string& path, const std::vector<int32_t>& instanceIDs, SerializedFileWriter& writer);
    // WriteFile one object at a time: objects are written as they are made. Begin unloads an open
    // stream of path; WriteObjectToFile is false when the object is missing or not persistent at path.
    void BeginWritingFile(const std::string& path, SerializedFileWriter& writer);
    bool WriteObjectToFile(int32_t instanceID);
    void EndWritingFile();

    // Stored-reference conversion relative to the file being read or written.
    void FileIDToMemoryID(int32_t localFileIndex, int32_t fileID, int32_t* instanceID);
    bool MemoryIDToFileID(int32_t instanceID, int32_t* localFileIndex, int32_t* fileID);

protected:
    // Called by the subclass for each path it registers, so path IDs and table indices stay in step.
    void AddStream();

private:
    void PostLoadStreamNameSpace(int pathID);
    Object* ReadFromFile(SerializedFile& file, int32_t fileID, int32_t instanceID);
    void AwakeLoadedObject(Object& object);
    bool OpenStream(int pathID, StreamNameSpace& entry);

    std::vector<StreamNameSpace> m_Streams;
    std::vector<std::map<int32_t, int32_t>> m_GlobalToLocal;
    std::vector<std::map<int32_t, int32_t>> m_LocalToGlobal;
    Remapper m_Remapper;
    std::string m_RemapFrom;
    std::string m_RemapTo;
    int m_CacheBlockCount;
    std::deque<int32_t> m_ActiveStreams;
    int m_Options;
    // The file being written, whose path is the top of the active streams while it is set.
    SerializedFileWriter* m_Writing = nullptr;
};

// The global instance, null before one is created.
PersistentManager* GetPersistentManagerPtr();
PersistentManager& GetPersistentManager();
