#pragma once

struct TextureServices;

// The textures' service slot: the quality settings' global limits reach every texture through it.
TextureServices& GetTextureServices();
