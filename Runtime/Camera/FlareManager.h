#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Camera;
class Shader;

// The run's lens flares: one entry per flare owner, and per camera with a flare layer one fade value
// per entry, moved towards visible or hidden before the camera draws them.
class FlareManager
{
public:
    struct FlareEntry
    {
        Vector3f position = Vector3f(0, 0, 0);
        PPtr<Flare> flare;
        uint32_t layers = 0xFFFFFFFFu;
        float brightness = 0.0F;
        ColorRGBAf color = ColorRGBAf(0, 0, 0, 0);
        int handle = 0;
        bool directional = false;
    };

    static FlareManager& Get();

    int AddFlare();
    void UpdateFlare(int handle, Flare* flare, const Vector3f& position, bool directional, float brightness,
                     uint32_t layers, const ColorRGBAf& color);
    void DeleteFlare(int handle);
    void AddCamera(const Camera& camera);
    // A camera without a list is left alone.
    void RemoveCamera(const Camera& camera);
    // The visibility and fade step for the camera over the given time.
    void Update(const Camera& camera, float deltaTime);
    // Updates the current camera's fades and draws its visible flares; nothing for a camera without
    // a list.
    void RenderFlares(Shader* replacementShader, const std::string& replacementTag);

    const std::vector<FlareEntry>& GetEntries() const { return m_Entries; }
    // The camera's fade values, null when it has no list.
    const std::vector<float>* GetFades(const Camera& camera) const;

private:
    // Keyed by instance ID: a new camera at a freed address must not inherit another's fades.
    std::map<int32_t, std::vector<float>> m_CameraFades;
    std::vector<FlareEntry> m_Entries;
};
