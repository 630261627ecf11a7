#pragma once

#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/BaseClasses/EditorExtension.h"

// Base of the engine's single-instance services, reached through the manager context. Destroying
// a manager clears every context slot that holds it.
class GameManager : public EditorExtension
{
public:
    using Super = EditorExtension;

    explicit GameManager(ObjectCreationMode mode);
    ~GameManager() override;

    int GetClassID() const override;

    static int GetClassIDStatic() { return 9; }
    static const char* GetTypeString() { return "GameManager"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);
};

// A manager that lives for the whole run (context slots 0-16).
class GlobalGameManager : public TransferRedirects<GlobalGameManager, GameManager>
{
public:
    using Super = GameManager;

    explicit GlobalGameManager(ObjectCreationMode mode);
    ~GlobalGameManager() override;

    const std::string& GetName() const override;
    int GetClassID() const override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    static int GetClassIDStatic() { return 6; }
    static const char* GetTypeString() { return "GlobalGameManager"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);
};

// A manager that belongs to the loaded level (context slots 17-25). Its type name is "GameManager".
class LevelGameManager : public TransferRedirects<LevelGameManager, GameManager>
{
public:
    using Super = GameManager;

    explicit LevelGameManager(ObjectCreationMode mode);
    ~LevelGameManager() override;

    const std::string& GetName() const override;
    int GetClassID() const override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    static int GetClassIDStatic() { return 3; }
    static const char* GetTypeString() { return "GameManager"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);
};

void ForceInclude_GameManager();
