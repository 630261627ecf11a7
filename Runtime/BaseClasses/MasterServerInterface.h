#pragma once

#include "Runtime/BaseClasses/GameManager.h"

// The master-server global manager. It has no behaviour in this player; it exists so that stored
// data and the manager context line up.
class MasterServerInterface : public GlobalGameManager
{
public:
    using Super = GlobalGameManager;

    explicit MasterServerInterface(ObjectCreationMode mode);
    ~MasterServerInterface() override;

    int GetClassID() const override;

    static int GetClassIDStatic() { return 155; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);
};

// The manager in context slot 16, null before the global managers are loaded.
MasterServerInterface* GetMasterServerInterface();

void ForceInclude_MasterServerInterface();
