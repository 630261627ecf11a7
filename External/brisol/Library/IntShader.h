#pragma once

#include "External/brisol/Library/FastPropertyName.h"
#include "External/brisol/Library/PropertySheet.h"
#include "External/brisol/Library/TexEnv.h"
#include "External/brisol/Library/TexEnvLookup.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceTypes.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

#include <string>
#include <vector>

namespace Brisol
{
class PropertyInfoSheet;
class PropertySheet;
class Program;
class SubShader;
class TexEnv;

// The default render queue of a shader.
const int kGeometryQueue = 2000;

// A parsed shader: declared properties and the sheets made from them, subshaders (best first),
// programs, tag-derived settings and the subshader chosen by level of detail.
class IntShader
{
public:
    IntShader();
    IntShader(const IntShader&) = delete;
    IntShader& operator=(const IntShader&) = delete;
    ~IntShader();

    // Takes ownership.
    void AddSubShader(SubShader* subShader);
    void AddProgram(Program* program);
    // Merges the declarations into the shader's own and remakes the default and static sheets.
    void MergeProperties(const PropertyInfoSheet& properties, const PropertyInfoSheet& staticProperties);
    // A copy of the default properties, owned by the caller.
    PropertySheet* MakeProperties() const;

    // Look-ups through the current properties, then global sheet 1, then global sheet 0.
    float GetFloat(const FastPropertyName& name) const;
    const Vector4f* GetVector(const FastPropertyName& name) const;
    const Matrix4x4f* GetMatrix(const FastPropertyName& name) const;
    TexEnv* GetTexEnv(const FastPropertyName& name) const;
    void GetTexEnvInfo(const FastPropertyName& name, TextureDimension& dimension, TexGenMode& mode) const;
    // The shader's vector, answered from the lookup while the sheets' vector stamps are unchanged, and
    // remembered in it.
    static const Vector4f* GetVectorOf(const IntShader& shader, const FastPropertyName& name, VectorLookup& lookup);
    // The same look-ups for a shader that may be null (only the global sheets then).
    static const Matrix4x4f& GetMatrixOf(const IntShader* shader, const FastPropertyName& name);
    // The same, answered from the lookup while the sheets' matrix stamps are unchanged, and remembered in it.
    static const Matrix4x4f& GetMatrixOf(const IntShader* shader, const FastPropertyName& name, MatrixLookup& lookup);
    static TexEnv* GetTexEnvOf(const IntShader* shader, const FastPropertyName& name);
    // The same, answered from the lookup while the sheets' stamps are unchanged, and remembered in it.
    // Every applied texture stage asks: the remembered answer is inline.
    static TexEnv* GetTexEnvOf(const IntShader* shader, const FastPropertyName& name, TexEnvLookup& lookup)
    {
        const uint64_t stamps[3] = {TexEnvStampOf(shader != nullptr ? shader->GetProperties() : nullptr),
                                    TexEnvStampOf(GetGlobalProperties(kLightGlobalSheet)),
                                    TexEnvStampOf(GetGlobalProperties(kShaderGlobalSheet))};
        if (lookup.texEnv != nullptr && stamps[0] == lookup.stamps[0] && stamps[1] == lookup.stamps[1] &&
            stamps[2] == lookup.stamps[2] && (!lookup.fromOwnSheet || lookup.texEnv->GetTextureInstanceID() != 0))
            return lookup.texEnv;
        return LookUpAndRemember(shader, name, stamps, lookup);
    }

    // The tag's value from subshader 0, or from the first subshader that has it; defaultValue when none.
    const std::string& GetTag(const std::string& name, bool firstSubShaderOnly, const std::string& defaultValue) const;

    // Imports the fallback's subshaders, resolves UsePasses, makes the sheets, drops unsupported
    // subshaders and collects channels.
    bool Link();
    // Chooses the active subshader by level of detail and reads its tags; needs one subshader.
    void PostLoad();
    void SetMaximumShaderLOD(int lod);
    int GetMaximumShaderLOD() const { return m_MaximumLOD; }

    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& name) { m_Name = name; }
    const std::string& GetFallback() const { return m_Fallback; }
    void SetFallback(const std::string& name) { m_Fallback = name; }
    bool GetFallbackOff() const { return m_FallbackOff; }
    void SetFallbackOff(bool off) { m_FallbackOff = off; }

    PropertySheet* GetDefaultProperties() const { return m_DefaultProperties; }
    PropertySheet* GetStaticProperties() const { return m_StaticProperties; }
    // The sheet look-ups use first; not owned.
    PropertySheet* GetProperties() const { return m_CurrentProperties; }
    void SetProperties(PropertySheet* properties) { m_CurrentProperties = properties; }
    const PropertyInfoSheet* GetDeclaredProperties() const { return m_DeclaredProperties; }
    const PropertyInfoSheet* GetDeclaredStaticProperties() const { return m_DeclaredStaticProperties; }

    const std::vector<SubShader*>& GetSubShaders() const { return m_SubShaders; }
    const std::vector<Program*>& GetPrograms() const { return m_Programs; }
    int GetActiveSubShaderIndex() const { return m_ActiveSubShader; }
    SubShader& GetActiveSubShader() const { return *m_SubShaders[m_ActiveSubShader]; }
    int GetShadowSupport() const { return m_ShadowSupport; }
    // The low 31 bits are the queue.
    int GetRenderQueue() const { return m_RenderQueue; }
    bool GetRequiresRenderTexture() const { return m_RequiresRenderTexture; }
    bool GetIgnoreProjector() const { return m_IgnoreProjector; }
    bool GetHasPixelLitPasses() const { return m_HasPixelLitPasses; }
    bool GetWantsVisibilityEvents() const { return m_WantsVisibilityEvents; }

private:
    static uint64_t TexEnvStampOf(const PropertySheet* sheet) { return sheet != nullptr ? sheet->GetTexEnvStamp() : 0; }
    // The full look-up, remembered in the lookup unless an own property without a texture answered
    // (that answer follows the property's texture instance ID).
    static TexEnv* LookUpAndRemember(const IntShader* shader, const FastPropertyName& name,
                                     const uint64_t (&stamps)[3], TexEnvLookup& lookup);

    PropertySheet* m_DefaultProperties;
    PropertySheet* m_StaticProperties;
    PropertySheet* m_CurrentProperties;
    PropertyInfoSheet* m_DeclaredProperties = nullptr;
    PropertyInfoSheet* m_DeclaredStaticProperties = nullptr;
    std::vector<SubShader*> m_SubShaders;
    std::string m_Name;
    std::string m_Fallback;
    std::vector<Program*> m_Programs;
    int m_MaximumLOD = -1;
    int m_ActiveSubShader = 0;
    int m_ShadowSupport = 0;
    int m_RenderQueue = kGeometryQueue;
    bool m_FallbackOff = false;
    bool m_RequiresRenderTexture = false;
    bool m_IgnoreProjector = false;
    bool m_HasPixelLitPasses = false;
    bool m_WantsVisibilityEvents = false;
};

// Reads a QUEUE tag: a named queue (Background, Geometry, Transparent, Overlay), optionally followed by
// a signed decimal offset. False, with the queue unchanged, when the text is none of these.
bool ParseQueueAndOffset(const std::string& text, int& queue);
} // namespace Brisol
