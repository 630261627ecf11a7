/*
 * Declares the animator component that the emitter's frame calls through UpdateAnimator. It has
 * public physics settings, a five-key colour ramp and a three-state autodestruct. Transfer reads
 * into a Stored copy of the serialized fields and applies it through Restore only when no error
 * was reported, so a damaged read changes nothing.
 */
#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Particles/ParticleStruct.h"

// Ages, colours, pushes, turns, moves and grows the particles of its game object's emitter once a
// frame, and can destroy the game object once the system has run out of particles.
class ParticleAnimator : public TransferRedirects<ParticleAnimator, Tavik::Component>
{
public:
    using Super = Tavik::Component;

    // Kept as a value in the int32 autodestruct field. SetAutodestruct(true) and Restore set
    // Requested, and UpdateAnimator turns it into Armed once the system has particles.
    enum AutodestructState
    {
        kAutodestructOff = 0,
        kAutodestructRequested = 1,
        // The system has had particles since the request.
        kAutodestructArmed = 2,
    };
    // The ramp code reads indices 4 - key and 3 - key with key in 0..3, so it relies on exactly
    // five keys.
    static constexpr int kColorKeyCount = 5;

    explicit ParticleAnimator(ObjectCreationMode mode);
    ~ParticleAnimator() override;
    int GetClassID() const override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // One frame of the emitter's particles, at the time manager's frame delta time.
    void UpdateAnimator(ParticlePositions& positions, ParticleArray& particles, PrivateParticleInfo& info);
    // Works for any deltaTime given. It leaves autodestruct and maxParticleSize untouched, and
    // leaves KillParticle to remove spent particles.
    void UpdateParticles(float deltaTime, ParticlePositions& positions, ParticleArray& particles,
                         PrivateParticleInfo& info);
    bool WillAutoDestructIfNoParticles(const PrivateParticleInfo& info) const;

    void SetColorAnimation(const ColorRGBAf* colors);
    void GetColorAnimation(ColorRGBAf* colors) const;
    bool GetAutodestruct() const { return autodestruct != kAutodestructOff; }
    // Turning it on always restarts from Requested, even when already armed.
    void SetAutodestruct(bool on) { autodestruct = on ? kAutodestructRequested : kAutodestructOff; }
    // Seconds of age below one energy step, waiting for the next frame.
    float GetAgeRemainder() const { return m_AgeRemainder; }

    // Settings, read and written directly (nothing is marked dirty).
    Vector3f worldRotationAxis = Vector3f::zero;
    Vector3f localRotationAxis = Vector3f::zero;
    Vector3f rndForce = Vector3f::zero;
    Vector3f force = Vector3f::zero;
    float damping = 1.0f;
    float sizeGrow = 0.0f;
    // White keys whose alpha rises 10, 180, 255 and falls back, so particles fade in and out over
    // their life.
    ColorRGBA32 colorAnimation[kColorKeyCount] = {{255, 255, 255, 10}, {255, 255, 255, 180}, {255, 255, 255, 255},
                                                  {255, 255, 255, 180}, {255, 255, 255, 10}};
    int32_t autodestruct = kAutodestructOff;
    bool m_DoesAnimateColor = true;
    bool stopSimulation = false;

    static int GetClassIDStatic() { return 12; }
    static const char* GetTypeString() { return "ParticleAnimator"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    // Serialized fields only. Autodestruct is a bool here and m_AgeRemainder is absent.
    struct Stored
    {
        bool doesAnimateColor;
        ColorRGBA32 colorAnimation[kColorKeyCount];
        Vector3f worldRotationAxis, localRotationAxis;
        float sizeGrow;
        Vector3f rndForce, force;
        float damping;
        bool stopSimulation;
        bool autodestruct;
    };
    template <class TransferFunction>
    static void TransferFields(TransferFunction& transfer, Stored& stored);
    Stored Store() const;
    void Restore(const Stored& stored);

    // Not serialized; reset whenever the system is empty.
    float m_AgeRemainder = 0.0f;
};

template <class TransferFunction>
void ParticleAnimator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Taken from the live values after the base transfer: a write sends them, and a read
    // overwrites only what the data holds.
    Stored stored = Store();
    TransferFields(transfer, stored);
    if constexpr (TransferFunction::IsReading())
    {
        // Damaged data leaves the animator as it was instead of half read.
        if (!transfer.IsErrorReported())
            Restore(stored);
    }
}

template <class TransferFunction>
void ParticleAnimator::TransferFields(TransferFunction& transfer, Stored& stored)
{
    constexpr int kEditorFlag = 2048;
    static const char* const kKeyNames[kColorKeyCount] = {"colorAnimation[0]", "colorAnimation[1]", "colorAnimation[2]",
                                                          "colorAnimation[3]", "colorAnimation[4]"};
    transfer.Transfer(stored.doesAnimateColor, "Does Animate Color?");
    // Pads after the lone bool before the colour keys.
    transfer.Align();
    for (int i = 0; i < kColorKeyCount; ++i)
        transfer.Transfer(stored.colorAnimation[i], kKeyNames[i], kEditorFlag);
    transfer.Transfer(stored.worldRotationAxis, "worldRotationAxis");
    transfer.Transfer(stored.localRotationAxis, "localRotationAxis");
    transfer.Transfer(stored.sizeGrow, "sizeGrow", kEditorFlag);
    transfer.Transfer(stored.rndForce, "rndForce", kEditorFlag);
    transfer.Transfer(stored.force, "force", kEditorFlag);
    transfer.Transfer(stored.damping, "damping", kEditorFlag);
    transfer.Transfer(stored.stopSimulation, "stopSimulation", 1);
    // Only the on/off bit is stored; Restore maps it back onto the three states.
    transfer.Transfer(stored.autodestruct, "autodestruct");
}

void ForceInclude_ParticleAnimator();
