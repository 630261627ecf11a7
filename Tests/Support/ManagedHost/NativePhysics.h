#pragma once

// Starts the physics classes' message handlers; call before the message tables are built.
void InitializePhysicsClasses();
// Puts a physics manager in its context slot, as the loaded global managers would.
void InstallPhysics();
void RegisterNativePhysics();
