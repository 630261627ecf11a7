#pragma once

#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Particles/ParticleQuads.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"

#include <cstdint>
#include <type_traits>
#include <vector>

class ParticleEmitter;

// Draws the particles of its game object's emitter as one textured quad each, in one of six render
// modes, with a size limit relative to the viewport, per-lifetime curves and texture-sheet frames.
class ParticleRenderer : public TransferRedirects<ParticleRenderer, Renderer>
{
public:
    using Super = Renderer;

    // A sheet of xTile × yTile frames played cycles times over a particle's life.
    struct UVAnimation
    {
        int32_t xTile = 1;
        int32_t yTile = 1;
        float cycles = 1.0f;

        static const char* GetTypeString() { return "UVAnimation"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            constexpr int kEditorFlag = 2048;
            transfer.Transfer(xTile, "x Tile", kEditorFlag);
            transfer.Transfer(yTile, "y Tile", kEditorFlag);
            transfer.Transfer(cycles, "cycles", kEditorFlag);
        }
    };
    static_assert(sizeof(UVAnimation) == 12);

    explicit ParticleRenderer(ObjectCreationMode mode);
    ~ParticleRenderer() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Activate() override;
    int GetClassID() const override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // BaseRenderer
    void Render(int subsetIndex) override;
    void GetWorldAABB(AABB& bounds) override;
    void GetLocalAABB(AABB& bounds) override;
    void UpdateRenderer() override;

    // The emitter's update queues the renderer for the next renderer pass.
    void UpdateParticleRenderer();
    void GenerateUVFrames();
    void SetUVFrames(const Rectf* frames, int count);
    int GetUVFrameCount() const { return static_cast<int>(m_UVFrames.size()); }
    const std::vector<Rectf>& GetUVFrames() const { return m_UVFrames; }
    // Grows bounds by the tail of every moving particle, as the stretched mode draws it.
    void AdjustBoundsForStretch(const ParticleEmitter& emitter, MinMaxAABB& bounds) const;

    AnimationCurve& GetWidthCurve() { return m_WidthCurve; }
    AnimationCurve& GetHeightCurve() { return m_HeightCurve; }
    AnimationCurve& GetRotationCurve() { return m_RotationCurve; }
    void SetWidthCurve(const AnimationCurve& curve);
    void SetHeightCurve(const AnimationCurve& curve);
    void SetRotationCurve(const AnimationCurve& curve);

    // Plain stores: a script's change of a setting marks nothing.
    int GetRenderMode() const { return m_StretchParticles; }
    void SetRenderMode(int mode) { m_StretchParticles = mode; }
    float GetLengthScale() const { return m_LengthScale; }
    void SetLengthScale(float value) { m_LengthScale = value; }
    float GetVelocityScale() const { return m_VelocityScale; }
    void SetVelocityScale(float value) { m_VelocityScale = value; }
    float GetCameraVelocityScale() const { return m_CameraVelocityScale; }
    void SetCameraVelocityScale(float value) { m_CameraVelocityScale = value; }
    float GetMaxParticleSize() const { return m_MaxParticleSize; }
    void SetMaxParticleSize(float value) { m_MaxParticleSize = value; }
    const UVAnimation& GetUVAnimation() const { return m_UVAnimation; }
    void SetUVAnimation(const UVAnimation& animation) { m_UVAnimation = animation; }

    static int GetClassIDStatic() { return 26; }
    static const char* GetTypeString() { return "ParticleRenderer"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    struct Stored
    {
        float cameraVelocityScale;
        int32_t stretchParticles;
        float lengthScale, velocityScale, maxParticleSize;
        AnimationCurve heightCurve, widthCurve, rotationCurve;
        UVAnimation uvAnimation;
    };
    Stored Store() const;
    void Restore(Stored& stored);
    template <class TransferFunction>
    static void TransferFields(TransferFunction& transfer, Stored& stored);

    ParticleEmitter* GetEmitter() const;
    // The particles' box in particle space, stretched and grown by half the largest size.
    bool ParticleBounds(MinMaxAABB& box) const;

    int32_t m_StretchParticles = kParticleBillboard;
    float m_LengthScale = 2.0f;
    float m_VelocityScale = 0.0f;
    float m_MaxParticleSize = 0.25f;
    UVAnimation m_UVAnimation;
    float m_CameraVelocityScale = 0.0f;
    std::vector<Rectf> m_UVFrames;
    AnimationCurve m_HeightCurve;
    AnimationCurve m_WidthCurve;
    AnimationCurve m_RotationCurve;
};

template <class TransferFunction>
void ParticleRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    Stored stored = Store();
    TransferFields(transfer, stored);
    if constexpr (TransferFunction::IsReading())
    {
        // Damaged data leaves the renderer as it was instead of half read.
        if (!transfer.IsErrorReported())
            Restore(stored);
    }
}

template <class TransferFunction>
void ParticleRenderer::TransferFields(TransferFunction& transfer, Stored& stored)
{
    constexpr int kEditorFlag = 2048;
    transfer.Transfer(stored.cameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(stored.stretchParticles, "m_StretchParticles", kEditorFlag);
    transfer.Transfer(stored.lengthScale, "m_LengthScale", kEditorFlag);
    transfer.Transfer(stored.velocityScale, "m_VelocityScale");
    transfer.Transfer(stored.maxParticleSize, "m_MaxParticleSize");
    transfer.Transfer(stored.heightCurve, "m_HeightCurve", 1);
    transfer.Transfer(stored.widthCurve, "m_WidthCurve", 1);
    transfer.Transfer(stored.rotationCurve, "m_RotationCurve", 1);
    if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
    {
        // The first version stored only the number of columns.
        if (transfer.IsOldVersion(1))
        {
            transfer.Transfer(stored.uvAnimation.xTile, "m_AnimatedTextureCount");
            return;
        }
    }
    transfer.Transfer(stored.uvAnimation, "UV Animation");
}

void ForceInclude_ParticleRenderer();
