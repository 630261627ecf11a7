#pragma once

#include <string>

// Keys, mouse buttons and joystick buttons share the key codes 0..529; 0 is no key.
const int kKeyCodeCount = 530;
const int kFirstMouseButtonKey = 323;

void SetupKeyNameMapping();
// The key's name, empty when the code has none.
std::string KeyToString(int key);
// The name's key code, 0 when the name is not a key.
int StringToKey(const std::string& name);
