#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/Filters/Mesh/MeshTestSupport.h"
#include "Tests/Support/CaptureOutput.h"

#include <random>

namespace
{
// A stored mesh with two submeshes (a list and a strip), every channel and collision triangles.
std::vector<uint8_t> StoredSample()
{
    MeshHolder mesh = MakeMesh();
    const Vector3f positions[] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0),
                                  Vector3f(2, 0, 0)};
    mesh->SetVertices(positions, 5);
    const Vector2f uv[5] = {};
    mesh->SetUV(uv, 5);
    mesh->SetUV1(uv, 5);
    const ColorRGBAf colors[5] = {};
    mesh->SetColors(colors, 5);
    mesh->RecalculateNormals();
    BoneInfluence weights[5];
    mesh->SetBoneWeights(weights, 5);
    mesh->SetSubMeshCount(2);
    const uint16_t list[] = {0, 2, 1, 1, 2, 3};
    mesh->SetTriangles(list, 6, 0, false);
    const uint16_t strip[] = {1, 3, 4, 2};
    mesh->SetTriangles(strip, 4, 1, true);
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*mesh, bytes);
    return bytes;
}

// Damaged stored meshes are read, mended and then used by every reader without leaving their arrays.
TEST(MeshFuzz, DamagedStoredMeshesAreMendedBeforeUse)
{
    const std::vector<uint8_t> sample = StoredSample();
    std::mt19937 random(20261213);
    int mended = 0;
    for (int round = 0; round < 1500; ++round)
    {
        std::vector<uint8_t> bytes = sample;
        const int flips = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < flips; ++i)
        {
            const size_t at = random() % bytes.size();
            // Mostly small numbers, sometimes any byte: counts and indices near their limits.
            bytes[at] = random() % 3 == 0 ? static_cast<uint8_t>(random()) : static_cast<uint8_t>(random() % 8);
        }
        MeshHolder mesh = MakeMesh();
        const std::string output = CaptureStdout([&] {
            ReadObjectFromVector(*mesh, bytes);
            mesh->AwakeFromLoad(kDidLoadFromDisk);
            TemporaryIndexContainer triangles;
            mesh->GetTriangles(triangles);
            for (uint32_t index : triangles)
                ASSERT_LT(index, static_cast<uint32_t>(mesh->GetVertexCount()));
            for (int i = 0; i < mesh->GetSubMeshCount(); ++i)
                mesh->GetStrips(triangles, static_cast<unsigned>(i));
            mesh->RecalculateNormals();
            mesh->GetSkinInfluence(2);
            mesh->Optimize();
            CookedMeshData stream;
            CreateTriangleMeshStream(mesh.get(), false, Matrix4x4f(), kNoScaleTransform, stream);
            unsigned long missing = 0;
            mesh->GetSharedVBO(31, missing);
        });
        if (output.find("Mesh '") != std::string::npos)
            ++mended;
    }
    // The damage reaches the parts the mends look after.
    EXPECT_GT(mended, 100);
}
} // namespace
