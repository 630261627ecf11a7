#pragma once

#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/Misc/TextAsset.h"

#include <string>

// A stored compiled-program text: a text asset with a path of its own that is not stored.
class CGProgram : public TransferRedirects<CGProgram, TextAsset>
{
public:
    using Super = TextAsset;

    explicit CGProgram(ObjectCreationMode mode);
    ~CGProgram() override;

    int GetClassID() const override;
    // The last component of the program's path (which is empty in a player).
    std::string GetScriptClassName() const override;

    // Stored exactly as a text asset.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    static int GetClassIDStatic() { return 109; }
    static const char* GetTypeString() { return "CGProgram"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    std::string m_ProgramPath;
};

void ForceInclude_CGProgram();
