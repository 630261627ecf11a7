// The internal calls of the managed GUI that the GUI manager answers.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/GUI/GUIManager.h"

int32_t GUI_Get_Custom_PropDepth()
{
    return GUIManager::GetCurrentDepth();
}

void GUI_Set_Custom_PropDepth(int32_t value)
{
    GUIManager::SetCurrentDepth(value);
}
