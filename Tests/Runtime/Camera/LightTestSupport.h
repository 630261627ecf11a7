#pragma once

#include "External/brisol/Library/GlobalShaderState.h"
#include "External/brisol/Library/PropertySheet.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/EngineServices.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Support/EngineSetup.h"
#include "Tests/Support/RecordingGL.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The folder's classes and message tables, the old-name rule of the render settings and the
// shader globals, once per run.
inline void EnsureLightTestClasses()
{
    static const bool initialized = [] {
        EnsureCameraTestClasses();
        Brisol::InitBrisol();
        // The render settings' class start-up makes the built-in textures, on a device drawing into
        // the fixture's call recorder.
        gGraphicsCaps.InitGLES();
        GfxDevice device;
        SetGfxDevice(&device);
        RenderSettings::InitializeClass();
        SetGfxDevice(nullptr);
        return true;
    }();
    (void)initialized;
}

// Records the halo and flare entries lights ask for; halo handles count up from 1.
struct RecordingLightEffects final : LightEffectServices
{
    struct HaloUpdate
    {
        int handle;
        Vector3f position;
        ColorRGBA32 color;
        float size;
        uint32_t layerMask;
    };

    int AddHalo() override { return refuseHalos ? 0 : ++lastHalo; }
    void UpdateHalo(int handle, const Vector3f& position, const ColorRGBA32& color, float size,
                    uint32_t layerMask) override
    {
        haloUpdates.push_back({handle, position, color, size, layerMask});
    }
    void DeleteHalo(int handle) override { deletedHalos.push_back(handle); }
    struct FlareUpdate
    {
        int handle;
        Object* flare;
        Vector3f positionOrDirection;
        bool directional;
        float brightness;
        uint32_t layerMask;
        ColorRGBAf color;
    };

    int AddFlare() override { return ++lastFlare; }
    void UpdateFlare(int handle, Object* flare, const Vector3f& positionOrDirection, bool directional, float brightness,
                     uint32_t layerMask, const ColorRGBAf& color) override
    {
        flareUpdates.push_back({handle, flare, positionOrDirection, directional, brightness, layerMask, color});
    }
    void DeleteFlare(int handle) override { deletedFlares.push_back(handle); }

    bool refuseHalos = false;
    int lastHalo = 0;
    int lastFlare = 0;
    std::vector<HaloUpdate> haloUpdates;
    std::vector<int> deletedHalos;
    std::vector<int> deletedFlares;
    std::vector<FlareUpdate> flareUpdates;
};

// A device recording its GL calls, the level's render settings in their slot and recorded halo and
// flare entries, besides the camera test's render manager and game objects.
class LightTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        EnsureLightTestClasses();
        gGraphicsCaps.InitGLES();
        m_Device = std::make_unique<GfxDevice>();
        SetGfxDevice(m_Device.get());
        GetEngineServices().lightEffects = &m_Effects;
        m_Settings = new RenderSettings(kCreateObjectDefault);
        m_Settings->Reset();
        // Its fog and ambient light go into the shader globals, where an earlier test may have left its own.
        m_Settings->SetUseFog(false);
        GetManagerContext().m_Managers[ManagerContext::kRenderSettings] = m_Settings;
        m_GL.Clear();
    }
    void TearDown() override
    {
        CameraTest::TearDown();
        for (Object* object : m_Objects)
            DestroyObject(object);
        GetManagerContext().m_Managers[ManagerContext::kRenderSettings] = nullptr;
        DestroyObject(m_Settings);
        ResetEngineServicesToStartUp();
        Brisol::SetGlobalProperties(Brisol::kLightGlobalSheet, nullptr);
        SetGfxDevice(nullptr);
        m_Device.reset();
    }

    // An enabled light of the type at the position, filed with the render settings.
    Light& MakeLight(int type, const Vector3f& position = Vector3f(0, 0, 0))
    {
        Tavik::GameObject& gameObject = MakeGameObject("Light", {"Transform", "Light"});
        gameObject.QueryComponent<Transform>()->SetPosition(position);
        Light& light = *gameObject.QueryComponent<Light>();
        light.SetType(type);
        return light;
    }
    template <class T>
    T& Keep(T* object)
    {
        m_Objects.push_back(object);
        return *object;
    }

    RecordingGL m_GL;
    std::unique_ptr<GfxDevice> m_Device;
    RecordingLightEffects m_Effects;
    RenderSettings* m_Settings = nullptr;
    std::vector<Object*> m_Objects;
};

// A value of the shader globals (sheet 0) or of a light's own sheet.
inline const Vector4f& SheetVector(const Brisol::PropertySheet& sheet, const char* name)
{
    return sheet.GetVector(Brisol::FastPropertyName(name));
}
inline float SheetFloat(const Brisol::PropertySheet& sheet, const char* name)
{
    return sheet.GetFloat(Brisol::FastPropertyName(name));
}
inline Brisol::GlobalPropertySheet& ShaderGlobals()
{
    return *Brisol::GetGlobalProperties(Brisol::kShaderGlobalSheet);
}
