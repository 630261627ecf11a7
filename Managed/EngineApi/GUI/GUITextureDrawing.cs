namespace TavikEngine
{
    // How DrawTexture fits a texture's aspect into a rectangle of another aspect.
    public enum ScaleMode
    {
        StretchToFill = 0,
        ScaleAndCrop = 1,
        ScaleToFit = 2,
    }

    // Textures drawn into GUI rectangles on the repaint, tinted with the GUI colour.
    public partial class GUI
    {
        const string kBlendShaderText = @"Shader ""__GUI_DRAW_TEXTURE_BLEND"" {
	Properties { _MainTex (""Texture"", 2D) = """" {} }
	SubShader {
		Tags { ""RenderType"" = ""Overlay"" }
		Lighting Off Blend SrcAlpha OneMinusSrcAlpha Cull Off ZWrite Off Fog { Mode Off } ZTest Always
		BindChannels { Bind ""vertex"", vertex Bind ""color"", color Bind ""TexCoord"", texcoord }
		Pass { SetTexture [_MainTex] { combine primary * texture, primary * texture } }
	}
	Fallback off
}";

        const string kBlitShaderText = @"Shader ""__GUI_DRAW_TEXTURE_BLIT"" {
	Properties { _MainTex (""Texture"", 2D) = """" {} }
	SubShader {
		Tags { ""RenderType"" = ""Overlay"" }
		Lighting Off Cull Off ZWrite Off Fog { Mode Off } ZTest Always
		BindChannels { Bind ""vertex"", vertex Bind ""color"", color Bind ""TexCoord"", texcoord }
		Pass { SetTexture [_MainTex] { combine primary * texture, primary * texture } }
	}
	Fallback off
}";

        const HideFlags kMaterialHideFlags = (HideFlags)13;

        internal static Material blendMaterial
        {
            get
            {
                if (!s_BlendMaterial)
                    s_BlendMaterial = MakeDrawTextureMaterial(kBlendShaderText);
                return s_BlendMaterial;
            }
        }

        internal static Material blitMaterial
        {
            get
            {
                if (!s_BlitMaterial)
                    s_BlitMaterial = MakeDrawTextureMaterial(kBlitShaderText);
                return s_BlitMaterial;
            }
        }

        static Material MakeDrawTextureMaterial(string shaderText)
        {
            Material material = new Material(shaderText);
            material.hideFlags = kMaterialHideFlags;
            material.shader.hideFlags = kMaterialHideFlags;
            return material;
        }

        public static void DrawTexture(Rect position, Texture image)
        {
            DrawTexture(position, image, ScaleMode.StretchToFill, true, 0f);
        }

        public static void DrawTexture(Rect position, Texture image, ScaleMode scaleMode)
        {
            DrawTexture(position, image, scaleMode, true, 0f);
        }

        public static void DrawTexture(Rect position, Texture image, ScaleMode scaleMode, bool alphaBlend)
        {
            DrawTexture(position, image, scaleMode, alphaBlend, 0f);
        }

        // imageAspect 0 takes the texture's own aspect.
        public static void DrawTexture(Rect position, Texture image, ScaleMode scaleMode, bool alphaBlend,
                                       float imageAspect)
        {
            if (Event.current.type != EventType.Repaint)
                return;
            if (imageAspect == 0f)
            {
                // The aspect comes from the texture; with a given aspect the drawing itself reports a null one.
                if (image == null)
                    throw new System.NullReferenceException("DrawTexture: the texture is null");
                imageAspect = (float)image.width / (float)image.height;
            }
            Material material = alphaBlend ? blendMaterial : blitMaterial;
            float destAspect = position.width / position.height;
            switch (scaleMode)
            {
            case ScaleMode.StretchToFill:
                DrawTextureRect(position, image, new Rect(0, 0, 1, 1), material);
                break;
            case ScaleMode.ScaleAndCrop:
                if (destAspect > imageAspect)
                {
                    float share = imageAspect / destAspect;
                    DrawTextureRect(position, image, new Rect(0, (1f - share) * 0.5f, 1, share), material);
                }
                else
                {
                    float share = destAspect / imageAspect;
                    DrawTextureRect(position, image, new Rect(0.5f - share * 0.5f, 0, share, 1), material);
                }
                break;
            case ScaleMode.ScaleToFit:
                if (destAspect > imageAspect)
                {
                    float share = imageAspect / destAspect;
                    Rect fitted = new Rect(position.xMin + position.width * (1f - share) * 0.5f, position.yMin,
                                           share * position.width, position.height);
                    DrawTextureRect(fitted, image, new Rect(0, 0, 1, 1), material);
                }
                else
                {
                    float share = destAspect / imageAspect;
                    Rect fitted = new Rect(position.xMin, position.yMin + position.height * (1f - share) * 0.5f,
                                           position.width, share * position.height);
                    DrawTextureRect(fitted, image, new Rect(0, 0, 1, 1), material);
                }
                break;
            }
        }

        static void DrawTextureRect(Rect screenRect, Texture image, Rect sourceRect, Material material)
        {
            Graphics.DrawTexture(screenRect, image, sourceRect, 0, 0, 0, 0, color, material);
        }
    }
}
