#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Particles/ParticleStruct.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Random.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Utilities/LinkedList.h"

// Owns the particles of a particle system: creates them at a rate or on request, stores them in two
// parallel arrays and drives the system once a frame (emission, animator, collider, renderer). The
// shape particles start from belongs to the subclasses, through SetupParticles.
class ParticleEmitter : public TransferRedirects<ParticleEmitter, Tavik::Component>
{
public:
    using Super = Tavik::Component;

    explicit ParticleEmitter(ObjectCreationMode mode);
    ~ParticleEmitter() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Activate() override;
    void Deactivate(Tavik::DeactivateOperation operation) override;
    int GetClassID() const override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Every emitter on an active game object, one frame each, in list order.
    static void UpdateAllParticleSystems();
    void UpdateParticleSystem();
    void TimedEmit(float deltaTime);
    // Adds up to count particles now, set up by the shape.
    void Emit(unsigned count);
    // Adds one particle with exactly these values (energy in seconds).
    void Emit(const Vector3f& position, const Vector3f& velocity, float size, float energy, const ColorRGBA32& color);
    void ClearParticles();
    void SetEmit(bool emit);
    bool IsEmitting() const { return m_Emit; }
    // False (with a logged message, output untouched) when the range leaves the particles.
    bool ReadParticles(SimpleParticle* out, int offset, int count) const;
    void WriteParticles(const SimpleParticle* in, int count);
    void ResetEmitterPos();
    void CalcOffsets(Vector3f& velocityOffset, Matrix3x3f& rotation);

    int GetParticleCount() const { return static_cast<int>(m_Particles.size()); }
    // How many particles timed emission lets live at once: the largest reservation or array length
    // so far, never shrinking.
    int GetCapacity() const { return m_Capacity; }
    const ParticlePositions& GetPositions() const { return m_ParticlePositions; }
    ParticlePositions& GetPositions() { return m_ParticlePositions; }
    const ParticleArray& GetParticles() const { return m_Particles; }
    ParticleArray& GetParticles() { return m_Particles; }
    const PrivateParticleInfo& GetPrivateInfo() const { return m_PrivateInfo; }
    PrivateParticleInfo& GetPrivateInfo() { return m_PrivateInfo; }
    const Vector3f& GetEmitterPos() const { return m_EmitterPos; }
    const Vector3f& GetPrevEmitterPos() const { return m_PrevEmitterPos; }
    bool IsInActiveList() const { return m_ActiveNode.IsInList(); }

    // Emission settings, read and written directly (nothing is marked dirty).
    float minSize = 0.1f;
    float maxSize = 0.1f;
    float minEnergy = 3.0f;
    float maxEnergy = 3.0f;
    float minEmission = 50.0f;
    float maxEmission = 50.0f;
    float emitterVelocityScale = 0.05f;
    Vector3f worldVelocity = Vector3f::zero;
    Vector3f localVelocity = Vector3f::zero;
    Vector3f tangentVelocity = Vector3f::zero;
    Vector3f rndVelocity = Vector3f::zero;
    bool m_SimulateInWorldspace = true;
    bool m_OneShot = false;

    static int GetClassIDStatic() { return 88; }
    static const char* GetTypeString() { return "ParticleEmitter"; }
    static void RegisterClass();
    static void CleanupClass();
    static Object* PRODUCE(ObjectCreationMode mode);

protected:
    // Fills the particles from firstIndex to the end of both arrays and grows the info's box by each.
    virtual void SetupParticles(ParticlePositions& positions, ParticleArray& particles,
                                const Vector3f& velocityOffset, const Matrix3x3f& rotation, int firstIndex) = 0;
    // Life, the start at the previous emitter position, sub-frame travel and the emitter path: the
    // start every shape shares (draws 1, 3 and 4 of a particle).
    int32_t DrawEnergy(Rand& rand, float deltaTime) const;
    Vector3f DrawStartPosition(Rand& rand, const Vector3f& velocityOffset, float deltaTime) const;
    // Drops particles from index on again (a shape that could not set them up).
    void DropParticlesFrom(int index);

    Vector3f m_EmitterPos = Vector3f::zero;
    Vector3f m_PrevEmitterPos = Vector3f::zero;
    PrivateParticleInfo m_PrivateInfo;

    // The stored settings, read apart from the live ones so that damaged data changes nothing.
    struct Stored
    {
        bool emit;
        float minSize, maxSize, minEnergy, maxEnergy, minEmission, maxEmission;
        Vector3f worldVelocity, localVelocity, rndVelocity;
        float emitterVelocityScale;
        Vector3f tangentVelocity;
        bool simulateInWorldspace;
        bool oneShot;
    };
    Stored Store() const;
    void Restore(const Stored& stored);

private:
    template <class TransferFunction>
    static void TransferFields(TransferFunction& transfer, Stored& stored);

    void SyncActiveList();
    void RaiseCapacity(size_t wanted);
    // How many of wanted new particles fit under the cap; says so the first time some do not.
    size_t FitUnderCap(uint64_t wanted);

    ParticlePositions m_ParticlePositions;
    ParticleArray m_Particles;
    int m_Capacity = 0;
    float m_EmitAccumulator = 0.0f;
    bool m_Emit = true;
    bool m_ResetEmitterPosPending = true;
    bool m_CapReported = false;
    ListNode<ParticleEmitter> m_ActiveNode{this};
};

template <class TransferFunction>
void ParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    Stored stored = Store();
    TransferFields(transfer, stored);
    if constexpr (TransferFunction::IsReading())
    {
        // Damaged data leaves the emitter as it was instead of half read.
        if (transfer.IsErrorReported())
            return;
        if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
        {
            // The first version stored the share of the emitter's velocity 40 times larger.
            if (transfer.IsOldVersion(1))
                stored.emitterVelocityScale /= 40.0f;
        }
        Restore(stored);
    }
}

template <class TransferFunction>
void ParticleEmitter::TransferFields(TransferFunction& transfer, Stored& stored)
{
    constexpr int kEditorFlag = 2048;
    transfer.Transfer(stored.emit, "m_Emit", kEditorFlag);
    transfer.Align();
    transfer.Transfer(stored.minSize, "minSize", kEditorFlag);
    transfer.Transfer(stored.maxSize, "maxSize", kEditorFlag);
    transfer.Transfer(stored.minEnergy, "minEnergy", kEditorFlag);
    transfer.Transfer(stored.maxEnergy, "maxEnergy", kEditorFlag);
    transfer.Transfer(stored.minEmission, "minEmission", kEditorFlag);
    transfer.Transfer(stored.maxEmission, "maxEmission", kEditorFlag);
    transfer.Transfer(stored.worldVelocity, "worldVelocity", kEditorFlag);
    transfer.Transfer(stored.localVelocity, "localVelocity", kEditorFlag);
    transfer.Transfer(stored.rndVelocity, "rndVelocity", kEditorFlag);
    transfer.Transfer(stored.emitterVelocityScale, "emitterVelocityScale");
    transfer.Transfer(stored.tangentVelocity, "tangentVelocity");
    transfer.Transfer(stored.simulateInWorldspace, "Simulate in Worldspace?");
    transfer.Transfer(stored.oneShot, "m_OneShot");
}

void ForceInclude_ParticleEmitter();
