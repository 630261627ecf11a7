/*
 * Keeps the copy buffer as one string; the getter returns a copy.
 */
#include "Runtime/Utilities/CopyPasteBuffer.h"

namespace
{
std::string copyPasteBuffer;
}

std::string GetCopyBuffer()
{
    return copyPasteBuffer;
}

void SetCopyBuffer(const std::string& text)
{
    copyPasteBuffer = text;
}
