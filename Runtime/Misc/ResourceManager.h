#pragma once

#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

extern const char* const kResourcePath;

// The engine's own assets in the built-in resource file, reached by class and name.
class BuiltinResourceManager
{
public:
    struct Resource
    {
        int classID;
        int fileID;
    };

    void InitializeResources();
    void RegisterResource(int fileID, const char* name, const char* className);
    void RegisterUsedFileID(int fileID, const std::string& name);
    // The resource of that exact name whose class derives from classID, loaded on demand; null
    // when none matches or none can be loaded.
    Object* GetResource(int classID, const std::string& name, int hideFlags);
    // The table's rows of that exact name, in registration order, and every name of the table: the
    // data-folder tool resolves built-in names with them.
    std::vector<Resource> GetRows(const std::string& name) const;
    std::vector<std::string> GetNames() const;
    bool IsInitialized() const { return !m_Resources.empty(); }
    // Creates the built-in script assets in memory at their identities in the resource file.
    void RegisterBuiltinScripts();
    void DoRegisterBuiltinScript(int fileID, const char* className, const char* assemblyName, bool isEditorScript);

private:
    std::multimap<std::string, Resource> m_Resources;
    std::set<int> m_UsedFileIDs;
};

BuiltinResourceManager& GetBuiltinResourceManager();

// The global manager that maps resource paths to the objects a game ships for loading by path.
class ResourceManager : public TransferRedirects<ResourceManager, GlobalGameManager>
{
public:
    using Super = GlobalGameManager;
    using Container = std::multimap<std::string, PPtr<Object>>;
    using Range = std::pair<Container::const_iterator, Container::const_iterator>;

    explicit ResourceManager(ObjectCreationMode mode);
    ~ResourceManager() override;

    int GetClassID() const override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Container, "m_Container", 0x20000);
    }

    // The entries whose key equals the path in lower case.
    Range GetPathRange(const std::string& path) const;
    Range GetAll() const { return {m_Container.begin(), m_Container.end()}; }
    Container& GetContainerForEditing() { return m_Container; }

    static int GetClassIDStatic() { return 147; }
    static const char* GetTypeString() { return "ResourceManager"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    Container m_Container;
};

ResourceManager* GetResourceManagerPtr();

void ForceInclude_ResourceManager();
