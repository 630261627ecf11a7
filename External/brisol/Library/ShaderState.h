#pragma once

#include "External/brisol/Library/ChannelAssigns.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceTypes.h"

#include <map>
#include <string>

namespace Brisol
{
class Program;

// A float that is a literal or a binding to a float property resolved each time it is read.
class FloatVal
{
public:
    FloatVal() = default;
    explicit FloatVal(float value) : m_Value(value) {}

    void SetVal(float value);
    // Binds to the float property of that name.
    void SetVar(const char* name);
    // The literal, or the current shader's value of the property (0 without a current shader).
    float ToFloat() const { return m_IsProperty ? PropertyValue() : m_Value; }

    bool IsProperty() const { return m_IsProperty; }
    // The property name index of a binding.
    int GetPropertyIndex() const { return m_Name; }

private:
    float PropertyValue() const;

    float m_Value = 0;
    int m_Name = -1;
    bool m_IsProperty = false;
};

// Four FloatVals, or one colour or vector property that stands for all four.
class vec4
{
public:
    vec4() = default;

    void set(float x, float y, float z, float w);
    void set(const FloatVal& x, const FloatVal& y, const FloatVal& z, const FloatVal& w);
    // w becomes the literal 1.
    void set(const FloatVal& x, const FloatVal& y, const FloatVal& z);
    // Binds the whole vector to a colour or vector property; the components stay as they are.
    void SetVar(const char* name);
    void get(float* out) const
    {
        if (m_Property != -1)
            return GetProperty(out);
        out[0] = x.ToFloat();
        out[1] = y.ToFloat();
        out[2] = z.ToFloat();
        out[3] = w.ToFloat();
    }
    // The values in one buffer shared by every vec4, valid until the next call on any vec4.
    operator float*() const;

    const FloatVal& GetComponent(int index) const { return (&x)[index]; }
    // The whole-vector property's name index, -1 for none.
    int GetPropertyIndex() const { return m_Property; }

    FloatVal x, y, z, w;

private:
    void GetProperty(float* out) const;

    int m_Property = -1;
};

// Orders tag names without regard to case.
struct compare_string_insensitive
{
    bool operator()(const std::string& a, const std::string& b) const;
};

using ShaderTagMap = std::map<std::string, std::string, compare_string_insensitive>;

enum ShadeModel
{
    kShadeSmooth = 0,
    kShadeFlat = 1,
};

// The fixed-function render state of one block of a shader: a Category, SubShader or pass block, or
// the temporary of a Material or Fog block. A block starts as a copy of its enclosing block's state.
// Fields are written by the parser; colours and floats may be bound to properties.
class ShaderState
{
public:
    ShaderState();
    // Every field but the name, which starts empty.
    ShaderState(const ShaderState& other);
    ShaderState& operator=(const ShaderState&) = delete;
    virtual ~ShaderState();

    virtual ShaderTagMap& GetTags() { return m_Tags; }
    virtual const ShaderTagMap& GetTags() const { return m_Tags; }
    // Merges the state's channel bindings into out; subclasses may set requiresRenderTexture.
    virtual void CollectChannels(ChannelAssigns& out, bool& requiresRenderTexture);
    virtual ChannelAssigns& GetChannels() { return channels; }
    // Shadow flags of the programs (1 native, 2 screen, 4 cube).
    virtual int GetSupportsShadows() const;

    // Every field of the default state but the name, channels, tags and the unsupported-program flag.
    void Reset();
    // Stored in upper case.
    void SetName(const std::string& name);
    const std::string& GetName() const { return m_Name; }
    // Adds tags the state lacks; a tag it has keeps its value.
    void AddTags(const ShaderTagMap& tags);
    void AddChannels(const ChannelAssigns& other);
    void AddProgram(Program* program);
    // Every stage named in the mask (1 vertex, 2 fragment) has a program.
    bool HasProgram(int mask) const;

    bool IsShaderStateSupported() const;
    // Hands every value to the graphics device in a fixed order.
    bool ApplyShaderState();

    int depthFunc;    // CompareFunction; 0 switches the test off
    int alphaFunc;    // CompareFunction
    FloatVal alphaRef;
    FloatVal shininess;
    int cullMode;     // CullMode
    int depthWrite;   // DepthWriteMode
    bool lighting;
    bool alphaToMask;
    int srcBlend;     // BlendMode
    int dstBlend;     // BlendMode
    int colorMask;    // bit 8 red, 4 green, 2 blue, 1 alpha
    vec4 color;
    vec4 blendColor;
    vec4 diffuse;
    vec4 ambient;
    vec4 specular;
    vec4 emission;
    int shadeModel;   // ShadeModel; kept and copied, never sent to the device
    bool separateSpecular;
    FloatVal fogStart;
    FloatVal fogEnd;
    FloatVal fogDensity;
    FloatVal fogModeValue; // the fog mode when fogMode is -1
    vec4 fogColor;
    int fogMode;      // FogMode, or -1 to take it from fogModeValue
    FloatVal offsetFactor;
    FloatVal offsetUnits;
    ChannelAssigns channels;
    Program* vertexProgram;   // not owned
    Program* fragmentProgram; // not owned
    int colorMaterial; // ColorMaterialMode
    int lod;
    bool unsupportedProgram;

protected:
    std::string m_Name;
    ShaderTagMap m_Tags;
};
} // namespace Brisol
