/*
 * Owns a parsed shader's subshaders, programs and property sheets, and answers property look-ups
 * for rendering. Look-ups search the shader's current sheet, then the light global sheet, then the
 * shader-global sheet; the cached variants compare the three sheets' stamps to reuse an earlier
 * answer. Link appends the fallback's subshaders, resolves used passes, rebuilds the default
 * sheets and drops unsupported subshaders. PostLoad then picks the active subshader by level of
 * detail and reads its queue, projector tag and pass options, so Link must run before it, and
 * SetMaximumShaderLOD reruns it.
 */
#include "External/brisol/Library/IntShader.h"

#include "External/brisol/Library/GlobalShaderState.h"
#include "External/brisol/Library/Pass.h"
#include "External/brisol/Library/Program.h"
#include "External/brisol/Library/PropertyInfo.h"
#include "External/brisol/Library/PropertySheet.h"
#include "External/brisol/Library/ShaderLookup.h"
#include "External/brisol/Library/SubShader.h"
#include "External/brisol/Library/TexEnv.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Brisol
{
namespace
{
struct NamedQueue
{
    const char* name;
    int queue;
};

// Names accepted by ParseQueueAndOffset, matched as prefixes of the upper-cased tag text.
const NamedQueue kQueues[] = {
    {"BACKGROUND", 1000},
    {"GEOMETRY", 2000},
    {"TRANSPARENT", 3000},
    {"OVERLAY", 4000},
};

// The sheets a look-up tries in order: the shader's current properties, the light's global sheet, the
// shader-global sheet; entries may be null.
struct LookupSheets
{
    explicit LookupSheets(const IntShader* shader)
        : sheets{shader != nullptr ? shader->GetProperties() : nullptr, GetGlobalProperties(kLightGlobalSheet),
                 GetGlobalProperties(kShaderGlobalSheet)}
    {
    }
    const PropertySheet* const* begin() const { return sheets; }
    const PropertySheet* const* end() const { return sheets + 3; }

    const PropertySheet* sheets[3];
};

// A missing sheet counts as stamp 0 in the cached look-ups.
uint64_t MatrixStampOf(const PropertySheet* sheet)
{
    return sheet != nullptr ? sheet->GetMatrixStamp() : 0;
}

uint64_t VectorStampOf(const PropertySheet* sheet)
{
    return sheet != nullptr ? sheet->GetVectorStamp() : 0;
}

// Returned when no sheet has the vector, so callers get a pointer to zeros rather than null.
const Vector4f& SharedZeroVector()
{
    static const Vector4f zero(0, 0, 0, 0);
    return zero;
}

const Matrix4x4f& SharedIdentityMatrix()
{
    static const Matrix4x4f identity;
    return identity;
}

TexEnv* SharedFallbackTexEnv()
{
    // Never deleted; returned by GetTexEnvOf when no sheet knows the name.
    static TexEnv* fallback = new TexEnv();
    return fallback;
}
} // namespace

// The current sheet starts as the default sheet, so look-ups have a sheet before any properties
// are merged.
IntShader::IntShader()
    : m_DefaultProperties(new PropertySheet()), m_StaticProperties(new PropertySheet()),
      m_CurrentProperties(m_DefaultProperties)
{
}

IntShader::~IntShader()
{
    // Clears the global so it is not left pointing at a destroyed shader.
    if (currentShader == this)
        currentShader = nullptr;
    delete m_DeclaredProperties;
    delete m_DeclaredStaticProperties;
    delete m_DefaultProperties;
    delete m_StaticProperties;
    for (SubShader* subShader : m_SubShaders)
        delete subShader;
    for (Program* program : m_Programs)
        delete program;
}

void IntShader::AddSubShader(SubShader* subShader)
{
    m_SubShaders.push_back(subShader);
}

void IntShader::AddProgram(Program* program)
{
    m_Programs.push_back(program);
}

void IntShader::MergeProperties(const PropertyInfoSheet& properties, const PropertyInfoSheet& staticProperties)
{
    if (m_DeclaredProperties == nullptr)
        m_DeclaredProperties = new PropertyInfoSheet();
    if (m_DeclaredStaticProperties == nullptr)
        m_DeclaredStaticProperties = new PropertyInfoSheet();
    m_DeclaredProperties->MergeProperties(&properties);
    m_DeclaredStaticProperties->MergeProperties(&staticProperties);

    // The current sheet is dropped when it is the default sheet about to be deleted; a current
    // sheet other than the default one stays.
    if (m_CurrentProperties == m_DefaultProperties)
        m_CurrentProperties = nullptr;
    delete m_DefaultProperties;
    delete m_StaticProperties;
    // Both sheets are rebuilt from the merged declarations, so values written into the old ones
    // are lost.
    m_DefaultProperties = m_DeclaredProperties->MakeSheet();
    m_StaticProperties = m_DeclaredStaticProperties->MakeSheet();
}

PropertySheet* IntShader::MakeProperties() const
{
    // Each caller gets its own copy of the default values, which it then owns and must delete.
    return new PropertySheet(*m_DefaultProperties);
}

float IntShader::GetFloat(const FastPropertyName& name) const
{
    // The first sheet holding the name wins, so a shader's own value hides a global one; unknown
    // names give 0.
    for (const PropertySheet* sheet : LookupSheets(this))
        if (sheet != nullptr)
            if (const float* value = sheet->FindFloat(name))
                return *value;
    return 0.0F;
}

const Vector4f* IntShader::GetVector(const FastPropertyName& name) const
{
    for (const PropertySheet* sheet : LookupSheets(this))
        if (sheet != nullptr)
            if (const ColorRGBAf* value = sheet->FindColor(name))
                return reinterpret_cast<const Vector4f*>(value);
    return &SharedZeroVector();
}

const Vector4f* IntShader::GetVectorOf(const IntShader& shader, const FastPropertyName& name, VectorLookup& lookup)
{
    const uint64_t stamps[3] = {VectorStampOf(shader.GetProperties()),
                                VectorStampOf(GetGlobalProperties(kLightGlobalSheet)),
                                VectorStampOf(GetGlobalProperties(kShaderGlobalSheet))};
    // Reuses the remembered answer only for the same name with all three stamps unchanged; once,
    // say, the light sheet's vector stamp differs from the stored one, the next call searches
    // again.
    if (lookup.vector != nullptr && lookup.name == name.index && stamps[0] == lookup.stamps[0] &&
        stamps[1] == lookup.stamps[1] && stamps[2] == lookup.stamps[2])
        return lookup.vector;
    const Vector4f* vector = shader.GetVector(name);
    for (int i = 0; i < 3; ++i)
        lookup.stamps[i] = stamps[i];
    lookup.name = name.index;
    lookup.vector = vector;
    return vector;
}

const Matrix4x4f* IntShader::GetMatrix(const FastPropertyName& name) const
{
    return &GetMatrixOf(this, name);
}

const Matrix4x4f& IntShader::GetMatrixOf(const IntShader* shader, const FastPropertyName& name)
{
    for (const PropertySheet* sheet : LookupSheets(shader))
        if (sheet != nullptr)
            if (const Matrix4x4f* value = sheet->FindMatrix(name))
                return *value;
    return SharedIdentityMatrix();
}

const Matrix4x4f& IntShader::GetMatrixOf(const IntShader* shader, const FastPropertyName& name, MatrixLookup& lookup)
{
    // The shader may be null here, in which case only the global sheets are searched, as
    // LookupSheets also does.
    const uint64_t stamps[3] = {MatrixStampOf(shader != nullptr ? shader->GetProperties() : nullptr),
                                MatrixStampOf(GetGlobalProperties(kLightGlobalSheet)),
                                MatrixStampOf(GetGlobalProperties(kShaderGlobalSheet))};
    if (lookup.matrix != nullptr && lookup.name == name.index && stamps[0] == lookup.stamps[0] &&
        stamps[1] == lookup.stamps[1] && stamps[2] == lookup.stamps[2])
        return *lookup.matrix;
    const Matrix4x4f& matrix = GetMatrixOf(shader, name);
    for (int i = 0; i < 3; ++i)
        lookup.stamps[i] = stamps[i];
    lookup.name = name.index;
    // Stores the address of the found matrix or of the shared identity, not a copy.
    lookup.matrix = &matrix;
    return matrix;
}

TexEnv* IntShader::GetTexEnv(const FastPropertyName& name) const
{
    return GetTexEnvOf(this, name);
}

TexEnv* IntShader::GetTexEnvOf(const IntShader* shader, const FastPropertyName& name)
{
    // The sheets of LookupSheets in its order; the global ones are fetched only when the shader's own
    // sheet does not answer.
    const PropertySheet* own = shader != nullptr ? shader->GetProperties() : nullptr;
    if (own != nullptr)
    {
        if (TexEnv* texEnv = own->GetTexEnv(name))
        {
            if (texEnv->GetTextureInstanceID() != 0)
                return texEnv;
            // A property without a texture shows the global texture named as its default, if any.
            const GlobalPropertySheet* globals = GetGlobalProperties(kShaderGlobalSheet);
            // When the default name matches no global texture, the search goes on through the
            // global sheets by the property's own name, and the own entry is not returned.
            if (globals != nullptr)
                if (TexEnv* fallback = globals->GetTexEnv(PropertyNameFromIndex(texEnv->GetDefaultTextureName())))
                    return fallback;
        }
    }
    // Example: with no own entry, a name found in both global sheets is taken from the light
    // sheet.
    for (const GlobalSheetIndex index : {kLightGlobalSheet, kShaderGlobalSheet})
        if (const PropertySheet* global = GetGlobalProperties(index))
            if (TexEnv* texEnv = global->GetTexEnv(name))
                return texEnv;
    // Unknown names get one shared TexEnv rather than null.
    return SharedFallbackTexEnv();
}

TexEnv* IntShader::LookUpAndRemember(const IntShader* shader, const FastPropertyName& name,
                                     const uint64_t (&stamps)[3], TexEnvLookup& lookup)
{
    TexEnv* const texEnv = GetTexEnvOf(shader, name);
    const PropertySheet* const ownSheet = shader != nullptr ? shader->GetProperties() : nullptr;
    const TexEnv* const own = ownSheet != nullptr ? ownSheet->GetTexEnv(name) : nullptr;
    // Results that came through the default-texture path are not remembered: the lookup is emptied
    // so the next call resolves again.
    if (own != nullptr && own->GetTextureInstanceID() == 0)
    {
        lookup.texEnv = nullptr;
        return texEnv;
    }
    for (int i = 0; i < 3; ++i)
        lookup.stamps[i] = stamps[i];
    lookup.texEnv = texEnv;
    // Records whether the shader's own sheet held the name, alongside the stamps the caller
    // computed.
    lookup.fromOwnSheet = own != nullptr;
    return texEnv;
}

void IntShader::GetTexEnvInfo(const FastPropertyName& name, TextureDimension& dimension, TexGenMode& mode) const
{
    for (const PropertySheet* sheet : LookupSheets(this))
        if (sheet != nullptr)
            if (const TexEnv* texEnv = sheet->GetTexEnv(name))
            {
                dimension = texEnv->GetDimension();
                mode = texEnv->GetTexGen();
                return;
            }
    // -1 in both outputs marks a name that no sheet declares.
    dimension = static_cast<TextureDimension>(-1);
    mode = static_cast<TexGenMode>(-1);
}

const std::string& IntShader::GetTag(const std::string& name, bool firstSubShaderOnly,
                                     const std::string& defaultValue) const
{
    // With firstSubShaderOnly and no subshaders the count is 0, so the default is returned.
    const size_t count = firstSubShaderOnly ? std::min<size_t>(1, m_SubShaders.size()) : m_SubShaders.size();
    for (size_t i = 0; i < count; ++i)
    {
        const ShaderTagMap& tags = m_SubShaders[i]->GetTags();
        const auto found = tags.find(name);
        if (found != tags.end())
            return found->second;
    }
    // Returned by reference, so the caller's default must outlive any use of the result.
    return defaultValue;
}

bool IntShader::Link()
{
    if (!m_Fallback.empty())
    {
        if (const IntShader* fallback = FindBrisolShader(m_Fallback))
        {
            // Copied first: the fallback may be this shader itself.
            std::vector<SubShader*> imported;
            for (const SubShader* subShader : fallback->m_SubShaders)
                imported.push_back(new SubShader(*subShader));
            m_SubShaders.insert(m_SubShaders.end(), imported.begin(), imported.end());
        }
        else
        {
            printf_console("Shader '%s': fallback shader '%s' not found\n", m_Name.c_str(), m_Fallback.c_str());
        }
    }

    // Runs after the fallback's copies are appended, so their used passes are resolved too.
    for (SubShader* subShader : m_SubShaders)
        subShader->ResolveUsePasses();

    // The old default and static sheets are replaced from the declarations, which are created
    // empty here when MergeProperties never ran.
    delete m_DefaultProperties;
    delete m_StaticProperties;
    currentShader = this;
    if (m_DeclaredProperties == nullptr)
        m_DeclaredProperties = new PropertyInfoSheet();
    if (m_DeclaredStaticProperties == nullptr)
        m_DeclaredStaticProperties = new PropertyInfoSheet();
    m_DefaultProperties = m_DeclaredProperties->MakeSheet();
    m_StaticProperties = m_DeclaredStaticProperties->MakeSheet();
    m_CurrentProperties = m_DefaultProperties;

    // Walks backwards so erasing an unsupported subshader does not shift the ones still to be
    // checked.
    for (size_t i = m_SubShaders.size(); i-- > 0;)
    {
        if (m_SubShaders[i]->IsSubShaderSupported())
            continue;
        delete m_SubShaders[i];
        m_SubShaders.erase(m_SubShaders.begin() + static_cast<std::ptrdiff_t>(i));
    }

    m_RequiresRenderTexture = false;
    // The collected bindings are discarded; only the render-texture flag is kept.
    ChannelAssigns scratch;
    for (SubShader* subShader : m_SubShaders)
        subShader->CollectChannels(scratch, m_RequiresRenderTexture);
    return true;
}

void IntShader::PostLoad()
{
    // A shader's own limit of -1 defers to the global limit.
    const int lod = m_MaximumLOD == -1 ? g_GlobalMaximumShaderLOD : m_MaximumLOD;
    m_ActiveSubShader = static_cast<int>(m_SubShaders.size()) - 1;
    // Picks the first subshader whose level of detail fits, else the last one: levels 600, 300,
    // 100 with limit 250 pick index 2, and with limit 50 none fits, so index 2 again.
    for (size_t i = 0; i < m_SubShaders.size(); ++i)
        if (m_SubShaders[i]->lod <= lod)
        {
            m_ActiveSubShader = static_cast<int>(i);
            break;
        }
    // Only an empty list gives -1; the index is set to 0 and nothing else is updated.
    if (m_ActiveSubShader < 0)
    {
        m_ActiveSubShader = 0;
        return;
    }

    SubShader& active = *m_SubShaders[m_ActiveSubShader];
    const ShaderTagMap& tags = active.GetTags();
    // A missing tag keeps the geometry queue, and so does an unparsable one, since
    // ParseQueueAndOffset writes only on success.
    m_RenderQueue = kGeometryQueue;
    const auto queue = tags.find("QUEUE");
    if (queue != tags.end() && !ParseQueueAndOffset(queue->second, m_RenderQueue))
        DebugStringToFile("Undefined Queue: '" + queue->second + "'", 0, "External/brisol/Library/intshader", 175,
                          kLogModeError);
    const auto ignoreProjector = tags.find("IGNOREPROJECTOR");
    // Matched without regard to case, so "True" also sets the flag.
    m_IgnoreProjector = ignoreProjector != tags.end() && stricmp(ignoreProjector->second.c_str(), "true") == 0;

    m_WantsVisibilityEvents = false;
    m_HasPixelLitPasses = false;
    m_ShadowSupport = 0;
    // Only the active subshader's passes are set up and feed the three summary flags, which are
    // cleared first so a rerun does not keep old values.
    for (Pass* pass : active.GetPasses())
    {
        pass->SetupPassOptions();
        m_WantsVisibilityEvents |= pass->WantsVisibilityEvents();
        const int lightMode = pass->GetLightMode();
        m_HasPixelLitPasses |= lightMode == kLightModePixelOnly || lightMode == kLightModePixel;
        m_ShadowSupport |= pass->GetSupportsShadows();
    }
}

void IntShader::SetMaximumShaderLOD(int lod)
{
    // An unchanged limit skips the rerun of PostLoad.
    if (lod == m_MaximumLOD)
        return;
    m_MaximumLOD = lod;
    if (!m_SubShaders.empty())
        PostLoad();
}

bool ParseQueueAndOffset(const std::string& text, int& queue)
{
    const std::string upper = ToUpper(text);
    for (const NamedQueue& named : kQueues)
    {
        const size_t length = std::strlen(named.name);
        // Matches the name as a prefix: "Transparent+5" upper-cases to "TRANSPARENT+5" and strtol
        // reads "+5", giving 3005, while "Geometry-10" gives 1990.
        if (upper.compare(0, length, named.name) != 0)
            continue;
        if (upper.size() == length)
        {
            queue = named.queue;
            return true;
        }
        const char* rest = upper.c_str() + length;
        char* end = nullptr;
        // Text after the digits is ignored, so "GEOMETRY+1X" still gives 2001.
        const long offset = std::strtol(rest, &end, 10);
        // When no number follows the name, as in "GEOMETRYX", the remaining names are tried and
        // the text is refused.
        if (end != rest)
        {
            // Wraps instead of overflowing on absurd offsets.
            queue = static_cast<int>(static_cast<unsigned long>(offset) + static_cast<unsigned long>(named.queue));
            return true;
        }
    }
    return false;
}
} // namespace Brisol
