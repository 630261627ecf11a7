/*
 * Benchmarks the engine's quaternion, matrix-product, matrix-inverse and box-transform code with
 * Google Benchmark. When glm headers are found, the same operations run in glm for comparison. All
 * benchmarks read one lazily built set of 64 rotations, transform matrices and boxes, and the glm
 * set is copied from it, so both libraries work on the same numbers. Each loop cycles its index
 * modulo kInputCount and pairs entry i with i+1 when two operands are needed. Each loop passes its
 * results to DoNotOptimize so the measured work is not removed.
 */
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/TransformType.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>

#if __has_include(<glm/glm.hpp>)
// Defined only when glm headers are present; it guards every glm benchmark below.
#define TAVIK_BENCH_WITH_GLM 1
#include <glm/glm.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/quaternion.hpp>
#endif

namespace
{
// Length of every input array; each loop's index wraps at this count.
constexpr int kInputCount = 64;

struct Inputs
{
    std::array<Quaternionf, kInputCount> rotations;
    std::array<Matrix4x4f, kInputCount> matrices;
    std::array<AABB, kInputCount> boxes;

    Inputs()
    {
        for (int i = 0; i < kInputCount; ++i)
        {
            const float f = static_cast<float>(i);
            // Values change with i so successive iterations see different data. For i = 0 the
            // quaternion (0, 1, 0.3, 0.5) is normalized, the translation is zero and the scale is
            // (1, 2, 0.5).
            rotations[i] = Normalize(Quaternionf(0.1F * f, 1.0F - 0.01F * f, 0.3F, 0.5F + 0.02F * f));
            matrices[i].SetTRS(Vector3f(f, -f, 2 * f), rotations[i], Vector3f(1 + 0.1F * f, 2, 0.5F));
            boxes[i] = AABB(Vector3f(f, 1, -f), Vector3f(1, 2 + 0.1F * f, 3));
        }
    }
};

const Inputs& GetInputs()
{
    // A function-local static, built on the first call. That call happens before the timed loop
    // starts, so building the inputs is not measured.
    static const Inputs inputs;
    return inputs;
}

void QuaternionProduct(benchmark::State& state)
{
    const Inputs& in = GetInputs();
    Quaternionf result;
    int i = 0;
    for (auto _ : state)
    {
        // The wrap pairs the last entry with the first: i = 63 uses rotations 63 and 0.
        result = in.rotations[i] * in.rotations[(i + 1) % kInputCount];
        benchmark::DoNotOptimize(result);
        i = (i + 1) % kInputCount;
    }
}
BENCHMARK(QuaternionProduct);

void MatrixProduct(benchmark::State& state)
{
    const Inputs& in = GetInputs();
    Matrix4x4f result;
    int i = 0;
    for (auto _ : state)
    {
        MultiplyMatrices4x4(in.matrices[i], in.matrices[(i + 1) % kInputCount], result);
        benchmark::DoNotOptimize(result);
        i = (i + 1) % kInputCount;
    }
}
BENCHMARK(MatrixProduct);

void MatrixInverseFull(benchmark::State& state)
{
    const Inputs& in = GetInputs();
    Matrix4x4f result;
    int i = 0;
    for (auto _ : state)
    {
        // Both the returned value and the written matrix go to DoNotOptimize, so neither result
        // can be skipped.
        benchmark::DoNotOptimize(InvertMatrix4x4_Full(in.matrices[i].m_Data, result.m_Data));
        benchmark::DoNotOptimize(result);
        i = (i + 1) % kInputCount;
    }
}
BENCHMARK(MatrixInverseFull);

#if defined(__SSE2__)
// The baseline form, for processors without AVX (MatrixInverseFull takes the AVX form where it can).
void MatrixInverseFullSse2(benchmark::State& state)
{
    const Inputs& in = GetInputs();
    Matrix4x4f result;
    int i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(InvertMatrix4x4_FullSse2(in.matrices[i].m_Data, result.m_Data));
        benchmark::DoNotOptimize(result);
        i = (i + 1) % kInputCount;
    }
}
BENCHMARK(MatrixInverseFullSse2);
#endif

void MatrixInverseGeneral3D(benchmark::State& state)
{
    const Inputs& in = GetInputs();
    Matrix4x4f result;
    int i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(InvertMatrix4x4_General3D(in.matrices[i].m_Data, result.m_Data));
        benchmark::DoNotOptimize(result);
        i = (i + 1) % kInputCount;
    }
}
BENCHMARK(MatrixInverseGeneral3D);

void AABBTransformRigid(benchmark::State& state)
{
    const Inputs& in = GetInputs();
    AABB result;
    int i = 0;
    for (auto _ : state)
    {
        // The transform-type flag tells TransformAABB what kind of matrix to assume. The scaled
        // variant below uses the same matrices, so the two benchmarks differ only in the path this
        // flag selects.
        TransformAABB(in.boxes[i], in.matrices[i], kNoScaleTransform, result);
        benchmark::DoNotOptimize(result);
        i = (i + 1) % kInputCount;
    }
}
BENCHMARK(AABBTransformRigid);

void AABBTransformScaled(benchmark::State& state)
{
    const Inputs& in = GetInputs();
    AABB result;
    int i = 0;
    for (auto _ : state)
    {
        TransformAABB(in.boxes[i], in.matrices[i], kNonUniformScaleTransform, result);
        benchmark::DoNotOptimize(result);
        i = (i + 1) % kInputCount;
    }
}
BENCHMARK(AABBTransformScaled);

#ifdef TAVIK_BENCH_WITH_GLM
// The same inputs in glm's types (both libraries store matrices column-major).
struct GlmInputs
{
    std::array<glm::quat, kInputCount> rotations;
    std::array<glm::mat4, kInputCount> matrices;
    std::array<glm::vec3, kInputCount> centers;
    std::array<glm::vec3, kInputCount> extents;

    GlmInputs()
    {
        const Inputs& in = GetInputs();
        for (int i = 0; i < kInputCount; ++i)
        {
            const Quaternionf& q = in.rotations[i];
            // glm::quat's four-float constructor takes w first.
            rotations[i] = glm::quat(q.w, q.x, q.y, q.z);
            // Copies the 16 floats directly into glm's matrix storage.
            std::memcpy(&matrices[i][0][0], in.matrices[i].m_Data, sizeof(float) * 16);
            centers[i] = glm::vec3(in.boxes[i].m_Center.x, in.boxes[i].m_Center.y, in.boxes[i].m_Center.z);
            extents[i] = glm::vec3(in.boxes[i].m_Extent.x, in.boxes[i].m_Extent.y, in.boxes[i].m_Extent.z);
        }
    }
};

const GlmInputs& GetGlmInputs()
{
    static const GlmInputs inputs;
    return inputs;
}

void GlmQuaternionProduct(benchmark::State& state)
{
    const GlmInputs& in = GetGlmInputs();
    glm::quat result;
    int i = 0;
    for (auto _ : state)
    {
        result = in.rotations[i] * in.rotations[(i + 1) % kInputCount];
        benchmark::DoNotOptimize(result);
        i = (i + 1) % kInputCount;
    }
}
BENCHMARK(GlmQuaternionProduct);

void GlmMatrixProduct(benchmark::State& state)
{
    const GlmInputs& in = GetGlmInputs();
    glm::mat4 result;
    int i = 0;
    for (auto _ : state)
    {
        result = in.matrices[i] * in.matrices[(i + 1) % kInputCount];
        benchmark::DoNotOptimize(result);
        i = (i + 1) % kInputCount;
    }
}
BENCHMARK(GlmMatrixProduct);

void GlmMatrixInverse(benchmark::State& state)
{
    const GlmInputs& in = GetGlmInputs();
    glm::mat4 result;
    int i = 0;
    for (auto _ : state)
    {
        // General 4x4 inverse, the counterpart to MatrixInverseFull.
        result = glm::inverse(in.matrices[i]);
        benchmark::DoNotOptimize(result);
        i = (i + 1) % kInputCount;
    }
}
BENCHMARK(GlmMatrixInverse);

void GlmMatrixAffineInverse(benchmark::State& state)
{
    const GlmInputs& in = GetGlmInputs();
    glm::mat4 result;
    int i = 0;
    for (auto _ : state)
    {
        // affineInverse assumes the bottom row is (0,0,0,1); it pairs with the engine's General3D
        // inverse.
        result = glm::affineInverse(in.matrices[i]);
        benchmark::DoNotOptimize(result);
        i = (i + 1) % kInputCount;
    }
}
BENCHMARK(GlmMatrixAffineInverse);

// The rigid box transform written with glm: centre as a point, extents through the absolute 3x3 part.
void GlmAABBTransformRigid(benchmark::State& state)
{
    const GlmInputs& in = GetGlmInputs();
    glm::vec3 center, extent;
    int i = 0;
    for (auto _ : state)
    {
        const glm::mat4& m = in.matrices[i];
        center = glm::vec3(m * glm::vec4(in.centers[i], 1.0F));
        // Takes the absolute value of the xyz part of each of the first three columns.
        const glm::mat3 absolute(glm::abs(glm::vec3(m[0])), glm::abs(glm::vec3(m[1])), glm::abs(glm::vec3(m[2])));
        // Each extent axis becomes the sum of the absolute matrix entries times the original
        // extents.
        extent = absolute * in.extents[i];
        benchmark::DoNotOptimize(center);
        benchmark::DoNotOptimize(extent);
        i = (i + 1) % kInputCount;
    }
}
BENCHMARK(GlmAABBTransformRigid);
#endif
} // namespace
