// The internal calls of TavikEngine.ParticleEmitter, ParticleAnimator and ParticleRenderer: emission
// settings, the particle array and emission on request; the animator's forces and colour keys; the
// renderer's mode, stretch, size limit, texture-sheet frames and curves. Setters store the field and
// mark nothing dirty.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Mono/ManagedObjectLayout.h"

#include "Runtime/Mono/MonoClassCache.h"
#include "Runtime/Mono/MonoExceptions.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"

#include <vector>

namespace
{
MonoClass* CachedClass(MonoClass* CommonMonoClasses::*entry, const char* name)
{
    // A missing cache and an unset entry both raise with the class name, so a missing class is
    // reported here rather than reaching object or array creation.
    const CommonMonoClasses* common = GetCommonMonoClasses();
    MonoClass* klass = common != nullptr ? common->*entry : nullptr;
    if (klass == nullptr)
        RaiseMonoException(std::string("The ") + name + " class is not loaded.");
    return klass;
}

// Unlike the mesh helper there is no length check, so each caller guards it. The particle setter
// uses it only when the count is above 0, the colour setter after a null and exact-length check,
// and the tile setter after a null check.
template <class T>
T* Elements(MonoArray* array)
{
    return reinterpret_cast<T*>(mono_array_addr_with_size(array, static_cast<int>(sizeof(T)), 0));
}

// A new managed curve owning a copy of the curve; the managed curve's finaliser frees the copy.
MonoObject* CurveCopyToMono(const AnimationCurve& curve)
{
    // mono_object_new runs no managed constructor, and the first field is filled directly with the
    // native pointer on the next line.
    MonoObject* managed = mono_object_new(mono_domain_get(), CachedClass(&CommonMonoClasses::animationCurve,
                                                                         "AnimationCurve"));
    *static_cast<AnimationCurve**>(GetManagedFieldArea(managed)) = new AnimationCurve(curve);
    return managed;
}

// The managed curve's native curve, or for null an empty one (no keys, both ends clamped), handed to
// the renderer's setter, which copies it.
template <void (ParticleRenderer::*Setter)(const AnimationCurve&)>
void SetCurve(Reference<ParticleRenderer> self, MonoObject* value)
{
    ParticleRenderer& renderer = *self.GetReference();
    // The native curve pointer is read from the managed curve's first field, and only when the
    // managed curve is non-null.
    AnimationCurve* held = value != nullptr ? *static_cast<AnimationCurve**>(GetManagedFieldArea(value)) : nullptr;
    // A managed curve whose field holds no native curve raises. It is not treated like a null
    // argument.
    if (value != nullptr && held == nullptr)
        RaiseNullException("The curve has no native curve.");
    if (held != nullptr)
    {
        (renderer.*Setter)(*held);
        return;
    }
    // The empty curve is built on the stack for this call only.
    const AnimationCurve empty;
    (renderer.*Setter)(empty);
}

// One field of the texture-sheet animation changed, the others kept.
template <class Field>
void SetUVAnimationField(Reference<ParticleRenderer> self, Field ParticleRenderer::UVAnimation::*field, Field value)
{
    ParticleRenderer& renderer = *self.GetReference();
    // The struct is copied out, one field is changed, and the whole copy is handed back. With
    // xTile 1, yTile 2 and cycles 1, setting xTile to 4 writes back xTile 4, yTile 2 and cycles 1.
    ParticleRenderer::UVAnimation animation = renderer.GetUVAnimation();
    animation.*field = value;
    renderer.SetUVAnimation(animation);
}
} // namespace

MonoBoolean ParticleEmitter_IsEmitting(Reference<ParticleEmitter> self)
{
    return self.GetReference()->IsEmitting();
}

void ParticleEmitter_SetEmit(Reference<ParticleEmitter> self, MonoBoolean value)
{
    self.GetReference()->SetEmit(value != 0);
}

float ParticleEmitter_GetMinSize(Reference<ParticleEmitter> self)
{
    return self.GetReference()->minSize;
}

void ParticleEmitter_SetMinSize(Reference<ParticleEmitter> self, float value)
{
    // Min and max values are stored independently, so nothing keeps minSize at or below maxSize.
    // The same holds for the energy and emission pairs.
    self.GetReference()->minSize = value;
}

float ParticleEmitter_GetMaxSize(Reference<ParticleEmitter> self)
{
    return self.GetReference()->maxSize;
}

void ParticleEmitter_SetMaxSize(Reference<ParticleEmitter> self, float value)
{
    self.GetReference()->maxSize = value;
}

float ParticleEmitter_GetMinEnergy(Reference<ParticleEmitter> self)
{
    return self.GetReference()->minEnergy;
}

void ParticleEmitter_SetMinEnergy(Reference<ParticleEmitter> self, float value)
{
    self.GetReference()->minEnergy = value;
}

float ParticleEmitter_GetMaxEnergy(Reference<ParticleEmitter> self)
{
    return self.GetReference()->maxEnergy;
}

void ParticleEmitter_SetMaxEnergy(Reference<ParticleEmitter> self, float value)
{
    self.GetReference()->maxEnergy = value;
}

float ParticleEmitter_GetMinEmission(Reference<ParticleEmitter> self)
{
    return self.GetReference()->minEmission;
}

void ParticleEmitter_SetMinEmission(Reference<ParticleEmitter> self, float value)
{
    self.GetReference()->minEmission = value;
}

float ParticleEmitter_GetMaxEmission(Reference<ParticleEmitter> self)
{
    return self.GetReference()->maxEmission;
}

void ParticleEmitter_SetMaxEmission(Reference<ParticleEmitter> self, float value)
{
    self.GetReference()->maxEmission = value;
}

float ParticleEmitter_GetEmitterVelocityScale(Reference<ParticleEmitter> self)
{
    return self.GetReference()->emitterVelocityScale;
}

void ParticleEmitter_SetEmitterVelocityScale(Reference<ParticleEmitter> self, float value)
{
    self.GetReference()->emitterVelocityScale = value;
}

Vector3f ParticleEmitter_GetWorldVelocity(Reference<ParticleEmitter> self)
{
    return self.GetReference()->worldVelocity;
}

void ParticleEmitter_SetWorldVelocity(Reference<ParticleEmitter> self, Vector3f value)
{
    // The velocities are stored as given, and nothing else is marked changed.
    self.GetReference()->worldVelocity = value;
}

Vector3f ParticleEmitter_GetLocalVelocity(Reference<ParticleEmitter> self)
{
    return self.GetReference()->localVelocity;
}

void ParticleEmitter_SetLocalVelocity(Reference<ParticleEmitter> self, Vector3f value)
{
    self.GetReference()->localVelocity = value;
}

Vector3f ParticleEmitter_GetRndVelocity(Reference<ParticleEmitter> self)
{
    return self.GetReference()->rndVelocity;
}

void ParticleEmitter_SetRndVelocity(Reference<ParticleEmitter> self, Vector3f value)
{
    self.GetReference()->rndVelocity = value;
}

MonoBoolean ParticleEmitter_GetUseWorldSpace(Reference<ParticleEmitter> self)
{
    return self.GetReference()->m_SimulateInWorldspace;
}

void ParticleEmitter_SetUseWorldSpace(Reference<ParticleEmitter> self, MonoBoolean value)
{
    // The managed useWorldSpace property is backed by m_SimulateInWorldspace, and any nonzero byte
    // sets it.
    self.GetReference()->m_SimulateInWorldspace = value != 0;
}

MonoArray* ParticleEmitter_Get_Custom_PropParticles(Reference<ParticleEmitter> self)
{
    const ParticleEmitter& emitter = *self.GetReference();
    // The buffer is sized by the live particle count. With 30 particles, ReadParticles fills 30
    // slots from index 0 and a Particle[30] comes back, while no particles gives an empty array.
    std::vector<SimpleParticle> particles(static_cast<size_t>(emitter.GetParticleCount()));
    emitter.ReadParticles(particles.data(), 0, static_cast<int>(particles.size()));
    return CreateStructArray(particles.data(), static_cast<int>(particles.size()),
                             CachedClass(&CommonMonoClasses::particle, "Particle"));
}

void ParticleEmitter_Set_Custom_PropParticles(Reference<ParticleEmitter> self, MonoArray* value)
{
    ParticleEmitter& emitter = *self.GetReference();
    // A null array has length 0, so null and empty both reach WriteParticles as (nullptr, 0).
    const int count = mono_array_length_safe(value);
    // The number written is the array's length.
    emitter.WriteParticles(count > 0 ? Elements<SimpleParticle>(value) : nullptr, count);
}

int32_t ParticleEmitter_GetParticleCount(Reference<ParticleEmitter> self)
{
    return self.GetReference()->GetParticleCount();
}

void ParticleEmitter_ClearParticles(Reference<ParticleEmitter> self)
{
    self.GetReference()->ClearParticles();
}

void ParticleEmitter_CUSTOM_Emit2(Reference<ParticleEmitter> self, int32_t count)
{
    ParticleEmitter& emitter = *self.GetReference();
    // Requested particles get no share of the emitter's motion.
    emitter.ResetEmitterPos();
    // A negative count asks for nothing (as an unsigned count it would fill the emitter).
    if (count > 0)
        emitter.Emit(static_cast<unsigned>(count));
}

void ParticleEmitter_CUSTOM_Emit3(Reference<ParticleEmitter> self, const Vector3f& pos, const Vector3f& velocity,
                                  float size, float energy, const ColorRGBAf& color)
{
    // The float colour is converted to ColorRGBA32 before the single particle is emitted, and the
    // emitter position is not reset here as Emit2 does.
    self.GetReference()->Emit(pos, velocity, size, energy, ColorRGBA32(color));
}

MonoBoolean ParticleAnimator_GetDoesAnimateColor(Reference<ParticleAnimator> self)
{
    return self.GetReference()->m_DoesAnimateColor;
}

void ParticleAnimator_SetDoesAnimateColor(Reference<ParticleAnimator> self, MonoBoolean value)
{
    // Any nonzero byte turns colour animation on.
    self.GetReference()->m_DoesAnimateColor = value != 0;
}

Vector3f ParticleAnimator_GetWorldRotationAxis(Reference<ParticleAnimator> self)
{
    return self.GetReference()->worldRotationAxis;
}

void ParticleAnimator_SetWorldRotationAxis(Reference<ParticleAnimator> self, Vector3f value)
{
    self.GetReference()->worldRotationAxis = value;
}

Vector3f ParticleAnimator_GetLocalRotationAxis(Reference<ParticleAnimator> self)
{
    return self.GetReference()->localRotationAxis;
}

void ParticleAnimator_SetLocalRotationAxis(Reference<ParticleAnimator> self, Vector3f value)
{
    self.GetReference()->localRotationAxis = value;
}

float ParticleAnimator_GetSizeGrow(Reference<ParticleAnimator> self)
{
    return self.GetReference()->sizeGrow;
}

void ParticleAnimator_SetSizeGrow(Reference<ParticleAnimator> self, float value)
{
    self.GetReference()->sizeGrow = value;
}

Vector3f ParticleAnimator_GetRndForce(Reference<ParticleAnimator> self)
{
    return self.GetReference()->rndForce;
}

void ParticleAnimator_SetRndForce(Reference<ParticleAnimator> self, Vector3f value)
{
    self.GetReference()->rndForce = value;
}

Vector3f ParticleAnimator_GetForce(Reference<ParticleAnimator> self)
{
    return self.GetReference()->force;
}

void ParticleAnimator_SetForce(Reference<ParticleAnimator> self, Vector3f value)
{
    self.GetReference()->force = value;
}

float ParticleAnimator_GetDamping(Reference<ParticleAnimator> self)
{
    return self.GetReference()->damping;
}

void ParticleAnimator_SetDamping(Reference<ParticleAnimator> self, float value)
{
    self.GetReference()->damping = value;
}

MonoBoolean ParticleAnimator_GetAutodestruct(Reference<ParticleAnimator> self)
{
    return self.GetReference()->GetAutodestruct();
}

void ParticleAnimator_SetAutodestruct(Reference<ParticleAnimator> self, MonoBoolean value)
{
    self.GetReference()->SetAutodestruct(value != 0);
}

MonoArray* ParticleAnimator_Get_Custom_PropColorAnimation(Reference<ParticleAnimator> self)
{
    // A fixed stack buffer of kColorKeyCount colours is filled by the animator and then turned
    // into a Color[] of the same length.
    ColorRGBAf colors[ParticleAnimator::kColorKeyCount];
    self.GetReference()->GetColorAnimation(colors);
    return CreateStructArray(colors, ParticleAnimator::kColorKeyCount, CachedClass(&CommonMonoClasses::color, "Color"));
}

void ParticleAnimator_Set_Custom_PropColorAnimation(Reference<ParticleAnimator> self, MonoArray* value)
{
    ParticleAnimator& animator = *self.GetReference();
    // A null array raises before the length check, so the length check sees only a real array.
    if (value == nullptr)
        RaiseNullException("");
    // Any other length raises, and nothing is stored. The message states the count as 5.
    if (mono_array_length_safe(value) != ParticleAnimator::kColorKeyCount)
        RaiseMonoException(" Array needs to contain exactly 5 Colors for colorAnimation.");
    // The colours are read in place from the managed array.
    animator.SetColorAnimation(Elements<ColorRGBAf>(value));
}

int32_t ParticleRenderer_GetRenderMode(Reference<ParticleRenderer> self)
{
    return self.GetReference()->GetRenderMode();
}

void ParticleRenderer_SetRenderMode(Reference<ParticleRenderer> self, int32_t value)
{
    self.GetReference()->SetRenderMode(value);
}

float ParticleRenderer_GetLengthScale(Reference<ParticleRenderer> self)
{
    return self.GetReference()->GetLengthScale();
}

void ParticleRenderer_SetLengthScale(Reference<ParticleRenderer> self, float value)
{
    self.GetReference()->SetLengthScale(value);
}

float ParticleRenderer_GetVelocityScale(Reference<ParticleRenderer> self)
{
    return self.GetReference()->GetVelocityScale();
}

void ParticleRenderer_SetVelocityScale(Reference<ParticleRenderer> self, float value)
{
    self.GetReference()->SetVelocityScale(value);
}

float ParticleRenderer_GetCameraVelocityScale(Reference<ParticleRenderer> self)
{
    return self.GetReference()->GetCameraVelocityScale();
}

void ParticleRenderer_SetCameraVelocityScale(Reference<ParticleRenderer> self, float value)
{
    self.GetReference()->SetCameraVelocityScale(value);
}

float ParticleRenderer_GetMaxParticleSize(Reference<ParticleRenderer> self)
{
    return self.GetReference()->GetMaxParticleSize();
}

void ParticleRenderer_SetMaxParticleSize(Reference<ParticleRenderer> self, float value)
{
    self.GetReference()->SetMaxParticleSize(value);
}

int32_t ParticleRenderer_GetUVAnimationXTile(Reference<ParticleRenderer> self)
{
    // xTile is read from a copy of the whole texture-sheet settings.
    return self.GetReference()->GetUVAnimation().xTile;
}

void ParticleRenderer_SetUVAnimationXTile(Reference<ParticleRenderer> self, int32_t value)
{
    SetUVAnimationField(self, &ParticleRenderer::UVAnimation::xTile, value);
}

int32_t ParticleRenderer_GetUVAnimationYTile(Reference<ParticleRenderer> self)
{
    return self.GetReference()->GetUVAnimation().yTile;
}

void ParticleRenderer_SetUVAnimationYTile(Reference<ParticleRenderer> self, int32_t value)
{
    SetUVAnimationField(self, &ParticleRenderer::UVAnimation::yTile, value);
}

float ParticleRenderer_GetUVAnimationCycles(Reference<ParticleRenderer> self)
{
    return self.GetReference()->GetUVAnimation().cycles;
}

void ParticleRenderer_SetUVAnimationCycles(Reference<ParticleRenderer> self, float value)
{
    SetUVAnimationField(self, &ParticleRenderer::UVAnimation::cycles, value);
}

MonoArray* ParticleRenderer_Get_Custom_PropUvTiles(Reference<ParticleRenderer> self)
{
    const std::vector<Rectf>& frames = self.GetReference()->GetUVFrames();
    // The frames go out as a Rect[] of the current frame count.
    return CreateStructArray(frames.data(), static_cast<int>(frames.size()), CachedClass(&CommonMonoClasses::rect, "Rect"));
}

// Every rectangle becomes a frame until the next awake or activation rebuilds them from the tiles.
void ParticleRenderer_Set_Custom_PropUvTiles(Reference<ParticleRenderer> self, MonoArray* value)
{
    ParticleRenderer& renderer = *self.GetReference();
    if (value == nullptr)
        RaiseNullException("");
    // The frame count is the array's length.
    renderer.SetUVFrames(Elements<Rectf>(value), mono_array_length_safe(value));
}

MonoObject* ParticleRenderer_Get_Custom_PropWidthCurve(Reference<ParticleRenderer> self)
{
    // Each read returns a new managed curve with its own copy, so editing it leaves the renderer's
    // curve unchanged until it is assigned back.
    return CurveCopyToMono(self.GetReference()->GetWidthCurve());
}

void ParticleRenderer_Set_Custom_PropWidthCurve(Reference<ParticleRenderer> self, MonoObject* value)
{
    // The setter is a template argument, so one SetCurve body serves the width, height and
    // rotation curves.
    SetCurve<&ParticleRenderer::SetWidthCurve>(self, value);
}

MonoObject* ParticleRenderer_Get_Custom_PropHeightCurve(Reference<ParticleRenderer> self)
{
    return CurveCopyToMono(self.GetReference()->GetHeightCurve());
}

void ParticleRenderer_Set_Custom_PropHeightCurve(Reference<ParticleRenderer> self, MonoObject* value)
{
    SetCurve<&ParticleRenderer::SetHeightCurve>(self, value);
}

MonoObject* ParticleRenderer_Get_Custom_PropRotationCurve(Reference<ParticleRenderer> self)
{
    return CurveCopyToMono(self.GetReference()->GetRotationCurve());
}

void ParticleRenderer_Set_Custom_PropRotationCurve(Reference<ParticleRenderer> self, MonoObject* value)
{
    SetCurve<&ParticleRenderer::SetRotationCurve>(self, value);
}
