// The internal calls of TavikEngine.Random: the scripts' one random generator, which this unit owns.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Math/Random.h"

#include <ctime>

namespace
{
// Seeded from the calendar time before main runs; scripts may reseed it.
Rand gScriptingRandom(static_cast<uint32_t>(std::time(nullptr)));
} // namespace

int32_t Random_Get_Custom_PropSeed()
{
    return static_cast<int32_t>(gScriptingRandom.GetSeed());
}

void Random_Set_Custom_PropSeed(int32_t value)
{
    gScriptingRandom.SetSeed(static_cast<uint32_t>(value));
}

float Random_CUSTOM_Range(float min, float max)
{
    return RangedRandom(gScriptingRandom, min, max);
}

int32_t Random_CUSTOM_RandomRangeInt(int32_t min, int32_t max)
{
    return RangedRandom(gScriptingRandom, min, max);
}

float Random_Get_Custom_PropValue()
{
    return gScriptingRandom.GetFloat();
}

Vector3f Random_Get_Custom_PropInsideUnitSphere()
{
    return RandomPointInsideUnitSphere(gScriptingRandom);
}

void Random_CUSTOM_GetRandomUnitCircle(Vector2f* output)
{
    *output = RandomPointInsideUnitCircle(gScriptingRandom);
}

Vector3f Random_Get_Custom_PropOnUnitSphere()
{
    return RandomUnitVector(gScriptingRandom);
}

Quaternionf Random_Get_Custom_PropRotation()
{
    return RandomQuaternion(gScriptingRandom);
}
