#include "Runtime/Filters/Mesh/MeshDevice.h"

// Until the graphics device exists there is no vertex buffer to make.
VBO* CreateMeshVBO()
{
    return nullptr;
}

void DeleteMeshVBO(VBO*)
{
}
