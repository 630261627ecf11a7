/*
 * Declares a component class and a level manager class. Each reports its fixed class ID and type
 * name and is created through PRODUCE.
 */
#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TransferRedirect.h"

// Legacy classes kept so that stored data holding them still loads; they carry no data and do
// nothing.
class Pipeline : public TransferRedirects<Pipeline, Tavik::Component>
{
public:
    using Super = Tavik::Component;

    explicit Pipeline(ObjectCreationMode mode);
    ~Pipeline() override;
    int GetClassID() const override;

    // The same static ID is used both when registering the class and by GetClassID, so each object
    // reports the ID it was registered under.
    static int GetClassIDStatic() { return 17; }
    static const char* GetTypeString() { return "Pipeline"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);
};

class PipelineManager : public TransferRedirects<PipelineManager, LevelGameManager>
{
public:
    using Super = LevelGameManager;

    explicit PipelineManager(ObjectCreationMode mode);
    ~PipelineManager() override;
    int GetClassID() const override;

    static int GetClassIDStatic() { return 31; }
    static const char* GetTypeString() { return "PipelineManager"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);
};

void ForceInclude_Pipeline();
void ForceInclude_PipelineManager();
