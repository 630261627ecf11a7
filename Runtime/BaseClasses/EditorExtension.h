#pragma once

#include "Runtime/BaseClasses/BaseObject.h"

// Common base of game objects, components, managers and assets. Serializes nothing.
class EditorExtension : public Object
{
public:
    using Super = Object;

    explicit EditorExtension(ObjectCreationMode mode);
    ~EditorExtension() override;

    int GetClassID() const override;
    // No object is a data template in the player.
    virtual bool IsDataTemplate() const;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    static int GetClassIDStatic() { return 18; }
    static const char* GetTypeString() { return "EditorExtension"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);
};

void ForceInclude_EditorExtension();
