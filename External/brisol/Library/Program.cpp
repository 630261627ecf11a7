/*
 * Creates GPU programs through a cache keyed by program text, and picks which sub-program of a
 * Program to use for the enabled keywords. A SubProgram gets its GPU program from CreateGpuProgram
 * and keeps its parameters, bindings and keyword bits. Program owns the sub-programs added to it
 * and files each supported one under vertex, fragment or combined by its shader-type mask.
 * Selection scores candidates against the current keyword set and reuses its answer until that set
 * changes.
 */
#include "External/brisol/Library/Program.h"

#include "External/brisol/Library/BrisolErrors.h"
#include "External/brisol/Library/TextureBinding.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>

int GpuProgram::s_NumTexturesApplied = 0;

namespace
{
std::map<std::string, GpuProgram*>& GetProgramCache()
{
    static std::map<std::string, GpuProgram*> s_Cache;
    return s_Cache;
}

int s_CacheHits = 0;
int s_CacheMisses = 0;

// Program kinds this device recognises by the start of their text; it makes a program for none.
const char* const kProgramHeaders[] = {
    "!!ARBvp1.0", "3.0-!!ARBvp1.0", "!!ARBfp1.0", "3.0-!!ARBfp1.0", "!!GLSL",  "!!ATIfs1.0", "vs_1_1",
    "vs_2_0",     "vs_3_0",         "ps_2_0",     "ps_3_0",         "!!TS1.0", "!!RC1.0",
};

bool HasKnownHeader(const std::string& text)
{
    for (const char* header : kProgramHeaders)
        if (text.compare(0, std::strlen(header), header) == 0)
            return true;
    return false;
}

// Shader-type mask of each implementation type 0-5.
const int kShaderTypesOfImpl[] = {1, 2, 2, 3, 1, 2};
} // namespace

void GpuProgramParameters::AddVectorParam(int index, int dimension, const std::string& name,
                                          const Brisol::vec4& value)
{
    int textureName = -1;
    // A 4-component parameter named <texture>_ST is tied to that texture's property, so
    // "_MainTex_ST" gets the index of "_MainTex". The size check keeps a bare "_ST" from giving an
    // empty name; every other parameter stores -1.
    if (dimension == 4 && name.size() > 3 && name.compare(name.size() - 3, 3, "_ST") == 0)
        textureName = Brisol::FastPropertyName(name.substr(0, name.size() - 3).c_str()).index;
    vectorParams.push_back(VectorParameter{index, value, dimension, textureName});
}

void GpuProgramParameters::AddMatrixParam(int index, const Brisol::FastPropertyName& name)
{
    matrixParams.push_back(MatrixParameter{index, name.index});
}

void GpuProgramParameters::AddTextureParam(const char* name, TextureDimension, int index)
{
    textureParams.push_back(TextureParameter{Brisol::FastPropertyName(name).index, index});
}

GpuProgram::GpuProgram(int implType, unsigned glProgram) : m_ImplType(implType), m_GLProgram(glProgram)
{
}

GpuProgram::~GpuProgram() = default;

int GpuProgram::GetShaderTypesMask() const
{
    return m_ImplType >= 0 && m_ImplType < 6 ? kShaderTypesOfImpl[m_ImplType] : 0;
}

void GpuProgram::Release()
{
    // Only the last release deletes the program; its cache entry is erased first, so a later
    // request for the same text cannot find a freed pointer.
    if (--m_ReferenceCount > 0)
        return;
    if (m_CacheKey != nullptr)
        GetProgramCache().erase(*m_CacheKey);
    delete this;
}

GpuProgram* CreateGpuProgram(const std::string& text, GpuProgramParameters&, Brisol::ChannelAssigns&)
{
    auto& cache = GetProgramCache();
    const auto found = cache.find(text);
    // On a hit, a stored program gains a reference for the caller to Release. A stored null is
    // returned as is, so text that failed once fails again without repeating its errors.
    if (found != cache.end())
    {
        ++s_CacheHits;
        if (found->second != nullptr)
            ++found->second->m_ReferenceCount;
        return found->second;
    }

    // "!!error" is only noted on the console; empty or other text becomes a parse error showing at
    // most its first 10 characters.
    if (!HasKnownHeader(text))
    {
        if (text == "!!error")
            printf_console("Shader had programs with errors, disabling subshader\n");
        else if (text.empty())
            Brisol::AddParseError("Empty program string", -1, Brisol::kParseErrorSyntax);
        else
            Brisol::AddParseError("Unrecognized program string: " + text.substr(0, 10) + " ...", -1,
                                  Brisol::kParseErrorSyntax);
    }
    // Every miss stores null under its text and returns null, so the next request for that text is
    // a hit.
    cache.emplace(text, nullptr);
    ++s_CacheMisses;
    return nullptr;
}

int GetGpuProgramCacheHits()
{
    return s_CacheHits;
}

int GetGpuProgramCacheMisses()
{
    return s_CacheMisses;
}

namespace Brisol
{
SubProgram::~SubProgram()
{
    if (m_GpuProgram != nullptr)
        m_GpuProgram->Release();
}

bool SubProgram::SetString(const char* text)
{
    m_GpuProgram = CreateGpuProgram(text, m_Parameters, m_Channels);
    return m_GpuProgram != nullptr;
}

void SubProgram::SetGpuProgram(GpuProgram* program)
{
    if (m_GpuProgram != nullptr)
        m_GpuProgram->Release();
    m_GpuProgram = program;
}

void SubProgram::SetKeywords(const std::vector<std::string>& names)
{
    // Once 63 names are registered, every further new name maps to bit 63.
    for (const std::string& name : names)
        m_Keywords.push_back(keywords::Create(name));
}

void SubProgram::AddBinding(ShaderChannel source, VertexComponent target)
{
    m_Channels.Bind(source, target);
}

void SubProgram::CollectFragmentChannels(ChannelAssigns& out) const
{
    for (size_t i = 0; i < m_Parameters.textureParams.size(); ++i)
    {
        TextureDimension dimension;
        TexGenMode texGen;
        GetTexEnvInfoFromName(PropertyNameFromIndex(m_Parameters.textureParams[i].name), dimension, texGen);
        BindChannelsForTexGen(out, texGen, static_cast<int>(i));
    }
}

void SubProgram::ApplySubProgram()
{
    if (m_GpuProgram != nullptr)
        m_GpuProgram->ApplyGpuProgram(*this);
}

Program::~Program()
{
    for (const std::vector<SubProgram*>* list : {&m_Combined, &m_Vertex, &m_Fragment})
        for (SubProgram* subProgram : *list)
            delete subProgram;
}

void Program::AddSubProgram(SubProgram* subProgram)
{
    const GpuProgram* gpu = subProgram->GetGpuProgram();
    const int mask = gpu != nullptr ? gpu->GetShaderTypesMask() : 0;
    // Kept only with a supported GPU program whose mask is 1, 2 or 3; the mask is also the index
    // into lists: 1 vertex, 2 fragment, 3 combined.
    if (gpu != nullptr && gpu->IsSupported() && mask >= 1 && mask <= 3)
    {
        std::vector<SubProgram*>* lists[] = {nullptr, &m_Vertex, &m_Fragment, &m_Combined};
        lists[mask]->push_back(subProgram);
        m_RequestedTypes |= mask;
        m_SupportedTypes |= mask;
        return;
    }
    // A rejected sub-program still records what it asked for, so m_RequestedTypes can exceed
    // m_SupportedTypes; it is deleted either way, and the caller must not use it afterwards.
    m_RequestedTypes |= mask;
    delete subProgram;
}

SubProgram* Program::GetSubProgram(ShaderType type)
{
    const ShaderKeywordSet& current = *keywords::GetCurrentKeywords();
    const int slot = type >= 0 && type < 3 ? static_cast<int>(type) : 0;
    // A stored answer counts only while the keyword set equals the one it was chosen for; a null
    // answer is never reused and is searched again.
    if (m_SelectionCache[slot] != nullptr && m_KeywordSnapshot == current)
        return m_SelectionCache[slot];

    SubProgram* best = nullptr;
    int bestScore = -1;
    // The score is the number of the candidate's keyword bits that are enabled. Only a strictly
    // higher score wins, so combined sub-programs, tried first, win ties, and the start at -1 lets
    // a candidate with no enabled keywords still be chosen. For example, with SPOT and
    // SHADOWS_SCREEN on, {SPOT} scores 1 and {SPOT, SHADOWS_SCREEN} scores 2.
    const auto consider = [&](const std::vector<SubProgram*>& candidates) {
        for (SubProgram* candidate : candidates)
        {
            int score = 0;
            for (const int bit : candidate->GetKeywords())
                score += current.test(bit) ? 1 : 0;
            if (score > bestScore)
            {
                best = candidate;
                bestScore = score;
            }
        }
    };
    consider(m_Combined);
    // Vertex requests search the vertex list; every other type searches the fragment list.
    consider(type == kShaderVertex ? m_Vertex : m_Fragment);

    m_KeywordSnapshot = current;
    // Every slot is cleared because answers for the other types belong to the old keyword set.
    m_SelectionCache[0] = m_SelectionCache[1] = m_SelectionCache[2] = nullptr;
    m_SelectionCache[slot] = best;
    return best;
}

void Program::ComputeSupportsShadows()
{
    static const int shadowsNative = keywords::Create("SHADOWS_NATIVE");
    static const int shadowsScreen = keywords::Create("SHADOWS_SCREEN");
    static const int shadowsCube = keywords::Create("SHADOWS_CUBE");
    m_ShadowFlags = 0;
    for (const std::vector<SubProgram*>* list : {&m_Combined, &m_Fragment})
        for (const SubProgram* subProgram : *list)
            for (const int bit : subProgram->GetKeywords())
            {
                if (bit == shadowsNative)
                    m_ShadowFlags |= kShadowsNative;
                else if (bit == shadowsScreen)
                    m_ShadowFlags |= kShadowsScreen;
                else if (bit == shadowsCube)
                    m_ShadowFlags |= kShadowsCube;
            }
    // Screen shadows count only when native shadows are present too.
    if (!(m_ShadowFlags & kShadowsNative))
        m_ShadowFlags &= ~kShadowsScreen;
}

void Program::CollectChannelsAndShadows(ChannelAssigns& out)
{
    ComputeSupportsShadows();
    // Only combined and vertex sub-programs contribute bindings here.
    for (const std::vector<SubProgram*>* list : {&m_Combined, &m_Vertex})
        for (const SubProgram* subProgram : *list)
            out.MergeWith(subProgram->GetChannels());
}

void Program::CollectFragmentChannels(ChannelAssigns& out) const
{
    // Bindings from texture parameters are added only for programs made purely of fragment
    // sub-programs.
    if (!m_Combined.empty() || !m_Vertex.empty())
        return;
    for (const SubProgram* subProgram : m_Fragment)
        subProgram->CollectFragmentChannels(out);
}
} // namespace Brisol
