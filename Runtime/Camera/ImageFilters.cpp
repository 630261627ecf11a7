#include "Runtime/Camera/ImageFilters.h"

#include <algorithm>

namespace
{
bool gRenderTextureRequired = false;
} // namespace

void ImageFilters::AddImageFilter(ImageFilter* filter)
{
    const int index = filter->GetImageFilterSortIndex();
    const auto after = std::find_if(m_Filters.begin(), m_Filters.end(), [index](ImageFilter* existing) {
        return existing->GetImageFilterSortIndex() > index;
    });
    m_Filters.insert(after, filter);
}

void ImageFilters::RemoveImageFilter(ImageFilter* filter)
{
    const auto found = std::find(m_Filters.begin(), m_Filters.end(), filter);
    if (found != m_Filters.end())
        m_Filters.erase(found);
}

void ImageFilters::SetRender2TextureRequired(bool required)
{
    gRenderTextureRequired = required;
}

bool ImageFilters::GetRender2TextureRequired()
{
    return gRenderTextureRequired;
}
