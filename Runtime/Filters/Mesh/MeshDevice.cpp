#include "Runtime/Filters/Mesh/MeshDevice.h"

#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/VBO.h"

VBO* CreateMeshVBO()
{
    // Without a device (the packing tool, tests without graphics) a mesh has no buffer to fill.
    GfxDevice* device = GetGfxDevice();
    return device != nullptr ? device->CreateVBO() : nullptr;
}

void DeleteMeshVBO(VBO* vbo)
{
    if (vbo == nullptr)
        return;
    if (GfxDevice* device = GetGfxDevice())
        device->DeleteVBO(vbo);
    else
        delete vbo;
}
