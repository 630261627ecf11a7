/*
 * Checks that every vectorised 4×4 inverse gives exactly the same verdict and the same output bits
 * as the portable inverse. VectorForms collects the dispatched entry point, plus the SSE2 and AVX
 * forms when the build and the CPU allow them. Element draws one of eight kinds of random
 * matrices. ExpectSameAsPortable compares each form against InvertMatrix4x4_FullPortable, once
 * with separate buffers and once in place. The single test walks 20000 matrices of every kind
 * through every form and stops at the first mismatch.
 */
#include "Runtime/Math/Matrix4x4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
using InverseForm = bool (*)(const float* in, float* out);

// Pairs an inverse routine with the label printed when it disagrees with the portable result.
struct NamedForm
{
    const char* name;
    InverseForm invert;
};

// The dispatched form is always tested; the SSE2 and AVX forms are added only where they exist and
// can run.
std::vector<NamedForm> VectorForms()
{
    std::vector<NamedForm> forms = {{"dispatched", &InvertMatrix4x4_Full}};
#if defined(__SSE2__)
    forms.push_back({"SSE2", &InvertMatrix4x4_FullSse2});
    // A runtime check, so a build that has SSE2 still skips the AVX form on a CPU without AVX.
    if (__builtin_cpu_supports("avx"))
        forms.push_back({"AVX", &InvertMatrix4x4_FullAvx});
#endif
    return forms;
}

// memcpy reads the float's exact bit pattern, so signed zeros and NaN payloads compare exactly.
uint32_t Bits(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof(bits));
    return bits;
}

float FromBits(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof(f));
    return f;
}

// Kinds of matrices that reach every branch of the pivoting: ties in magnitude, zeros and singular
// matrices, infinities, NaNs, denormals, and values whose products overflow or underflow.
enum class Kind
{
    // Each kind sets how Element fills one of the 16 entries.
    Uniform,
    SpecialValues,
    SmallIntegers,
    UniformWithSpecialValues,
    AnyBitPattern,
    DenormalsAndUnits,
    TinyAndHuge,
    MostlyDiagonal,
};
constexpr Kind kKinds[] = {
    Kind::Uniform,       Kind::SpecialValues,     Kind::SmallIntegers, Kind::UniformWithSpecialValues,
    Kind::AnyBitPattern, Kind::DenormalsAndUnits, Kind::TinyAndHuge,   Kind::MostlyDiagonal,
};

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kMax = std::numeric_limits<float>::max();
constexpr float kMin = std::numeric_limits<float>::min();
constexpr float kSpecialValues[] = {
    0.0F, -0.0F, 1.0F, -1.0F, 2.0F, -2.0F, 0.5F, -0.5F, 3.0F, 7.0F, kInf, -kInf, kNaN, -kNaN,
    1e-40F, -1e-40F, kMax, -kMax, kMin, 1e30F, 1e-30F, -1e-20F,
};

// Takes all its randomness from the one generator, so a fixed seed always reproduces the same
// matrices.
float Element(Kind kind, int index, std::mt19937& random)
{
    std::uniform_real_distribution<float> uniform(-10.0F, 10.0F);
    const auto special = [&] { return kSpecialValues[random() % std::size(kSpecialValues)]; };
    const auto smallInteger = [&](int spread) {
        // Gives integers centred on zero: with spread 5, random() % 5 is 0..4, and subtracting 2
        // gives -2..2.
        return static_cast<float>(static_cast<int>(random() % spread) - spread / 2);
    };
    switch (kind)
    {
    case Kind::Uniform: return uniform(random);
    case Kind::SpecialValues: return special();
    case Kind::SmallIntegers: return smallInteger(5);
    case Kind::UniformWithSpecialValues: return random() % 8 == 0 ? special() : uniform(random);
    case Kind::AnyBitPattern: return FromBits(static_cast<uint32_t>(random()));
    // smallInteger(3) is -1, 0 or 1; the 1e-39 factor sits below kMin, so half the nonzero entries
    // are denormal.
    case Kind::DenormalsAndUnits: return smallInteger(3) * (random() % 2 == 0 ? 1.0F : 1e-39F);
    case Kind::TinyAndHuge: return uniform(random) * (random() % 2 == 0 ? 1e-38F : 1e37F);
    // Indices 0, 5, 10 and 15 are the diagonal of a 4×4, so they are always filled; other entries
    // are nonzero one time in four.
    case Kind::MostlyDiagonal: return index % 5 == 0 || random() % 4 == 0 ? uniform(random) : 0.0F;
    }
    // Not reached while the switch covers every enumerator; it keeps every path returning a value.
    return 0.0F;
}

// Same verdict; on success the same bits in every element (NaNs may differ only in payload), on failure
// out untouched.
void ExpectSameAsPortable(const NamedForm& form, const float (&m)[16])
{
    // Both buffers start with the same distinct bit pattern in each element, so a failed inversion
    // must leave them bit-identical to that pattern.
    float expected[16], actual[16];
    for (int i = 0; i < 16; ++i)
        expected[i] = actual[i] = FromBits(0x7F8DEAD0U + static_cast<uint32_t>(i));
    const bool expectedResult = InvertMatrix4x4_FullPortable(m, expected);
    ASSERT_EQ(form.invert(m, actual), expectedResult) << form.name;
    for (int i = 0; i < 16; ++i)
    {
        // When the inversion succeeds, NaN outputs only need to be NaN on both sides; every other
        // element must match bit for bit.
        if (expectedResult && std::isnan(expected[i]))
            ASSERT_TRUE(std::isnan(actual[i])) << form.name << " element " << i;
        else
            ASSERT_EQ(Bits(actual[i]), Bits(expected[i])) << form.name << " element " << i;
    }

    // In place.
    float inPlace[16];
    std::memcpy(inPlace, m, sizeof(inPlace));
    // The same array is both input and output, so a form that overwrites its input before it has
    // read it all gives different bits.
    ASSERT_EQ(form.invert(inPlace, inPlace), expectedResult) << form.name;
    for (int i = 0; i < 16; ++i)
    {
        // On failure the in-place buffer must still hold the original matrix.
        const float wanted = expectedResult ? expected[i] : m[i];
        if (expectedResult && std::isnan(wanted))
            ASSERT_TRUE(std::isnan(inPlace[i])) << form.name << " in place, element " << i;
        else
            ASSERT_EQ(Bits(inPlace[i]), Bits(wanted)) << form.name << " in place, element " << i;
    }
}
} // namespace

TEST(Matrix4x4InverseForms, VectorFormsGiveThePortableResultBitForBit)
{
    const std::vector<NamedForm> forms = VectorForms();
    // A fixed seed makes any failing kind and matrix index reproducible.
    std::mt19937 random(15);
    for (const Kind kind : kKinds)
    {
        for (int n = 0; n < 20000; ++n)
        {
            float m[16];
            for (int i = 0; i < 16; ++i)
                m[i] = Element(kind, i, random);
            for (const NamedForm& form : forms)
            {
                ExpectSameAsPortable(form, m);
                // An ASSERT inside the helper only returns from the helper, so the test checks for
                // a fatal failure itself, reports where it happened, and stops.
                if (testing::Test::HasFatalFailure())
                {
                    ADD_FAILURE() << "kind " << static_cast<int>(kind) << ", matrix " << n;
                    return;
                }
            }
        }
    }
}
