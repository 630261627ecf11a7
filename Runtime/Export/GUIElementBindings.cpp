// The internal calls of TavikEngine.GUIElement, GUITexture, GUIText, Font and GUILayer: hit tests
// and screen rectangles of screen-space GUI elements, their fields, fonts and the element under a
// point of a camera's GUI layer.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/MonoWrapper.h"
#include "Runtime/Shaders/Material.h"

#include <cstdint>

namespace
{
// The material that GUIText's material getter falls back to when the text has no material of its
// own.
constexpr const char* kBuiltinFontMaterialName = "Font.mat";

Camera* OptionalCamera(MonoObject* camera)
{
    // The camera is optional: it is resolved with GetOptionalReference, while the receiver in each
    // call below uses GetReference.
    return Reference<Camera>(camera).GetOptionalReference();
}

// The low 16 bits of the managed int, read back widened with their sign.
int16_t LowBits(int32_t value)
{
    // The mask keeps bits 0–15 and the int16 cast reinterprets them. For example, 65535 becomes
    // -1, 40000 (0x9C40) becomes -25536, and 0x00012345 becomes 0x2345, which is 9029.
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(value) & 0xFFFFU));
}
} // namespace

MonoBoolean GUIElement_CUSTOM_HitTest(Reference<GUIElement> self, const Vector3f& screenPosition, MonoObject* camera)
{
    GUIElement& element = *self.GetReference();
    // Only x and y of the screen position are used, so z is dropped. The native bool is mapped to
    // exactly 1 or 0.
    return element.HitTest(Vector2f(screenPosition.x, screenPosition.y), OptionalCamera(camera)) ? 1 : 0;
}

Rectf GUIElement_CUSTOM_GetScreenRect(Reference<GUIElement> self, MonoObject* camera)
{
    GUIElement& element = *self.GetReference();
    return element.GetScreenRect(OptionalCamera(camera));
}

ColorRGBAf GUITexture_GetColor(Reference<GUITexture> self)
{
    return self.GetReference()->GetColor();
}

void GUITexture_SetColor(Reference<GUITexture> self, ColorRGBAf value)
{
    self.GetReference()->SetColor(value);
}

MonoObject* GUITexture_GetTexture(Reference<GUITexture> self)
{
    return ObjectToMonoObjectImpl(self.GetReference()->GetTexture());
}

void GUITexture_SetTexture(Reference<GUITexture> self, Reference<Texture> value)
{
    GUITexture& guiTexture = *self.GetReference();
    // The texture is optional here, so a managed null is passed on as a null texture.
    guiTexture.SetTexture(value.GetOptionalReference());
}

Rectf GUITexture_Get_Custom_PropPixelInset(Reference<GUITexture> self)
{
    // The pixel inset is read and written as a raw field. Unlike the GUIText setters, the setter
    // below marks nothing dirty.
    return self.GetReference()->m_PixelInset;
}

void GUITexture_Set_Custom_PropPixelInset(Reference<GUITexture> self, Rectf value)
{
    self.GetReference()->m_PixelInset = value;
}

MonoString* GUIText_Get_Custom_PropText(Reference<GUIText> self)
{
    return MonoStringNew(self.GetReference()->GetText());
}

// A null string is the empty text.
void GUIText_Set_Custom_PropText(Reference<GUIText> self, MonoString* value)
{
    GUIText& text = *self.GetReference();
    text.SetText(value != nullptr ? MonoStringToCpp(value) : std::string());
}

// The text's own copy of its material: the first read copies the override (or the font's, or the
// built-in font material) and keeps the copy as the text's override.
MonoObject* GUIText_Get_Custom_PropMaterial(Reference<GUIText> self)
{
    GUIText& text = *self.GetReference();
    Tavik::Material* material = text.GetMaterial();
    // With no material of its own, the text falls back to the built-in font material. If that
    // resource is not a Material, dynamic_cast yields null.
    if (material == nullptr)
        material = dynamic_cast<Tavik::Material*>(GetBuiltinResourceManager().GetResource(
            Tavik::Material::GetClassIDStatic(), kBuiltinFontMaterialName, 0));
    Tavik::Material* own = Tavik::Material::GetInstantiatedMaterial(material, text);
    // The material is stored back only when a different object comes back, so a read that returns
    // the material the text already holds does not reassign it.
    if (own != material)
        text.SetMaterial(own);
    return ObjectToMonoObjectImpl(own);
}

void GUIText_Set_Custom_PropMaterial(Reference<GUIText> self, Reference<Tavik::Material> value)
{
    GUIText& text = *self.GetReference();
    // A null value clears the override, so the next material read falls back again and makes a new
    // copy.
    text.SetMaterial(value.GetOptionalReference());
}

void GUIText_CUSTOM_Internal_GetPixelOffset(Reference<GUIText> self, Vector2f& output)
{
    output = self.GetReference()->m_PixelOffset;
}

void GUIText_CUSTOM_Internal_SetPixelOffset(Reference<GUIText> self, const Vector2f& p)
{
    GUIText& text = *self.GetReference();
    // The field is written directly, so SetDirty must follow for the change to be picked up. The
    // alignment, anchor, line spacing and tab size setters do the same.
    text.m_PixelOffset = p;
    text.SetDirty();
}

MonoObject* GUIText_GetFont(Reference<GUIText> self)
{
    return ObjectToMonoObjectImpl(self.GetReference()->GetFont());
}

void GUIText_SetFont(Reference<GUIText> self, Reference<Font> value)
{
    // Only the instance ID of the managed font is read, and the font is not resolved here.
    self.GetReference()->SetFont(PPtr<Font>::FromInstanceID(value.GetInstanceID()));
}

int32_t GUIText_GetAlignment(Reference<GUIText> self)
{
    // The stored value is returned widened to int32, so a value set outside the 16-bit range reads
    // back changed, as shown for LowBits.
    return self.GetReference()->m_Alignment;
}

void GUIText_SetAlignment(Reference<GUIText> self, int32_t value)
{
    GUIText& text = *self.GetReference();
    // Only the low 16 bits of the managed int are kept; for example, setting 65535 stores -1.
    text.m_Alignment = LowBits(value);
    text.SetDirty();
}

int32_t GUIText_GetAnchor(Reference<GUIText> self)
{
    return self.GetReference()->m_Anchor;
}

void GUIText_SetAnchor(Reference<GUIText> self, int32_t value)
{
    GUIText& text = *self.GetReference();
    text.m_Anchor = LowBits(value);
    text.SetDirty();
}

float GUIText_GetLineSpacing(Reference<GUIText> self)
{
    return self.GetReference()->m_LineSpacing;
}

void GUIText_SetLineSpacing(Reference<GUIText> self, float value)
{
    GUIText& text = *self.GetReference();
    text.m_LineSpacing = value;
    text.SetDirty();
}

float GUIText_GetTabSize(Reference<GUIText> self)
{
    return self.GetReference()->m_TabSize;
}

void GUIText_SetTabSize(Reference<GUIText> self, float value)
{
    GUIText& text = *self.GetReference();
    text.m_TabSize = value;
    text.SetDirty();
}

MonoObject* Font_GetMaterial(Reference<Font> self)
{
    // The font's default material reference is converted to a Material pointer before it is handed
    // to the managed side.
    Tavik::Material* material = self.GetReference()->m_DefaultMaterial;
    return ObjectToMonoObjectImpl(material);
}

// Stores the reference and marks nothing.
void Font_SetMaterial(Reference<Font> self, Reference<Tavik::Material> value)
{
    // Like SetFont, this builds the reference from the instance ID alone.
    self.GetReference()->m_DefaultMaterial = PPtr<Tavik::Material>::FromInstanceID(value.GetInstanceID());
}

MonoBoolean Font_CUSTOM_HasCharacter(Reference<Font> self, mono_unichar2 c)
{
    // The argument is a single UTF-16 unit, widened to int for the lookup.
    return self.GetReference()->HasCharacter(static_cast<int>(c)) ? 1 : 0;
}

Vector2f Font_GetHackedOffset(Reference<Font> self)
{
    // m_HackedOffset is read and written as a raw field, with no dirty marking.
    return self.GetReference()->m_HackedOffset;
}

void Font_SetHackedOffset(Reference<Font> self, Vector2f value)
{
    self.GetReference()->m_HackedOffset = value;
}

MonoObject* GUILayer_CUSTOM_HitTest(Reference<GUILayer> self, const Vector3f& screenPosition)
{
    GUILayer& layer = *self.GetReference();
    // As with GUIElement.HitTest, z is dropped. The layer answers with the element it finds at
    // that point.
    return ObjectToMonoObjectImpl(layer.HitTest(Vector2f(screenPosition.x, screenPosition.y)));
}
