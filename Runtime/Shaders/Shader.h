#pragma once

#include "External/brisol/Library/FastPropertyName.h"
#include "External/brisol/Library/IntShader.h"
#include "External/brisol/Library/SubShader.h"
#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Misc/TextAsset.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Shaders/TavikPropertySheet.h"
#include "Runtime/Utilities/LinkedList.h"

#include <string>
#include <type_traits>
#include <vector>

namespace Brisol
{
class ChannelAssigns;
class Pass;
class PropertySheet;
} // namespace Brisol
namespace Tavik
{
class Material;
}
class Texture;

// A shader program in the shader language: a text asset whose text is parsed into a linked shader when
// it loads. It keeps the property values stored with it and the materials that use it.
class Shader : public TransferRedirects<Shader, TextAsset>
{
public:
    using Super = TextAsset;
    using MaterialList = List<ListNode<Tavik::Material>>;

    explicit Shader(ObjectCreationMode mode);
    ~Shader() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // The name the text declares (the asset's own name for content older than 2.1a1).
    const std::string& GetName() const override;
    int GetClassID() const override;
    // Replaces the text without marking the asset dirty and parses it; false when the shader is unsupported.
    bool SetScript(const std::string& script) override;
    std::string GetScriptClassName() const override;

    void Parse(const std::string& text);
    // Chooses the subshader, completes the stored sheets and finds the shadow passes.
    void PostLoad();
    // False while the shader stands on the built-in default shader.
    bool IsSupported() const;
    bool NeedsParsing() const { return m_NeedsParsing; }

    // A new sheet of the declared defaults, owned by the caller.
    Brisol::PropertySheet* MakeProperties() const;
    const std::string& GetTag(const std::string& name, bool firstSubShaderOnly, const std::string& defaultValue) const;
    // The first subshader whose tag (name ignoring case) has exactly that value; -1 when none.
    int GetSubShaderWithTagValue(const std::string& name, const std::string& value) const;
    // The channel bindings of the pass the library applied last.
    const Brisol::ChannelAssigns& GetChannels() const;
    uint32_t GetSourceChannelsMask(int subShaderIndex) const;
    void BecameVisible();
    void BecameInvisible();
    // Applies that pass; false, with an error, when the shader has no such subshader or pass.
    bool SetPass(int subShaderIndex, int passIndex);
    // SetPass of a pass that HasPass has found: the same without the check.
    bool SetExistingPass(int subShaderIndex, int passIndex);
    // Asked before every pass a material applies: inline.
    bool HasPass(int subShaderIndex, int passIndex) const
    {
        if (m_IntShader == nullptr)
            return false;
        const std::vector<Brisol::SubShader*>& subShaders = m_IntShader->GetSubShaders();
        return subShaderIndex >= 0 && subShaderIndex < static_cast<int>(subShaders.size()) && passIndex >= 0 &&
               passIndex < subShaders[subShaderIndex]->GetPassCount();
    }

    // Gives the material its sheet with this shader's static values and lists it as a user.
    void AddMaterialUser(Tavik::Material& material, ListNode<Tavik::Material>& node);
    MaterialList& GetMaterialUsers() { return m_MaterialUsers; }

    // Shader-wide property values, passed on to every user material.
    void SetStaticFloat(Brisol::FastPropertyName name, float value);
    void SetStaticColor(Brisol::FastPropertyName name, const ColorRGBAf& color);
    void SetStaticTexture(Brisol::FastPropertyName name, Texture* texture);
    float GetStaticFloat(Brisol::FastPropertyName name) const;
    ColorRGBAf GetStaticColor(Brisol::FastPropertyName name) const;
    Texture* GetStaticTexture(Brisol::FastPropertyName name) const;

    Brisol::IntShader* GetIntShader() const { return m_IntShader; }
    Brisol::Pass* GetShadowCasterPass() const { return m_ShadowCasterPass; }
    Brisol::Pass* GetShadowCollectorPass() const { return m_ShadowCollectorPass; }
    TavikPropertySheet& GetDefaultProperties() { return m_DefaultProperties; }
    TavikPropertySheet& GetStaticProperties() { return m_StaticProperties; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The built-in default shader, made on first request.
    static Shader* GetDefault();
    // The parsed default shader every unsupported shader stands on; made by the first construction.
    static Brisol::IntShader* GetDefaultIntShader();
    static int GetGlobalMaximumShaderLOD();
    static void SetGLobalMaximumShaderLOD(int lod);
    // Frees every parsed shader (listing all shaders) and parses them again.
    static void DeleteAllShaders(std::vector<int32_t>& ids);
    static void RecreateAllShaders(const std::vector<int32_t>& ids);
    static void ReloadAllShaders();

    static int GetClassIDStatic() { return 48; }
    static const char* GetTypeString() { return "Shader"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

    static Shader* s_CurrentShader;
    static int s_CurrentSubshaderIndex;

private:
    void DestroyOwnedIntShader();
    void ReportIncludesAndFallback(RemapPPtrTransfer& transfer);

    bool m_NeedsParsing = false;
    Brisol::IntShader* m_IntShader = nullptr;
    Brisol::Pass* m_ShadowCasterPass = nullptr;
    Brisol::Pass* m_ShadowCollectorPass = nullptr;
    TavikPropertySheet m_DefaultProperties;
    TavikPropertySheet m_StaticProperties;
    MaterialList m_MaterialUsers;
};

template<class TransferFunction>
void Shader::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DefaultProperties, "m_DefaultProperties");
    transfer.Transfer(m_StaticProperties, "m_StaticProperties");
    if constexpr (std::is_same_v<TransferFunction, RemapPPtrTransfer>)
        ReportIncludesAndFallback(transfer);
}

// The first pass whose LIGHTMODE tag names the light mode (ignoring case), in subshader and pass order.
Brisol::Pass* FindLightModePass(const Brisol::IntShader& shader, int lightMode);

void ForceInclude_Shader();
