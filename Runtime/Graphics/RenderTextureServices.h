#pragma once

struct RenderTextureServices;

// The render textures' service slot: the player loop collects the temporary buffers each frame and
// level loading releases every render texture.
RenderTextureServices& GetRenderTextureServices();
