#pragma once

#include "Runtime/Animation/AnimationBinder.h"

#include <cstdint>
#include <vector>

class AnimationState;

using AnimationStates = std::vector<AnimationState*>;

// The states' order for blending: higher layer first, then the greater name within a layer.
bool GreaterLayer(const AnimationState* a, const AnimationState* b);
void SortAnimationStates(AnimationStates& states);

// In use and blend mode 0.
bool TakesPartInBlending(const AnimationState& state);

// Each state's share of one target: layers from the highest take what their weights sum to (at most
// all), lower ones share the rest; the shares are then normalised to sum to 1 (all 0 when nothing is
// left). The first form considers the blending states that have a curve for the index, the second
// exactly the states of the mask.
void CalculateWeights(const AnimationStates& states, int curveIndex, std::vector<float>& weights);
void CalculateWeightsMasked(const AnimationStates& states, uint32_t stateMask, std::vector<float>& weights);

// Binds every curve of every state's clip below root and gives each state its curve array, one
// entry per bound curve (null where it has no curve or its mixing transforms refuse the target).
void RebindStates(AnimationStates& states, Transform& root, BoundCurves& boundCurves, BoundMaterials& boundMaterials,
                  TransformRoots& transformRoots, int& transformChangeMask);

// For at most 31 states: the cached set of blending states and each bound curve's contributors;
// unchanged sets leave the masks alone.
void RebuildBoundStateMask(const AnimationStates& states, BoundCurves& boundCurves, uint32_t& activeMask);

// The weighted blends written to every bound target. The optimized form (at most 31 states) writes
// every curve with contributors; the generic form leaves out weights of 0.0001 or less.
void BlendOptimized(const AnimationStates& states, BoundCurves& boundCurves, BoundMaterials& boundMaterials,
                    uint32_t& activeMask);
void BlendGeneric(const AnimationStates& states, BoundCurves& boundCurves, BoundMaterials& boundMaterials);
// Additive states add their change from their curves' first keys to transform targets.
void BlendAdditive(const AnimationStates& states, BoundCurves& boundCurves);
