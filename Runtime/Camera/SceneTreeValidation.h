#pragma once

#include "Runtime/Camera/KDTree.h"

#include <cstdint>
#include <string>
#include <vector>

// Checks a stored KD-tree before placement and culling trust it: a root present, every child -1
// or in range, every node reached exactly once from the root. Returns an empty text when sound,
// else what is wrong.
std::string CheckKDTree(const std::vector<KDTreeNode>& tree);

// Checks the visibility tree against its data and the KD-tree it lists: children -1 or in range,
// every cell reached exactly once (an empty tree is sound), each cell's range inside
// visibleData, and every listed entry a KD-tree index.
std::string CheckVisibilityTree(const std::vector<KDTreeVisibilityNode>& visibilityTree,
                                const std::vector<int32_t>& visibleData, size_t kdTreeSize);
