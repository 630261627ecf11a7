/*
 * Implements the part that every texture shares. Sampler settings are applied under the instance
 * ID used as the device texture name, and the UV scale and mip bias are copied into the bound
 * texture environments. Two process-wide settings, the anisotropy setting and the master texture
 * limit, live in file-scope variables. Changing either one walks the textures and re-applies their
 * settings or reloads them. The class is registered through a module initializer, and its factory
 * makes nothing because the class is abstract.
 */
#include "Runtime/Graphics/Texture.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"

#include <vector>

namespace
{
// Starts at 1, so a texture follows its own aniso level until SetAnisoLimit picks another setting.
int gAnisoSetting = 1;
// Starts at 0: textures upload their full mip chain until a limit is set.
int gTextureBaseLevel = 0;
} // namespace

Texture::Texture(ObjectCreationMode mode) : NamedObject(mode)
{
}

Texture::~Texture()
{
    // The nodes belong to the texture environments; they are only unlinked.
    m_TexEnvUsers.clear();
}

int Texture::GetClassID() const
{
    return GetClassIDStatic();
}

void Texture::ApplySettings()
{
    // The mip bias may have changed, so the bound texture environments are given the current one
    // after the device sampler is updated.
    m_TextureSettings.Apply(static_cast<unsigned>(GetInstanceID()), GetDimension(), HasMipMap(), false);
    NotifyMipBiasChanged();
}

void Texture::SetFilterMode(int mode)
{
    if (m_TextureSettings.m_FilterMode == mode)
        return;
    m_TextureSettings.m_FilterMode = mode;
    ApplySettings();
    SetDirty();
}

void Texture::SetWrapMode(int mode)
{
    if (m_TextureSettings.m_WrapMode == mode)
        return;
    m_TextureSettings.m_WrapMode = mode;
    ApplySettings();
    SetDirty();
}

void Texture::SetAnisoLevel(int level)
{
    if (m_TextureSettings.m_Aniso == level)
        return;
    m_TextureSettings.m_Aniso = level;
    ApplySettings();
    SetDirty();
}

// Unlike the other setters there is no equality check, so a repeated bias still reaches the device
// and every bound texture environment.
void Texture::SetMipMapBias(float bias)
{
    m_TextureSettings.m_MipBias = bias;
    ApplySettings();
    SetDirty();
}

void Texture::NotifyUVScaleChanged()
{
    for (auto user = m_TexEnvUsers.rbegin(); user != m_TexEnvUsers.rend(); ++user)
        (*user)->SetUVScaleFromTexture(m_UVScaleX, m_UVScaleY);
}

void Texture::NotifyMipBiasChanged()
{
    for (auto user = m_TexEnvUsers.rbegin(); user != m_TexEnvUsers.rend(); ++user)
        (*user)->SetMipBiasFromTexture(m_TextureSettings.m_MipBias);
}

int Texture::GetAnisoLimit()
{
    return gAnisoSetting;
}

// An unchanged setting returns early, which spares the walk over every texture below.
void Texture::SetAnisoLimit(int setting)
{
    if (setting == gAnisoSetting)
        return;
    gAnisoSetting = setting;
    // Setting 0 passes 1 and 1, setting 2 passes 9 and 16, and any other value, 1 included, passes
    // 1 and 16.
    if (setting == 0)
        TextureSettings::SetAnisoLimits(1, 1);
    else if (setting == 2)
        TextureSettings::SetAnisoLimits(9, 16);
    else
        TextureSettings::SetAnisoLimits(1, 16);
    // The new limits only reach the device when each texture re-applies its settings, so every
    // texture that FindObjectsOfType returns does so.
    std::vector<Object*> textures;
    Object::FindObjectsOfType(GetClassIDStatic(), &textures);
    for (Object* texture : textures)
        static_cast<Texture*>(texture)->ApplySettings();
}

int Texture::GetMasterTextureLimit()
{
    return gTextureBaseLevel;
}

void Texture::SetMasterTextureLimit(int limit)
{
    if (limit == gTextureBaseLevel)
        return;
    gTextureBaseLevel = limit;
    // Instance IDs are collected instead of pointers, so textures that are not loaded yet are
    // found too.
    std::vector<int32_t> instanceIDs;
    Object::FindAllDerivedObjects(GetClassIDStatic(), &instanceIDs);
    for (int32_t instanceID : instanceIDs)
    {
        Object* object = Object::IDToPointer(instanceID);
        // A texture not in memory is read from the persistent manager first, so that it too
        // reloads with the new limit; one that still cannot be had, or that is not a texture, is
        // skipped.
        if (object == nullptr)
            object = ReadObjectFromPersistentManager(instanceID);
        if (object != nullptr && object->IsDerivedFrom(GetClassIDStatic()))
            static_cast<Texture*>(object)->Reload();
    }
}

void Texture::RegisterClass()
{
    RegisterClassWithBase<Texture>("Texture", true);
}

Object* Texture::PRODUCE(ObjectCreationMode)
{
    // Texture has pure virtual methods, so no object of this exact class is produced.
    return nullptr;
}

void ForceInclude_Texture()
{
}

namespace
{
void InitializeTextureModule()
{
    RegisterInitializeClassCallback(Texture::GetClassIDStatic(), &Texture::RegisterClass, nullptr, nullptr);
}

// Built during static initialization, so the class registration callback is queued before the
// class registry runs.
const ModuleInitializerRegistration gTextureModule("Texture", &InitializeTextureModule);
} // namespace
