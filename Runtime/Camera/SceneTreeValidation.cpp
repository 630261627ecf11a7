/*
 * Checks the flattened KD-tree and visibility tree arrays, returning an empty string when they are
 * sound and a readable description of the first problem otherwise. Both checks share one link
 * walker. CheckVisibilityTree runs the walker first, so its range loops only see trees whose links
 * already hold.
 */
#include "Runtime/Camera/SceneTreeValidation.h"

namespace
{
// Walks the child links from node 0 with an explicit stack; every link must be -1 or in range and
// no node may be reached twice (which also rules out cycles). Unreached nodes are refused too.
template <class Node>
std::string CheckTreeLinks(const std::vector<Node>& tree, const char* what)
{
    const size_t count = tree.size();
    std::vector<bool> reached(count, false);
    // Callers pass a non-empty tree, since index 0 is marked without a size check.
    std::vector<size_t> pending{0};
    reached[0] = true;
    size_t reachedCount = 1;
    while (!pending.empty())
    {
        const size_t index = pending.back();
        pending.pop_back();
        for (const int32_t child : tree[index].m_Children)
        {
            // -1 marks an absent child and is the only negative value accepted.
            if (child == -1)
                continue;
            if (child < 0 || static_cast<size_t>(child) >= count)
                return std::string(what) + " node " + std::to_string(index) + " has the child " +
                       std::to_string(child) + " outside the tree of " + std::to_string(count) + " nodes";
            // Nodes are marked when pushed rather than when popped, so a node listed twice, by one
            // parent or by two, fails at its second sighting; for example, a child that points
            // back at 0 fails here.
            if (reached[static_cast<size_t>(child)])
                return std::string(what) + " node " + std::to_string(child) + " is reached more than once";
            reached[static_cast<size_t>(child)] = true;
            ++reachedCount;
            pending.push_back(static_cast<size_t>(child));
        }
    }
    // Nodes with no path from 0, such as a detached pair pointing at each other, leave
    // reachedCount short of count.
    if (reachedCount != count)
        return std::string(what) + " has " + std::to_string(count - reachedCount) + " nodes not reached from the root";
    return {};
}
} // namespace

std::string CheckKDTree(const std::vector<KDTreeNode>& tree)
{
    if (tree.empty())
        return "the KD-tree has no root";
    return CheckTreeLinks(tree, "KD-tree");
}

std::string CheckVisibilityTree(const std::vector<KDTreeVisibilityNode>& visibilityTree,
                                const std::vector<int32_t>& visibleData, size_t kdTreeSize)
{
    // A tree with no visibility cells passes, whatever visibleData and kdTreeSize hold.
    if (visibilityTree.empty())
        return {};
    if (std::string links = CheckTreeLinks(visibilityTree, "visibility tree"); !links.empty())
        return links;
    for (size_t cell = 0; cell < visibilityTree.size(); ++cell)
    {
        const KDTreeVisibilityNode& node = visibilityTree[cell];
        const int64_t begin = node.m_VisibleDataIndex;
        // The range is computed in 64 bits so that index plus size cannot wrap; for example, index
        // 10 with size 5 needs visibleData to hold at least 15 entries.
        const int64_t end = begin + node.m_VisibleDataSize;
        if (begin < 0 || node.m_VisibleDataSize < 0 || end > static_cast<int64_t>(visibleData.size()))
            return "visibility cell " + std::to_string(cell) + " lists entries " + std::to_string(begin) + " to " +
                   std::to_string(end) + " of " + std::to_string(visibleData.size());
    }
    for (size_t entry = 0; entry < visibleData.size(); ++entry)
    {
        const int32_t node = visibleData[entry];
        if (node < 0 || static_cast<size_t>(node) >= kdTreeSize)
            return "visible data entry " + std::to_string(entry) + " names the KD-tree node " + std::to_string(node) +
                   " outside the tree of " + std::to_string(kdTreeSize) + " nodes";
    }
    return {};
}
