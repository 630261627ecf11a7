/*
 * Declares TextAsset, a named object holding a text and a path name, with accessors for both and a
 * Transfer that serializes them after its base's data.
 */
#pragma once

#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/BaseClasses/NamedObject.h"

#include <string>

// An asset holding a text (or any bytes) and the path it was made from.
class TextAsset : public TransferRedirects<TextAsset, NamedObject>
{
public:
    using Super = NamedObject;

    explicit TextAsset(ObjectCreationMode mode);
    ~TextAsset() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    int GetClassID() const override;

    // Replaces the text and marks the asset dirty.
    virtual bool SetScript(const std::string& script);
    virtual std::string GetScriptClassName() const;

    // Unlike SetScript, this does not mark the asset dirty.
    void SetScriptDontDirty(const std::string& script) { m_Script = script; }
    const std::string& GetScript() const { return m_Script; }
    const std::string& GetPathName() const { return m_PathName; }
    void SetPathName(const std::string& path) { m_PathName = path; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The base's data is transferred before this class's fields.
        Super::Transfer(transfer);
        // The text is transferred before the path, although it is declared after it; the order
        // here, not the declaration order, sets the transfer order.
        transfer.Transfer(m_Script, "m_Script", 1);
        transfer.Transfer(m_PathName, "m_PathName", 1);
    }

    // The ID the class is registered and produced under.
    static int GetClassIDStatic() { return 49; }
    static const char* GetTypeString() { return "TextAsset"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    std::string m_PathName;
    std::string m_Script;
};

void ForceInclude_TextAsset();
