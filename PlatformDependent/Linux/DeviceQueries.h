#pragma once

#include <string>

// What the host tells about itself in place of a handheld device. Empty strings when it cannot tell.
namespace devicequeries
{
std::string GetUniqueIdentifier();
std::string GetName();
std::string GetModel();
std::string GetSystemName();
std::string GetSystemVersion();

// Device orientation in the touch layer's numbering: 0 unknown, 1 portrait, 2 portrait upside down,
// 3 landscape left, 4 landscape right.
int GetOrientation();

// The idle timer is the host's screen saver.
bool IsIdleTimerDisabled();
void SetIdleTimerDisabled(bool disabled);

// Whether the window passes on more than one finger at a time (on until changed); the shell's
// event handling asks it for every new touch.
bool IsMultipleTouchEnabled();
void SetMultipleTouchEnabled(bool enabled);
} // namespace devicequeries
