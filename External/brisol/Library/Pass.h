#pragma once

#include "External/brisol/Library/ShaderState.h"
#include "External/brisol/Library/TextureBinding.h"
#include "Runtime/GfxDevice/opengles/SetTextures.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Brisol
{
// Light modes of a pass's LIGHTMODE tag; the stored value is the index.
enum PassLightMode
{
    kLightModeVertex = 0,
    kLightModeVertexOrNone,
    kLightModeVertexOnly,
    kLightModePixelOnly,
    kLightModePixel,
    kLightModeVertexOrPixel,
    kLightModeVertexAndPixel,
    kLightModePixelOrNone,
    kLightModeNone,
    kLightModeAlways,
    kLightModeShadowCaster,
    kLightModeShadowCollector,
    kLightModeCount
};
extern const char* const kPassLightModeTypeNames[kLightModeCount];

// Required render options of the REQUIREOPTIONS tag.
enum PassRenderOptions
{
    kPassRenderOptionSoftVegetation = 1 << 0,
};
extern const char* const kPassRenderOptionNames[1];

// One way of drawing an object: a render state, texture stages, options from the pass tags and the
// device object that holds the stages' combiners. Reference-counted: use-pass references share passes.
class Pass : public ShaderState
{
public:
    Pass();
    explicit Pass(const ShaderState& state);
    Pass(const Pass&) = delete;
    ~Pass() override;

    void Ref() { ++m_ReferenceCount; }
    // Destroys the pass with its last reference.
    void Release();
    int GetReferenceCount() const { return m_ReferenceCount; }

    void CollectChannels(ChannelAssigns& out, bool& requiresRenderTexture) override;

    // Makes this the current pass and applies its render state and texture stages.
    virtual bool ApplyPass();
    virtual bool WantsVisibilityEvents() { return false; }
    virtual void BecameVisible() {}
    virtual void BecameInvisible() {}
    // Tests the state and makes the device object of the stages; false when the device cannot draw it.
    virtual bool IsPassSupported();
    // Fills out with the passes that replace this one; false when there are none.
    virtual bool ResolveUsePasses(std::vector<Pass*>& out) { return false; }
    // A new pass of the same render state (without name) and stages.
    virtual Pass* Clone() const;
    // The bindings of a pass that binds nothing itself.
    virtual void BuildDefaultChannels();

    // Takes over the parser's stages: copies them in order and deletes them.
    void SetTexEnvs(const std::vector<TextureBinding*>& bindings);
    // The option word from the LIGHTMODE, REQUIREOPTIONS and LIGHTTEXCOUNT tags.
    void SetupPassOptions();

    // Bits 0-15 required options, 16-23 light mode, 24-31 light-texture counts.
    uint32_t GetPassOptions() const { return m_PassOptions; }
    int GetLightMode() const { return (m_PassOptions >> 16) & 0xFF; }
    const std::vector<TextureBinding>& GetTexEnvs() const { return m_TexEnvs; }
    std::vector<TextureBinding>& GetTexEnvs() { return m_TexEnvs; }
    SetTexturesHandle GetSetTextures() const { return m_SetTextures; }

protected:
    std::vector<TextureBinding> m_TexEnvs;
    SetTexturesHandle m_SetTextures;
    int m_ReferenceCount = 1;
    uint32_t m_PassOptions = 0;
};

// A UsePass placeholder: "shader name/PASS NAME", replaced by references when the shader links.
class UsePass : public Pass
{
public:
    explicit UsePass(const char* text);

    bool ApplyPass() override { return false; }
    bool IsPassSupported() override { return false; }
    bool ResolveUsePasses(std::vector<Pass*>& out) override;
    Pass* Clone() const override;

    const std::string& GetText() const { return m_Text; }

    // A pass of another shader, shared by reference; drawing and channels go to that pass.
    class PassReference : public Pass
    {
    public:
        explicit PassReference(Pass* pass);
        ~PassReference() override;

        ShaderTagMap& GetTags() override { return m_Pass->GetTags(); }
        const ShaderTagMap& GetTags() const override { return m_Pass->GetTags(); }
        void CollectChannels(ChannelAssigns& out, bool& requiresRenderTexture) override;
        ChannelAssigns& GetChannels() override { return m_Pass->GetChannels(); }
        int GetSupportsShadows() const override { return m_Pass->GetSupportsShadows(); }
        bool ApplyPass() override { return m_Pass->ApplyPass(); }
        void BuildDefaultChannels() override { m_Pass->BuildDefaultChannels(); }
        Pass* Clone() const override { return new PassReference(m_Pass); }

        Pass* GetReferencedPass() const { return m_Pass; }

    private:
        Pass* m_Pass;
    };

private:
    std::string m_Text;
};
} // namespace Brisol
