#pragma once

class Shader;
namespace Tavik
{
class Material;
}

// The built-in GUI shader texts. The 2-D and rect texture shaders draw GUI textures and untextured-
// material GUI quads; the clip shaders (the GUI material's and the GUI text material's, both named
// "__GUI_SHADER_TEXTURECLIP") multiply in the clip texture of the GUI clip stack. Materials are made
// from the texts, never looked up by name.
extern const char* const kGUITexture2DShaderText;
extern const char* const kGUITextureRectShaderText;
extern const char* const kGUIClipShaderText;
extern const char* const kGUITextClipShaderText;

// Makes the 2-D GUI material and the 2-D and rect GUI shaders on first use.
void InitializeGuiShaders();
Tavik::Material* GetGUI2DMaterial();
Shader* GetGUI2DShader();
Shader* GetGUIRectShader();
// Forgets the three (they live for the run; at shutdown the object model destroys them).
void CleanupGuiShaders();
