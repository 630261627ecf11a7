/*
 * Connects Bullet to the kit's triangle surfaces and cooked meshes. OnSurfaceContactAdded has the
 * form of Bullet's contact-added callback. It acts on contacts where one side is a single
 * triangle: it smooths internal edges for surfaces that ask for it and renames the contact to the
 * compound child. UpdateSurfaceCallbacks sets the collision flag that requests the callback only
 * on actors holding a triangle surface. MeshReference keeps a shape's cooked mesh alive through
 * the count stored in the mesh itself, and MakeMeshCollisionShape builds each shape's own Bullet
 * shape over that shared data.
 */
#include "Runtime/Dynamics/World/KitInternal.h"
#include "Runtime/Dynamics/World/KitMeshes.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <string>

namespace kit
{
namespace
{
// A triangle of a surface reaches Bullet's contact callback as a wrapper whose parent is the
// surface, itself a compound's child (index = child) or an object's own shape.
bool AdjustTriangleContact(btManifoldPoint& point, const btCollisionObjectWrapper& triangle,
                           const btCollisionObjectWrapper& other, int part, int index, bool triangleIsB)
{
    // The triangle's parent wrapper is the mesh surface; without one there is no kit shape to look
    // up.
    const btCollisionObjectWrapper* surface = triangle.m_parent;
    if (surface == nullptr)
        return false;
    const auto* shape = static_cast<const Shape*>(surface->getCollisionShape()->getUserPointer());
    // The collision shape's user pointer names the kit Shape; contacts with any other kind of
    // shape pass unchanged.
    if (shape == nullptr || shape->desc.type != kShapeTriangleMesh)
        return false;
    // Edge data is looked up through the object's own shape: a stand-in object holds the surface.
    if ((shape->desc.meshFlags & kMeshSmoothSphereCollisions) != 0 && triangleIsB)
    {
        // btAdjustInternalEdgeContacts reads the mesh through the wrapper's collision object, so
        // this local object carries the surface shape and its transform for the length of the
        // call.
        btCollisionObject holder;
        holder.setCollisionShape(const_cast<btCollisionShape*>(surface->getCollisionShape()));
        holder.setWorldTransform(surface->getWorldTransform());
        const btCollisionObjectWrapper wrapper(nullptr, triangle.getCollisionShape(), &holder,
                                               triangle.getWorldTransform(), part, index);
        btAdjustInternalEdgeContacts(point, &wrapper, &other, part, index);
    }
    // The contact names the compound child, as for every other shape, not the triangle.
    if (surface->m_parent != nullptr)
        (triangleIsB ? point.m_index1 : point.m_index0) = surface->m_index;
    return true;
}

} // namespace

bool OnSurfaceContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* wrapper0, int part0, int index0,
                    const btCollisionObjectWrapper* wrapper1, int part1, int index1)
{
    // Either side, or both, may be a triangle, and each is adjusted with its own part and index.
    if (wrapper1->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
        AdjustTriangleContact(point, *wrapper1, *wrapper0, part1, index1, true);
    if (wrapper0->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
        AdjustTriangleContact(point, *wrapper0, *wrapper1, part0, index0, false);
    return false;
}

MeshReference::~MeshReference()
{
    // Each held mesh loses one reference, and the last holder deletes it.
    if (convex != nullptr && --convex->references == 0)
        delete convex;
    if (triangle != nullptr && --triangle->references == 0)
        delete triangle;
}

void MeshReference::Hold(const ShapeDesc& desc)
{
    // Only the pointer that matches the shape's type is kept, so a description carrying both holds
    // one. Each kept mesh gains a reference that the destructor gives back.
    convex = desc.type == kShapeConvex ? desc.convexMesh : nullptr;
    triangle = desc.type == kShapeTriangleMesh ? desc.triangleMesh : nullptr;
    if (convex != nullptr)
        ++convex->references;
    if (triangle != nullptr)
        ++triangle->references;
}

std::unique_ptr<btCollisionShape> MakeMeshCollisionShape(const ShapeDesc& desc)
{
    // Each shape has a collision shape of its own, which names the shape; the cooked data is shared.
    if (desc.type == kShapeConvex)
    {
        const NxConvexMesh& mesh = *desc.convexMesh;
        // Bullet's hull copies the shrunk collision points, and the margin then rounds the hull
        // back out by the amount they were moved in.
        auto hull = std::make_unique<btConvexHullShape>(&mesh.collisionPoints[0].x(),
                                                        static_cast<int>(mesh.collisionPoints.size()),
                                                        static_cast<int>(sizeof(btVector3)));
        hull->setMargin(mesh.margin);
        return hull;
    }
    // Any type other than convex is taken as a triangle mesh. The scaled wrapper at unit scale
    // gives the shape a collision shape of its own around the shared BVH.
    return std::make_unique<btScaledBvhTriangleMeshShape>(desc.triangleMesh->shape.get(), btVector3(1, 1, 1));
}

float ConvexVolume(const Shape& shape)
{
    // A shape without a convex mesh has volume 0.
    return shape.desc.convexMesh != nullptr ? shape.desc.convexMesh->volume : 0.0f;
}

bool HoldsTriangleSurface(const Actor& actor)
{
    for (const Shape* shape : actor.shapes)
        if (shape->desc.type == kShapeTriangleMesh)
            return true;
    return false;
}

void UpdateSurfaceCallbacks(Actor& actor)
{
    const int flags = actor.object->getCollisionFlags();
    // The custom material callback flag is on only while the actor holds a triangle surface, so
    // contact-added callbacks are requested only for such actors. Call this again whenever the
    // actor's shapes change.
    actor.object->setCollisionFlags(HoldsTriangleSurface(actor)
                                        ? flags | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK
                                        : flags & ~btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
}

void ReportTriangleSurfaceOnBody(const Sdk& sdk, const char* call, std::source_location where)
{
    const std::string message = std::string(call) + ": a triangle surface only goes on a static actor or a kinematic body";
    // Reports at the caller's source location rather than this function's.
    ReportError(sdk, kErrorInvalidOperation, message.c_str(), where.file_name(), static_cast<int>(where.line()));
}
} // namespace kit
