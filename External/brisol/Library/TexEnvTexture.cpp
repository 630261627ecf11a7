#include "External/brisol/Library/TexEnv.h"

#include "Runtime/Graphics/Texture.h"

namespace Brisol
{
void TexEnv::AttachToTexture(int textureInstanceID)
{
    Object* object = Object::IDToPointer(textureInstanceID);
    if (object == nullptr || !object->IsDerivedFrom(Texture::GetClassIDStatic()))
        return;
    Texture& texture = static_cast<Texture&>(*object);
    m_UVScale[0] = texture.GetUVScaleX();
    m_UVScale[1] = texture.GetUVScaleY();
    m_MipBias = texture.GetSettings().m_MipBias;
    texture.GetTexEnvUsers().push_back(m_TextureNode);
}
} // namespace Brisol
