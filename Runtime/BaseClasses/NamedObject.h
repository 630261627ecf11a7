#pragma once

#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/BaseClasses/EditorExtension.h"

#include <string>

// Base of every asset: adds the serialized name "m_Name".
class NamedObject : public TransferRedirects<NamedObject, EditorExtension>
{
public:
    using Super = EditorExtension;

    explicit NamedObject(ObjectCreationMode mode);
    ~NamedObject() override;

    const std::string& GetName() const override;
    // A different name marks the object dirty; the same name changes nothing.
    void SetName(const std::string& name) override;
    int GetClassID() const override;

    // The name is a string field: the streamed kinds align after it themselves.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Name, "m_Name", 1);
    }

    static int GetClassIDStatic() { return 130; }
    static const char* GetTypeString() { return "NamedObject"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    std::string m_Name;
};

void ForceInclude_NamedObject();
