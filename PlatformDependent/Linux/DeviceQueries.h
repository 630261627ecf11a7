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
} // namespace devicequeries
