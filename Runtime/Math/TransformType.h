#pragma once

// Classification bits of a transform's scale, used to skip scale work in matrix code.
enum TransformType
{
    kNoScaleTransform = 0,
    kUniformScaleTransform = 2,
    kNonUniformScaleTransform = 4,
    kNegativeScaleTransform = 8,
};
