#pragma once

struct TextureServices;

// The textures' service slot: what the player loop, level loading and the quality settings call.
TextureServices& GetTextureServicesSlot();
