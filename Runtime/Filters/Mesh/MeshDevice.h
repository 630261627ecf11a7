#pragma once

class VBO;

// The mesh's own vertex buffer from the graphics device.
VBO* CreateMeshVBO();
void DeleteMeshVBO(VBO* vbo);
