#pragma once

#include "External/brisol/Library/FastPropertyName.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/SerializeTraits.h"

#include <map>
#include <string>

namespace Brisol
{
class PropertySheet;
}

// A property name is stored as its text; reading interns it.
template<>
struct SerializeTraits<Brisol::FastPropertyName>
{
    static const char* GetTypeString() { return "FastPropertyName"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kIsPlainRun = false;
    static constexpr int64_t kMinStreamSize = 4;

    template<class TransferFunction>
    static void Transfer(Brisol::FastPropertyName& data, TransferFunction& transfer)
    {
        std::string name;
        if constexpr (TransferFunction::IsWriting())
            name = data.GetName();
        transfer.Transfer(name, "name");
        if constexpr (TransferFunction::IsReading())
            data.SetName(name.c_str());
    }
};

// The saved property values of a material or a shader asset: textures with their placement, floats
// and colours, by property name. Reconciled with the run-time sheet a shader's declarations make.
class TavikPropertySheet
{
public:
    struct TavikTexEnv
    {
        Vector2f m_Scale = Vector2f(1.0F, 1.0F);
        Vector2f m_Offset = Vector2f(0.0F, 0.0F);
        PPtr<Texture> m_Texture;

        // Stored in another order than memory: texture, scale, offset.
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_Texture, "m_Texture");
            transfer.Transfer(m_Scale, "m_Scale");
            transfer.Transfer(m_Offset, "m_Offset");
        }
        static const char* GetTypeString() { return "TavikTexEnv"; }
    };

    using TexEnvMap = std::map<Brisol::FastPropertyName, TavikTexEnv>;
    using FloatMap = std::map<Brisol::FastPropertyName, float>;
    using ColorMap = std::map<Brisol::FastPropertyName, ColorRGBAf>;

    // Clears, in this sheet, texture references whose dimension differs from the one the run-time
    // sheet has for the property (properties of any dimension accept every texture). True when it
    // cleared one.
    bool Validate(const Brisol::PropertySheet& runtime);
    // Writes the stored values of the properties the run-time sheet defines; others are ignored.
    void AssignDefinedPropertiesTo(Brisol::PropertySheet& runtime) const;
    // Adds the entries this sheet lacks; present ones stay.
    void AddProperties(const TavikPropertySheet& other);
    void AddProperties(const Brisol::PropertySheet& runtime);
    // Drops the texture entries the run-time sheet has no texture property for.
    void CullUnusedProperties(const Brisol::PropertySheet& runtime);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_TexEnvs, "m_TexEnvs");
        transfer.Transfer(m_Floats, "m_Floats");
        transfer.Transfer(m_Colors, "m_Colors");
    }
    static const char* GetTypeString() { return "TavikPropertySheet"; }

    TexEnvMap m_TexEnvs;
    FloatMap m_Floats;
    ColorMap m_Colors;
};
