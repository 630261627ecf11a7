#pragma once

struct RenderingServices;

// The rendering pipeline's service slot: what start-up, level loading and the player loop call of it.
RenderingServices& GetRenderingServices();
