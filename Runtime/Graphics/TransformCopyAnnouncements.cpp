#include "Runtime/Graphics/TransformCopyAnnouncements.h"

namespace
{
// The transforms of every copy being awoken now (a script's awake may copy again inside a copy's).
std::unordered_set<int32_t> gBeingAwoken;
} // namespace

CopiesBeingAwoken::CopiesBeingAwoken(const std::unordered_set<int32_t>& transformIDs)
{
    for (const int32_t id : transformIDs)
        if (gBeingAwoken.insert(id).second)
            m_TransformIDs.insert(id);
}

CopiesBeingAwoken::~CopiesBeingAwoken()
{
    for (const int32_t id : m_TransformIDs)
        gBeingAwoken.erase(id);
}

bool IsCopyBeingAwoken(int32_t transformID)
{
    return !gBeingAwoken.empty() && gBeingAwoken.contains(transformID);
}
