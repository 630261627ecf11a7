#pragma once

#include <cstdint>
#include <unordered_set>

// While the copies of a hierarchy are activated and awoken, every copied transform announces its change
// (kTransformChanged with every bit) on its activation and on its awake. The copies below it announce
// their own, so these two go to the copy's own game object only: copying a deep chain then costs one
// step per link instead of a walk of the rest of the chain from every link. Any other change made
// meanwhile (a script moving a copy in its awake) reaches every descendant as usual.
class CopiesBeingAwoken
{
public:
    explicit CopiesBeingAwoken(const std::unordered_set<int32_t>& transformIDs);
    ~CopiesBeingAwoken();
    CopiesBeingAwoken(const CopiesBeingAwoken&) = delete;
    CopiesBeingAwoken& operator=(const CopiesBeingAwoken&) = delete;

private:
    std::unordered_set<int32_t> m_TransformIDs;
};

// Whether the transform is a copy whose activation and awake announce to its own game object only.
bool IsCopyBeingAwoken(int32_t transformID);
