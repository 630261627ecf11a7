/*
 * Holds eight groups of class force-include functions, one registering function per group, each
 * passing its static array to RegisterGroup. RegisterGroup walks the array and prints one line per
 * entry; the functions themselves are never called. The arrays are static, so each is built once,
 * and every span takes its size from its array, so adding an entry needs no count changed. A class
 * listed in two groups, as the ellipsoid and mesh particle emitters and the particle renderer are,
 * prints a line in each.
 */
#include "Classes/RegisterClasses.h"

#include "External/brisol/Library/CGProgram.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/Filter.h"
#include "Runtime/BaseClasses/MasterServerInterface.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/GUIElement.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/GUIText.h"
#include "Runtime/Camera/GUITexture.h"
#include "Runtime/Camera/Halo.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/LensFlare.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/Pipeline.h"
#include "Runtime/Camera/Projector.h"
#include "Runtime/Camera/RenderLayer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/LineRenderer.h"
#include "Runtime/Filters/Misc/TextMesh.h"
#include "Runtime/Filters/Misc/TrailRenderer.h"
#include "Runtime/Filters/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Filters/Particles/MeshParticleEmitter.h"
#include "Runtime/Filters/Particles/ParticleAnimator.h"
#include "Runtime/Filters/Particles/ParticleRenderer.h"
#include "Runtime/Filters/Particles/WorldParticleCollider.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/CallDelayed.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Misc/TextAsset.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

#include <cstdio>
#include <span>

namespace
{
using ForceIncludeFunction = void (*)();

// Prints one line per entry, in array order, to standard output; an empty span would print
// nothing.
void RegisterGroup(std::span<const ForceIncludeFunction> classes)
{
    // Taking each function's address is what keeps the class linked; the number printed is 1.
    for (ForceIncludeFunction forceInclude : classes)
        std::printf("class registerd %d\n", forceInclude != nullptr ? 1 : 0);
}
} // namespace

// The groups list the classes whose code is built; each subsystem adds its classes as they arrive.
void RegisterAnimationClasses()
{
    // Three entries, so this group prints three lines.
    static const ForceIncludeFunction classes[] = {ForceInclude_AnimationManager, ForceInclude_Animation,
                                                    ForceInclude_AnimationClip};
    RegisterGroup(classes);
}

void RegisterAudioClasses()
{
    // Four entries: the audio manager, listener, source and clip.
    static const ForceIncludeFunction classes[] = {ForceInclude_AudioManager, ForceInclude_AudioListener,
                                                    ForceInclude_AudioSource, ForceInclude_AudioClip};
    RegisterGroup(classes);
}

void RegisterManagerClasses()
{
    // Eleven entries, covering the behaviour managers, the script classes, the tag manager and the
    // script mapper.
    static const ForceIncludeFunction classes[] = {ForceInclude_BaseBehaviourManager, ForceInclude_Behaviour,
                                                    ForceInclude_BehaviourManager,     ForceInclude_FixedBehaviourManager,
                                                    ForceInclude_DelayedCallManager,   ForceInclude_LateBehaviourManager,
                                                    ForceInclude_MasterServerInterface, ForceInclude_MonoBehaviour,
                                                    ForceInclude_MonoManager, ForceInclude_TagManager,
                                                    ForceInclude_ScriptMapper};
    RegisterGroup(classes);
}

void RegisterDynamicsClasses()
{
    // A single entry, so this group prints one line.
    static const ForceIncludeFunction classes[] = {ForceInclude_WorldParticleCollider};
    RegisterGroup(classes);
}

void RegisterRenderingClasses()
{
    // Twenty-eight entries, the largest group. It includes the ellipsoid and mesh emitters and the
    // particle renderer that RegisterParticleClasses lists as well.
    static const ForceIncludeFunction classes[] = {ForceInclude_Filter,          ForceInclude_CGProgram,
                                                    ForceInclude_Camera,          ForceInclude_PlayerSettings,
                                                    ForceInclude_QualitySettings, ForceInclude_RenderLayer,
                                                    ForceInclude_RenderManager,   ForceInclude_Scene,
                                                    ForceInclude_TextAsset,       ForceInclude_Shader,
                                                    ForceInclude_Material,        ForceInclude_MonoScript,
                                                    ForceInclude_Light,           ForceInclude_RenderSettings,
                                                    ForceInclude_LightmapSettings, ForceInclude_Skybox,
                                                    ForceInclude_Projector,       ForceInclude_LineRenderer,
                                                    ForceInclude_TrailRenderer,   ForceInclude_EllipsoidParticleEmitter,
                                                    ForceInclude_MeshParticleEmitter, ForceInclude_ParticleRenderer,
                                                    ForceInclude_Halo,            ForceInclude_HaloLayer,
                                                    ForceInclude_HaloManager,     ForceInclude_Flare,
                                                    ForceInclude_LensFlare,       ForceInclude_FlareLayer};
    RegisterGroup(classes);
}

void RegisterAuxClasses()
{
    // Four entries: build settings, editor extension and the two pipeline classes.
    static const ForceIncludeFunction classes[] = {ForceInclude_BuildSettings, ForceInclude_EditorExtension,
                                                    ForceInclude_Pipeline, ForceInclude_PipelineManager};
    RegisterGroup(classes);
}

void RegisterParticleClasses()
{
    // The particle emitter base and the animator appear only here. The other three entries repeat
    // ones in the rendering group, so running both groups prints their lines twice.
    static const ForceIncludeFunction classes[] = {ForceInclude_ParticleEmitter, ForceInclude_EllipsoidParticleEmitter,
                                                    ForceInclude_MeshParticleEmitter, ForceInclude_ParticleAnimator,
                                                    ForceInclude_ParticleRenderer};
    RegisterGroup(classes);
}

void RegisterGUIClasses()
{
    // Six entries: the font, the text mesh and the GUI element, layer, texture and text classes.
    static const ForceIncludeFunction classes[] = {ForceInclude_Font,       ForceInclude_TextMesh,
                                                    ForceInclude_GUIElement, ForceInclude_GUILayer,
                                                    ForceInclude_GUITexture, ForceInclude_GUIText};
    RegisterGroup(classes);
}
