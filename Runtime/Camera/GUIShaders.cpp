/*
 * Holds the built-in GUI shader texts and lazily makes the shared 2-D GUI material and rect GUI
 * shader from them. Both objects are held only by instance ID and checked against the object
 * model's destroyed count. While that count is unchanged since both were last found alive, the
 * getters skip the lookup. After any destruction, each object is looked up again and remade if
 * gone. CleanupGuiShaders forgets both so the next getter rebuilds them.
 */
#include "Runtime/Camera/GUIShaders.h"

#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

#include <cstdint>

// Alpha-blended, untested quads whose colour is the vertex colour times the texture, doubled, so a
// vertex colour of 0.5 shows the texture unchanged.
const char* const kGUITexture2DShaderText = R"(Shader "__GUI_TEXTURE_2D_SHADER" {
	Properties { _MainTex ("Texture", 2D) = "" {} }
	SubShader {
		Tags { "RenderType" = "Overlay" }
		Lighting Off Blend SrcAlpha OneMinusSrcAlpha Cull Off ZWrite Off Fog { Mode Off } ZTest Always
		BindChannels { Bind "vertex", vertex Bind "color", color Bind "TexCoord", texcoord }
		Pass {
			SetTexture [_MainTex] { combine primary * texture DOUBLE, primary * texture DOUBLE }
		}
	}
	Fallback off
})";

const char* const kGUITextureRectShaderText = R"(Shader "__GUI_TEXTURE_RECT_SHADER" {
	Properties { _MainTex ("Texture", RECT) = "" {} }
	SubShader {
		Tags { "RenderType" = "Overlay" }
		Lighting Off Blend SrcAlpha OneMinusSrcAlpha Cull Off ZWrite Off Fog { Mode Off } ZTest Always
		BindChannels { Bind "vertex", vertex Bind "color", color Bind "TexCoord", texcoord }
		Pass {
			SetTexture [_MainTex] { combine primary * texture DOUBLE, primary * texture DOUBLE }
		}
	}
	Fallback off
})";

// The first subshader multiplies in the clip texture's alpha with a second texture stage. The
// second subshader gets the same result in three passes through destination alpha: it writes the
// texture's alpha, multiplies it by the clip alpha, then blends the colour by it.
const char* const kGUIClipShaderText = R"(Shader "__GUI_SHADER_TEXTURECLIP" {
	Properties { _MainTex ("Texture", 2D) = "white" {} }
	SubShader {
		Lighting Off Blend SrcAlpha OneMinusSrcAlpha Cull Off ZWrite Off Fog { Mode Off } ZTest Always
		BindChannels { Bind "vertex", vertex Bind "color", color Bind "TexCoord", texcoord }
		Pass {
			SetTexture [_MainTex] { combine primary * texture }
			SetTexture [_GUIClipTexture] { combine previous, previous * texture alpha }
		}
	}
	SubShader {
		Lighting Off Cull Off ZWrite Off Fog { Mode Off } ZTest Always
		BindChannels { Bind "vertex", vertex Bind "color", color Bind "TexCoord", texcoord }
		Pass {
			ColorMask A
			SetTexture [_MainTex] { combine primary * texture }
		}
		Pass {
			ColorMask A Blend DstAlpha Zero
			SetTexture [_GUIClipTexture] { combine texture, texture alpha }
		}
		Pass {
			ColorMask RGB Blend DstAlpha OneMinusDstAlpha
			SetTexture [_MainTex] { combine primary * texture }
		}
	}
})";

// The text variant takes its colour from _Color and takes only the alpha of the glyph texture.
const char* const kGUITextClipShaderText = R"(Shader "__GUI_SHADER_TEXTURECLIP" {
	Properties { _MainTex ("Texture", 2D) = "white" {} }
	SubShader {
		Lighting Off Blend SrcAlpha OneMinusSrcAlpha Cull Off ZWrite Off Fog { Mode Off } ZTest Always
		Pass {
			SetTexture [_MainTex] { ConstantColor [_Color] combine constant, constant * texture alpha }
			SetTexture [_GUIClipTexture] { combine previous, previous * texture alpha }
		}
	}
	SubShader {
		Lighting Off Cull Off ZWrite Off Fog { Mode Off } ZTest Always
		Pass {
			ColorMask A
			SetTexture [_MainTex] { ConstantColor [_Color] combine constant * texture alpha, constant * texture alpha }
		}
		Pass {
			ColorMask A Blend DstAlpha Zero
			SetTexture [_GUIClipTexture] { combine previous, previous * texture alpha }
		}
		Pass {
			ColorMask RGB Blend DstAlpha OneMinusDstAlpha
			SetTexture [_MainTex] { ConstantColor [_Color] combine constant * texture }
		}
	}
})";

namespace
{
constexpr int kGUIMaterialHideFlags = 13;

// Held by instance ID: a test or a shutdown that destroys every object leaves nothing dangling, and
// the next use makes them again.
int32_t gGUI2DMaterial = 0;
int32_t gGUIRectShader = 0;
// Both were alive when the object model's destroyed count read this: they still are while it does.
uint64_t gAliveAtDestroyedCount = ~uint64_t{0};

// ID 0 means none. The cast yields null when the ID now names an object of another type.
template <class T>
T* Alive(int32_t instanceID)
{
    return instanceID != 0 ? dynamic_cast<T*>(Object::IDToPointer(instanceID)) : nullptr;
}
} // namespace

void InitializeGuiShaders()
{
    // The fast path needs both IDs set. A failed material creation leaves 0, so every later call
    // tries again.
    if (Object::GetDestroyedCount() == gAliveAtDestroyedCount && gGUI2DMaterial != 0 && gGUIRectShader != 0)
        return;
    if (Alive<Tavik::Material>(gGUI2DMaterial) == nullptr)
    {
        Tavik::Material* material = Tavik::Material::CreateMaterial(kGUITexture2DShaderText, kGUIMaterialHideFlags);
        gGUI2DMaterial = material != nullptr ? material->GetInstanceID() : 0;
    }
    if (Alive<Shader>(gGUIRectShader) == nullptr)
    {
        // The object model owns the shader; only its ID is kept here.
        auto* shader = new Shader(kCreateObjectDefault);
        shader->SetHideFlags(kGUIMaterialHideFlags);
        shader->SetScript(kGUITextureRectShaderText);
        gGUIRectShader = shader->GetInstanceID();
    }
    // Recorded after both checks, so the next call skips them until something is destroyed.
    gAliveAtDestroyedCount = Object::GetDestroyedCount();
}

Tavik::Material* GetGUI2DMaterial()
{
    InitializeGuiShaders();
    return Alive<Tavik::Material>(gGUI2DMaterial);
}

Shader* GetGUI2DShader()
{
    Tavik::Material* material = GetGUI2DMaterial();
    return material != nullptr ? material->GetShader() : nullptr;
}

Shader* GetGUIRectShader()
{
    InitializeGuiShaders();
    return Alive<Shader>(gGUIRectShader);
}

void CleanupGuiShaders()
{
    gGUI2DMaterial = 0;
    gGUIRectShader = 0;
    // The sentinel keeps the next call from taking the fast path.
    gAliveAtDestroyedCount = ~uint64_t{0};
}
