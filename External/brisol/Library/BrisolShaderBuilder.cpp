/*
 * Turns the parsed shader into runtime objects. BuildShaderObjects hands it to a Builder, which
 * adds the name and properties and then walks subshaders, categories and fallbacks in their parsed
 * order. Each category, subshader and pass gets a ShaderState copied from the innermost open
 * block, or from the base state at the outside. The block's own commands then change it, and the
 * open states are kept on a stack. Programs are built from their subprograms and registered on
 * both the declaring state and the shader. Objects created with new are handed on as raw pointers.
 */
#include "External/brisol/Library/BrisolShaderBuilder.h"

#include "External/brisol/Library/ChannelAssigns.h"
#include "External/brisol/Library/GlobalShaderState.h"
#include "External/brisol/Library/IntShader.h"
#include "External/brisol/Library/Pass.h"
#include "External/brisol/Library/Program.h"
#include "External/brisol/Library/PropertyInfo.h"
#include "External/brisol/Library/RenderTexturePasses.h"
#include "External/brisol/Library/ScriptPass.h"
#include "External/brisol/Library/ShaderState.h"
#include "External/brisol/Library/SubShader.h"
#include "External/brisol/Library/TextureBinding.h"

#include <deque>
#include <memory>

namespace Brisol
{
namespace
{

FloatVal MakeFloat(const ParsedFloat& parsed)
{
    FloatVal value;
    // A value backed by a property keeps only the property name; the constant is not used.
    if (parsed.isProperty)
        value.SetVar(parsed.property.c_str());
    else
        value.SetVal(parsed.constant);
    return value;
}

vec4 MakeVector(const ParsedVector& parsed)
{
    vec4 value;
    // A property vector ignores its components. Three components use the three-argument set, and
    // any other count also reads a fourth component.
    if (parsed.isProperty)
    {
        value.SetVar(parsed.property.c_str());
        return value;
    }
    const FloatVal x = MakeFloat(parsed.components[0]);
    const FloatVal y = MakeFloat(parsed.components[1]);
    const FloatVal z = MakeFloat(parsed.components[2]);
    if (parsed.componentCount == 3)
        value.set(x, y, z);
    else
        value.set(x, y, z, MakeFloat(parsed.components[3]));
    return value;
}

Vector4f VectorToFloats(const ParsedVector& parsed)
{
    float values[4];
    // Goes through vec4, so property values are read the same way as state vectors.
    MakeVector(parsed).get(values);
    return Vector4f(values[0], values[1], values[2], values[3]);
}

int PropertyIndex(const std::string& name)
{
    // Properties, textures and matrices are referred to by the index that FastPropertyName gives
    // their name.
    return FastPropertyName(name.c_str()).index;
}

class Builder
{
public:
    Builder(IntShader& shader, const ShaderState& baseState) : m_Shader(shader), m_BaseState(baseState) {}

    void Build(const ParsedShader& parsed)
    {
        // A program-only shader gets just its program; no name, properties or body are set, and
        // nothing is added when there is no program.
        if (parsed.isProgramOnly)
        {
            if (parsed.program)
                m_Shader.AddProgram(BuildProgram(*parsed.program));
            return;
        }
        m_Shader.SetName(parsed.name);
        if (parsed.hasProperties)
            BuildProperties(parsed.properties);
        BuildBody(parsed.body);
    }

private:
    IntShader& m_Shader;
    const ShaderState& m_BaseState;
    // The states of the blocks being built, innermost last.
    std::deque<ShaderState*> m_StateStack;

    // The state a block opened now starts from: its enclosing block's, or the base state at the outside.
    const ShaderState& Enclosing() const { return m_StateStack.empty() ? m_BaseState : *m_StateStack.back(); }

    // Builds a block: its state starts as a copy of the enclosing one, then its commands change it.
    void OpenBlock(ShaderState& state, const std::vector<ParsedCommand>& commands)
    {
        // Pushed before the commands and left innermost until CloseBlock, so blocks built
        // meanwhile (the passes of a subshader, the children of a category) copy the final state.
        m_StateStack.push_back(&state);
        for (const ParsedCommand& command : commands)
            ApplyCommand(command, state);
    }

    // Each OpenBlock must be paired with one CloseBlock, or Enclosing hands later blocks the wrong
    // state.
    void CloseBlock() { m_StateStack.pop_back(); }

    void BuildProperties(const std::vector<ParsedProperty>& properties)
    {
        PropertyInfoSheet regular;
        PropertyInfoSheet statics;
        for (const ParsedProperty& property : properties)
        {
            // Static and regular properties collect in separate sheets, which are merged into the
            // shader together at the end.
            PropertyInfoSheet& sheet = property.isStatic ? statics : regular;
            const FastPropertyName name(property.name.c_str());
            const char* description = property.description.c_str();
            switch (property.type)
            {
            // Colour and vector defaults both become four floats through VectorToFloats.
            case PropertyType::Color: sheet.AddColorProperty(name, description, VectorToFloats(property.vector)); break;
            case PropertyType::Vector:
                sheet.AddVectorProperty(name, description, VectorToFloats(property.vector));
                break;
            case PropertyType::Float: sheet.AddFloatProperty(name, description, property.value); break;
            case PropertyType::Range:
                sheet.AddRangeProperty(name, description, property.value, property.minimum, property.maximum);
                break;
            // The texture defaults are created on the heap and handed to the sheet as a raw
            // pointer.
            case PropertyType::Texture: sheet.AddTexEnvProperty(name, description, MakeTexEnvDefaults(property)); break;
            }
        }
        m_Shader.MergeProperties(regular, statics);
    }

    static TexEnvProperty* MakeTexEnvDefaults(const ParsedProperty& property)
    {
        auto defaults = std::make_unique<TexEnvProperty>();
        const ParsedTexEnvDefaults& parsed = property.texEnv;
        defaults->texGen = static_cast<TexGenMode>(parsed.texGenMode);
        defaults->lightmapMode = parsed.lightmapMode;
        defaults->hasMatrix = parsed.hasMatrix;
        if (parsed.hasOwnMatrix)
        {
            // A matrix of its own is marked by matrixName -1. It is an identity with the three
            // scales on the diagonal and the translation as position; scale (2,2,1) with
            // translation (0.5,0,0) gives diagonal 2,2,1,1 and position (0.5,0,0).
            defaults->matrixName = -1;
            defaults->matrix.SetIdentity();
            for (int i = 0; i < 3; ++i)
                defaults->matrix.Get(i, i) = parsed.matrix.scale[i];
            defaults->matrix.SetPosition(
                Vector3f(parsed.matrix.translation[0], parsed.matrix.translation[1], parsed.matrix.translation[2]));
        }
        else if (parsed.hasMatrix)
            defaults->matrixName = PropertyIndex(parsed.matrixProperty);
        defaults->defaultTextureName = PropertyIndex(property.defaultTexture);
        defaults->dimension = static_cast<TextureDimension>(property.dimension);
        // The declared and the working dimension both start from the parsed value.
        defaults->declaredDimension = static_cast<TextureDimension>(property.dimension);
        return defaults.release();
    }

    void BuildBody(const std::vector<ParsedBlock>& body)
    {
        for (const ParsedBlock& block : body)
        {
            // Blocks are built in parsed order, so subshaders are added to the shader in source
            // order.
            switch (block.kind)
            {
            case BlockKind::SubShader: BuildSubShader(block); break;
            case BlockKind::Category: BuildCategory(block); break;
            case BlockKind::Fallback:
                if (block.fallbackOff)
                    m_Shader.SetFallbackOff(true);
                else
                    m_Shader.SetFallback(block.fallbackName);
                break;
            }
        }
    }

    void BuildCategory(const ParsedBlock& block)
    {
        // A category only hands its state on to the blocks inside it.
        ShaderState category(Enclosing());
        // The category state is a local that ends when this returns; the children only copy it
        // while it is open.
        OpenBlock(category, block.commands);
        BuildBody(block.children);
        CloseBlock();
    }

    void BuildSubShader(const ParsedBlock& block)
    {
        // The subshader starts as a copy of the enclosing state. Its passes are built after its
        // commands, so each pass starts from the subshader's final state.
        auto subShader = std::make_unique<SubShader>(Enclosing());
        OpenBlock(*subShader, block.commands);
        for (const ParsedPass& parsedPass : block.passes)
            if (Pass* pass = BuildPass(parsedPass))
                subShader->AddPass(pass);
        CloseBlock();
        m_Shader.AddSubShader(subShader.release());
    }

    Pass* BuildPass(const ParsedPass& parsed)
    {
        Pass* pass = nullptr;
        switch (parsed.kind)
        {
        // A Use pass returns before OpenBlock: it copies no state, and its commands and texture
        // stages are not used.
        case PassKind::Use: return new UsePass(parsed.name.c_str());
        case PassKind::Script:
        {
            auto* script = new ScriptPass(Enclosing());
            script->SetScriptName(parsed.name);
            pass = script;
            break;
        }
        case PassKind::Grab: pass = new GrabPass(Enclosing()); break;
        case PassKind::Offscreen: pass = new OffScreenPass(Enclosing()); break;
        case PassKind::Normal: pass = new Pass(Enclosing()); break;
        }
        // The pass itself is the state that its commands change, so pass-specific commands can
        // reach it through dynamic_cast.
        OpenBlock(*pass, parsed.commands);
        std::vector<TextureBinding*> bindings;
        for (const ParsedTextureStage& stage : parsed.stages)
            bindings.push_back(MakeBinding(stage));
        pass->SetTexEnvs(bindings);
        CloseBlock();
        return pass;
    }

    static TextureBinding* MakeBinding(const ParsedTextureStage& stage)
    {
        auto binding = std::make_unique<TextureBinding>();
        binding->textureName = PropertyIndex(stage.texture);
        // matrixName is set only when the stage names a matrix; otherwise it keeps its default.
        if (stage.hasMatrix)
            binding->matrixName = PropertyIndex(stage.matrix);
        binding->colorCombiner = stage.rgbCombiner;
        binding->alphaCombiner = stage.alphaCombiner;
        if (stage.hasConstantColor)
        {
            binding->constantColor = MakeVector(stage.constantColor);
            binding->hasConstantColor = true;
        }
        return binding.release();
    }

    // Material and Fog blocks fill a copy of the state; only their own fields go back.
    void ApplyBlockToCopy(const ParsedCommand& command, ShaderState& state,
                          void (*copyBack)(const ShaderState*, ShaderState*))
    {
        // The items change a copy, and copyBack decides which fields return to the real state;
        // everything else the items changed is discarded.
        ShaderState copy(state);
        for (const ParsedCommand& item : command.items)
            ApplyCommand(item, copy);
        copyBack(&copy, &state);
    }

    void ApplyCommand(const ParsedCommand& command, ShaderState& state)
    {
        switch (command.kind)
        {
        case CommandKind::Cull: state.cullMode = command.values[0]; break;
        case CommandKind::ZTest: state.depthFunc = command.values[0]; break;
        case CommandKind::ZWrite: state.depthWrite = command.values[0]; break;
        case CommandKind::AlphaTest:
            state.alphaFunc = command.values[0];
            // AlphaTest with function 0 leaves the previous alphaRef in place.
            if (command.values[0] != 0)
                state.alphaRef = MakeFloat(command.floats[0]);
            break;
        case CommandKind::AlphaToMask: state.alphaToMask = command.values[0] != 0; break;
        case CommandKind::ColorMask: state.colorMask = command.values[0]; break;
        case CommandKind::Blend:
            state.srcBlend = command.values[0];
            state.dstBlend = command.values[1];
            break;
        case CommandKind::Lighting: state.lighting = command.values[0] != 0; break;
        case CommandKind::SeparateSpecular: state.separateSpecular = command.values[0] != 0; break;
        case CommandKind::ShadeModel: state.shadeModel = command.values[0]; break;
        case CommandKind::ColorMaterial: state.colorMaterial = command.values[0]; break;
        case CommandKind::Color: state.color = MakeVector(command.vector); break;
        case CommandKind::BlendColor: state.blendColor = MakeVector(command.vector); break;
        case CommandKind::Offset:
            state.offsetFactor = MakeFloat(command.floats[0]);
            state.offsetUnits = MakeFloat(command.floats[1]);
            break;
        case CommandKind::LOD: state.lod = command.values[0]; break;
        // TexCount has no effect on the state.
        case CommandKind::TexCount: break;
        case CommandKind::Name: state.SetName(command.text); break;
        case CommandKind::Tags:
        {
            ShaderTagMap tags;
            for (const auto& [key, value] : command.tags)
                tags[key] = value;
            state.AddTags(tags);
            break;
        }
        case CommandKind::BindChannels:
        {
            ChannelAssigns channels;
            for (const ParsedChannel& channel : command.channels)
                channels.Bind(GetShaderChannelFromName(channel.shaderChannel),
                              static_cast<VertexComponent>(channel.vertexComponent));
            state.AddChannels(channels);
            break;
        }
        case CommandKind::Material: ApplyBlockToCopy(command, state, &CopyMaterialVals); break;
        case CommandKind::Fog: ApplyBlockToCopy(command, state, &CopyFogVals); break;
        case CommandKind::Program:
        {
            Program* program = BuildProgram(*command.program);
            // The same Program pointer is given to both the state and the shader.
            state.AddProgram(program);
            m_Shader.AddProgram(program);
            break;
        }
        case CommandKind::MaterialAmbient: state.ambient = MakeVector(command.vector); break;
        case CommandKind::MaterialDiffuse: state.diffuse = MakeVector(command.vector); break;
        case CommandKind::MaterialSpecular: state.specular = MakeVector(command.vector); break;
        case CommandKind::MaterialEmission: state.emission = MakeVector(command.vector); break;
        case CommandKind::MaterialShininess: state.shininess = MakeFloat(command.floats[0]); break;
        case CommandKind::FogMode: state.fogMode = command.values[0]; break;
        case CommandKind::FogModeValue:
            // A fog mode given as a number sets fogMode to -1 and keeps the number in
            // fogModeValue.
            state.fogMode = -1;
            state.fogModeValue = MakeFloat(command.floats[0]);
            break;
        case CommandKind::FogColor: state.fogColor = MakeVector(command.vector); break;
        case CommandKind::FogDensity: state.fogDensity = MakeFloat(command.floats[0]); break;
        case CommandKind::FogRange:
            state.fogStart = MakeFloat(command.floats[0]);
            state.fogEnd = MakeFloat(command.floats[1]);
            break;
        case CommandKind::TextureSize:
        case CommandKind::TextureScale:
        case CommandKind::BorderScale:
        case CommandKind::TextureName:
            // Render-texture options act only when the state being changed is an R2TPass;
            // elsewhere they are silently ignored.
            if (auto* renderTexturePass = dynamic_cast<R2TPass*>(&state))
                ApplyRenderTextureOption(command, *renderTexturePass);
            break;
        case CommandKind::ClearColor:
            // Clear options act only on an off-screen pass; elsewhere they are silently ignored.
            if (auto* offScreen = dynamic_cast<OffScreenPass*>(&state))
                offScreen->SetClearColor(MakeVector(command.vector));
            break;
        case CommandKind::ClearDepth:
            if (auto* offScreen = dynamic_cast<OffScreenPass*>(&state))
                offScreen->SetClearDepth(true);
            break;
        }
    }

    static void ApplyRenderTextureOption(const ParsedCommand& command, R2TPass& pass)
    {
        switch (command.kind)
        {
        case CommandKind::TextureSize: pass.SetTextureSize(command.values[0]); break;
        // TextureScale uses only the constant, even when a property was parsed; BorderScale keeps
        // a property reference.
        case CommandKind::TextureScale: pass.SetTextureScale(command.floats[0].constant); break;
        case CommandKind::BorderScale: pass.SetBorderScale(MakeFloat(command.floats[0])); break;
        // ApplyCommand sends only TextureName here beyond the three cases above.
        default: pass.SetTextureName(FastPropertyName(command.text.c_str())); break;
        }
    }

    Program* BuildProgram(const ParsedProgram& parsed)
    {
        auto program = std::make_unique<Program>();
        // Subprograms are built and added in parsed order; each is handed to the program as a raw
        // pointer.
        for (const ParsedSubProgram& parsedSubProgram : parsed.subPrograms)
        {
            auto subProgram = std::make_unique<SubProgram>();
            for (const ParsedSubProgramItem& item : parsedSubProgram.items)
                ApplySubProgramItem(item, *subProgram);
            program->AddSubProgram(subProgram.release());
        }
        return program.release();
    }

    static void ApplySubProgramItem(const ParsedSubProgramItem& item, SubProgram& subProgram)
    {
        GpuProgramParameters& parameters = subProgram.GetParameters();
        switch (item.kind)
        {
        case SubProgramItemKind::Text: subProgram.SetString(item.text.c_str()); break;
        case SubProgramItemKind::Bind:
            subProgram.AddBinding(GetShaderChannelFromName(item.text), static_cast<VertexComponent>(item.value));
            break;
        case SubProgramItemKind::Local:
            // Local parameters take four components and carry the property name, or an empty name
            // for constants.
            parameters.AddVectorParam(item.value, 4, item.vector.isProperty ? item.vector.property : std::string(),
                                      MakeVector(item.vector));
            break;
        case SubProgramItemKind::Matrix:
            parameters.AddMatrixParam(item.value, FastPropertyName(item.text.c_str()));
            break;
        case SubProgramItemKind::SetTexture:
            parameters.AddTextureParam(item.text.c_str(), static_cast<TextureDimension>(item.value), -1);
            break;
        case SubProgramItemKind::Keywords: subProgram.SetKeywords(item.keywords); break;
        }
    }
};

} // namespace

void BuildShaderObjects(const ParsedShader& parsed, IntShader& shader, const ShaderState& baseState)
{
    Builder builder(shader, baseState);
    builder.Build(parsed);
}

} // namespace Brisol
