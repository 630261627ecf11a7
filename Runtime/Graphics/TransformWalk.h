#pragma once

#include "Runtime/Graphics/Transform.h"

#include <cstddef>
#include <vector>

// Visits root and every transform below it depth first, each before its children and each subtree
// before its next sibling, as a recursive walk would, but without recursion: the frames live on a
// per-thread stack of each caller's own that its nested walks share above their own base, so a deep
// chain cannot exhaust the stack and a warm walk allocates nothing. visit(transform) returns whether to go below that transform.
// Each step reads the child count again: a visit may change the hierarchy.
template <class Visit>
void VisitTransformsDepthFirst(Transform& root, Visit visit)
{
    if (!visit(root) || root.GetChildrenCount() == 0)
        return;
    struct Frame
    {
        Transform* node;
        int next;
    };
    thread_local std::vector<Frame> stack;
    struct Restore
    {
        size_t base;
        ~Restore() { stack.resize(base); }
    } restore{stack.size()};
    stack.push_back({&root, 0});
    while (stack.size() > restore.base)
    {
        Transform* node = stack.back().node;
        const int index = stack.back().next++;
        if (index >= node->GetChildrenCount())
        {
            stack.pop_back();
            continue;
        }
        Transform* child = node->GetChild(index);
        if (child != nullptr && visit(*child))
            stack.push_back({child, 0});
    }
}
