#pragma once

// Each takes the address of every class's force-include function in its group, so the linker keeps
// the classes' registrations.
void RegisterAnimationClasses();
void RegisterAudioClasses();
void RegisterManagerClasses();
void RegisterDynamicsClasses();
void RegisterRenderingClasses();
void RegisterAuxClasses();
void RegisterParticleClasses();
void RegisterGUIClasses();
