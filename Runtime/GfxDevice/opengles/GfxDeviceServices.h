#pragma once

struct GraphicsServices;

// The device's service slot: what start-up and the player loop call of the graphics device.
GraphicsServices& GetGfxDeviceServices();
