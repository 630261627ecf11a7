#pragma once

struct CommonMonoClasses;
struct TransferScriptInstance;
typedef struct _MonoClass MonoClass;
typedef struct _MonoClassField MonoClassField;
typedef struct _MonoObject MonoObject;

// Moves the serialized fields of a managed object through a transfer function: the fields of its
// base classes first (up to, not including, the engine's MonoBehaviour and ScriptableObject), then
// its own in declaration order. Instantiated for the six transfer functions.
template<class TransferFunction>
void TransferScriptData(TransferScriptInstance& data, TransferFunction& transfer);

// A managed object whose declared fields of one class level are moved. The instance may be null
// only while a type tree is built for an array element.
struct TransferScriptInstance
{
    MonoObject* instance = nullptr;
    MonoClass* klass = nullptr;
    // Non-public fields take part too.
    bool transferPrivate = false;
    const CommonMonoClasses* commonClasses = nullptr;

    // The type name of a nested object as an array element.
    static const char* GetTypeString() { return "Generic Mono"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferScriptData(*this, transfer);
    }
};

// Whether the class itself (not a base or derived class) carries SerializePrivateVariables.
bool CalculateTransferPrivateVariables(MonoClass* klass);

// Walks the root object of a script: its class is on the walk, so nested fields of that class stop.
template<class TransferFunction>
void TransferScriptRoot(TransferScriptInstance& data, TransferFunction& transfer);
