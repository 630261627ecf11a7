/*
 * Holds the GUI drawing state in one file-local struct behind plain setters and getters, with
 * opaque white tints and enabled as defaults. The getters return references into that struct, so a
 * later setter changes what an earlier reference reads.
 */
#include "Runtime/GUI/GUIDrawState.h"

namespace
{
struct GUIDrawState
{
    ColorRGBAf color{1.0F, 1.0F, 1.0F, 1.0F};
    ColorRGBAf backgroundColor{1.0F, 1.0F, 1.0F, 1.0F};
    ColorRGBAf contentColor{1.0F, 1.0F, 1.0F, 1.0F};
    bool enabled = true;
};

GUIDrawState gState;
} // namespace

void SetGUIColor(const ColorRGBAf& color)
{
    gState.color = color;
}

void SetGUIBackgroundColor(const ColorRGBAf& color)
{
    gState.backgroundColor = color;
}

void SetGUIContentColor(const ColorRGBAf& color)
{
    gState.contentColor = color;
}

void SetGUIEnabled(bool enabled)
{
    gState.enabled = enabled;
}

const ColorRGBAf& GetGUIColor()
{
    return gState.color;
}

const ColorRGBAf& GetGUIBackgroundColor()
{
    return gState.backgroundColor;
}

const ColorRGBAf& GetGUIContentColor()
{
    return gState.contentColor;
}

bool GetGUIEnabled()
{
    return gState.enabled;
}
