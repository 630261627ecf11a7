#pragma once

#include "External/brisol/Library/ChannelAssigns.h"
#include "External/brisol/Library/FastPropertyName.h"
#include "External/brisol/Library/Keywords.h"
#include "External/brisol/Library/ShaderState.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceTypes.h"

#include <map>
#include <string>
#include <vector>

namespace Brisol
{
class SubProgram;
}

// The parameter bindings of a GPU program.
struct GpuProgramParameters
{
    struct VectorParameter
    {
        int index;
        Brisol::vec4 value;
        int dimension;
        // The texture property whose scale and offset the parameter carries, -1 for none.
        int textureScaleOffsetName;
    };
    struct MatrixParameter
    {
        int index;
        int name;
    };
    struct TextureParameter
    {
        int name;
        int index;
    };

    // A four-component parameter named like a texture with "_ST" appended carries that texture's
    // scale and offset.
    void AddVectorParam(int index, int dimension, const std::string& name, const Brisol::vec4& value);
    void AddMatrixParam(int index, const Brisol::FastPropertyName& name);
    void AddTextureParam(const char* name, TextureDimension dimension, int index);

    std::vector<VectorParameter> vectorParams;
    std::vector<MatrixParameter> matrixParams;
    std::vector<TextureParameter> textureParams;
};

// A compiled program on the device, shared through the program cache and reference-counted. This
// device makes none.
class GpuProgram
{
public:
    GpuProgram(const GpuProgram&) = delete;
    GpuProgram& operator=(const GpuProgram&) = delete;
    virtual ~GpuProgram();
    virtual void ApplyGpuProgram(const Brisol::SubProgram& subProgram) = 0;

    bool IsSupported() const { return !m_NotSupported; }
    // 1 vertex, 2 fragment, 3 both, by implementation type.
    int GetShaderTypesMask() const;
    int GetImplType() const { return m_ImplType; }
    unsigned GetGLProgram() const { return m_GLProgram; }
    // Drops one reference; the last one removes the program from the cache and destroys it.
    void Release();

    // Texture units a GPU program used; the fixed-function stages start after them.
    static int s_NumTexturesApplied;

protected:
    GpuProgram(int implType, unsigned glProgram);

    int m_ReferenceCount = 1;
    // The program's text in the cache; null for a program the cache did not make.
    const std::string* m_CacheKey = nullptr;
    int m_ImplType;
    unsigned m_GLProgram;
    bool m_NotSupported = false;

    friend GpuProgram* CreateGpuProgram(const std::string&, GpuProgramParameters&, Brisol::ChannelAssigns&);
};

// The program for the text from the cache, made on a miss; null when the device cannot run it.
GpuProgram* CreateGpuProgram(const std::string& text, GpuProgramParameters& parameters,
                             Brisol::ChannelAssigns& channels);
int GetGpuProgramCacheHits();
int GetGpuProgramCacheMisses();

namespace Brisol
{
enum ShadowFlags
{
    kShadowsNative = 1,
    kShadowsScreen = 2,
    kShadowsCube = 4,
};

// One flavour of a program: its text's GPU program, parameters, vertex channels and the keywords it
// was compiled for.
class SubProgram
{
public:
    SubProgram() = default;
    SubProgram(const SubProgram&) = delete;
    SubProgram& operator=(const SubProgram&) = delete;
    ~SubProgram();

    // Makes the GPU program of the text; false when none was made.
    bool SetString(const char* text);
    // Gives the sub-program a GPU program made outside the cache (this device's cache makes none);
    // takes over one reference.
    void SetGpuProgram(GpuProgram* program);
    void SetKeywords(const std::vector<std::string>& names);
    void AddBinding(ShaderChannel source, VertexComponent target);
    // The texture coordinates or normals the texture parameters need from fixed-function channels.
    void CollectFragmentChannels(ChannelAssigns& out) const;
    void ApplySubProgram();

    GpuProgramParameters& GetParameters() { return m_Parameters; }
    const ChannelAssigns& GetChannels() const { return m_Channels; }
    const std::vector<int>& GetKeywords() const { return m_Keywords; }
    GpuProgram* GetGpuProgram() const { return m_GpuProgram; }

private:
    GpuProgramParameters m_Parameters;
    ChannelAssigns m_Channels;
    std::vector<int> m_Keywords;
    GpuProgram* m_GpuProgram = nullptr;
};

// A Program block: the sub-programs kept, by the stages their GPU programs supply.
class Program
{
public:
    Program() = default;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program();

    // Keeps a sub-program with a supported GPU program, destroys any other.
    void AddSubProgram(SubProgram* subProgram);
    bool IsSupported() const { return m_SupportedTypes != 0 && m_SupportedTypes == m_RequestedTypes; }
    // The sub-program whose keywords best match the current set; cached until the set changes.
    SubProgram* GetSubProgram(ShaderType type);
    void ComputeSupportsShadows();
    void CollectChannelsAndShadows(ChannelAssigns& out);
    void CollectFragmentChannels(ChannelAssigns& out) const;

    int GetSupportedTypes() const { return m_SupportedTypes; }
    int GetRequestedTypes() const { return m_RequestedTypes; }
    int GetShadowFlags() const { return m_ShadowFlags; }
    const std::vector<SubProgram*>& GetCombinedSubPrograms() const { return m_Combined; }
    const std::vector<SubProgram*>& GetVertexSubPrograms() const { return m_Vertex; }
    const std::vector<SubProgram*>& GetFragmentSubPrograms() const { return m_Fragment; }

private:
    std::vector<SubProgram*> m_Combined;
    std::vector<SubProgram*> m_Vertex;
    std::vector<SubProgram*> m_Fragment;
    ShaderKeywordSet m_KeywordSnapshot;
    SubProgram* m_SelectionCache[3] = {nullptr, nullptr, nullptr};
    int m_SupportedTypes = 0;
    int m_RequestedTypes = 0;
    int m_ShadowFlags = 0;
};
} // namespace Brisol
