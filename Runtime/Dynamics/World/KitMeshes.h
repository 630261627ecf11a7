#pragma once

// The kit's cooked meshes behind the opaque mesh types. Only the kit's sources include this
// header: it brings in Bullet.
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

class NxConvexMesh
{
public:
    int references = 1;
    std::vector<btVector3> points;
    // The hull moved in by the margin that Bullet rounds it with.
    std::vector<btVector3> collisionPoints;
    float margin = 0.0f;
    // The hull's volume, from which a body takes its mass.
    float volume = 0.0f;
};

class NxTriangleMesh
{
public:
    int references = 1;
    std::vector<btScalar> points;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
    // Edge data that keeps spheres from catching on inner edges.
    std::unique_ptr<btTriangleInfoMap> edges;
};
