#include "External/brisol/Library/TexEnv.h"

#include "Runtime/Graphics/Texture.h"

namespace Brisol
{
void TexEnv::AttachToTexture(int textureInstanceID)
{
    // Attaching again to the texture whose last user this is needs no look-up and leaves its list as it is.
    Texture* texture = StillAttachedTexture(textureInstanceID);
    if (texture == nullptr)
    {
        Object* object = Object::IDToPointer(textureInstanceID);
        if (object == nullptr || !object->IsDerivedFrom(Texture::GetClassIDStatic()))
            return;
        texture = static_cast<Texture*>(object);
        texture->GetTexEnvUsers().push_back(m_TextureNode);
        m_AttachedTexture = texture;
        m_AttachedInstanceID = textureInstanceID;
        m_AttachedRoot = &texture->GetTexEnvUsers().root();
    }
    m_UVScale[0] = texture->GetUVScaleX();
    m_UVScale[1] = texture->GetUVScaleY();
    m_MipBias = texture->GetSettings().m_MipBias;
}
} // namespace Brisol
