#pragma once

#include "Runtime/Math/Color.h"

// The GUI's global drawing state that the managed GUI mirrors down: the tint of everything drawn, of
// style backgrounds and of style content, and whether controls react (drawing then uses the idle look).
void SetGUIColor(const ColorRGBAf& color);
void SetGUIBackgroundColor(const ColorRGBAf& color);
void SetGUIContentColor(const ColorRGBAf& color);
void SetGUIEnabled(bool enabled);
const ColorRGBAf& GetGUIColor();
const ColorRGBAf& GetGUIBackgroundColor();
const ColorRGBAf& GetGUIContentColor();
bool GetGUIEnabled();
