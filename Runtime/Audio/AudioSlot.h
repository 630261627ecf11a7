#pragma once

struct AudioServices;

// The audio slot of the engine services: the player loop's audio updates and the audio bindings.
AudioServices& GetAudioSlotServices();
