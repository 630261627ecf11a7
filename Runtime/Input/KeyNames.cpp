/*
 * Builds a code-to-name table once from named keys, character keys and numbered ranges, then
 * derives the name-to-code table by inverting it. Both lookups build the tables on demand, so they
 * work without an explicit setup call.
 */
#include "Runtime/Input/KeyNames.h"

#include <map>

namespace
{
// Filled once by SetupKeyNameMapping, and gNameToKey is rebuilt from it.
std::map<int, std::string> gKeyToName;
std::map<std::string, int> gNameToKey;

struct NamedKey
{
    int code;
    const char* name;
};

const NamedKey kNamedKeys[] = {
    {8, "backspace"},    {9, "tab"},          {12, "clear"},       {13, "return"},      {19, "pause"},
    {27, "escape"},      {32, "space"},       {127, "delete"},     {266, "[.]"},        {267, "[/]"},
    {268, "[*]"},        {269, "[-]"},        {270, "[+]"},        {271, "enter"},      {272, "equals"},
    {273, "up"},         {274, "down"},       {275, "right"},      {276, "left"},       {277, "insert"},
    {278, "home"},       {279, "end"},        {280, "page up"},    {281, "page down"},  {300, "numlock"},
    {301, "caps lock"},  {302, "scroll lock"}, {303, "right shift"}, {304, "left shift"}, {305, "right ctrl"},
    {306, "left ctrl"},  {307, "right alt"},  {308, "left alt"},   {309, "right cmd"},  {310, "left cmd"},
    {311, "left super"}, {312, "right super"}, {313, "alt gr"},    {314, "compose"},    {315, "help"},
    {316, "print screen"}, {317, "sys req"},  {318, "break"},      {319, "menu"},       {320, "power"},
    {321, "euro"},       {322, "undo"},
};

// Codes named by their own character.
const char kCharacterKeys[] = "!\"#$&'()*+,-./0123456789:;<=>?@[\\]^_`abcdefghijklmnopqrstuvwxyz";
} // namespace

void SetupKeyNameMapping()
{
    // The tables are built only once; later calls return at once.
    static bool done = false;
    if (done)
        return;
    done = true;

    for (const NamedKey& key : kNamedKeys)
        gKeyToName[key.code] = key.name;
    // Each character names the key whose code is its own byte value, so 'a' is 97.
    for (const char* c = kCharacterKeys; *c != '\0'; ++c)
        gKeyToName[static_cast<unsigned char>(*c)] = std::string(1, *c);
    // Numbered ranges: world 0..95 at 160..255, keypad [0]..[9] at 256..265, f1..f15 at 282..296,
    // and mouse 0..6 at 323..329.
    for (int n = 0; n <= 95; ++n)
        gKeyToName[160 + n] = "world " + std::to_string(n);
    for (int n = 0; n <= 9; ++n)
        gKeyToName[256 + n] = "[" + std::to_string(n) + "]";
    for (int n = 1; n <= 15; ++n)
        gKeyToName[281 + n] = "f" + std::to_string(n);
    for (int n = 0; n <= 6; ++n)
        gKeyToName[kFirstMouseButtonKey + n] = "mouse " + std::to_string(n);
    // Joystick buttons fill codes 330..529 as 330 + 20 * joystick + button, and joystick 0 is
    // named without its number. So 333 is joystick button 3 and 350 is joystick 1 button 0.
    for (int joystick = 0; joystick < 10; ++joystick)
        for (int button = 0; button < 20; ++button)
            gKeyToName[330 + 20 * joystick + button] =
                joystick == 0 ? "joystick button " + std::to_string(button)
                              : "joystick " + std::to_string(joystick) + " button " + std::to_string(button);

    gNameToKey.clear();
    // Runs in ascending code order, so if two codes shared a name the higher code would win.
    for (const auto& [code, name] : gKeyToName)
        gNameToKey[name] = code;
}

std::string KeyToString(int key)
{
    SetupKeyNameMapping();
    const auto found = gKeyToName.find(key);
    return found != gKeyToName.end() ? found->second : std::string();
}

int StringToKey(const std::string& name)
{
    SetupKeyNameMapping();
    const auto found = gNameToKey.find(name);
    return found != gNameToKey.end() ? found->second : 0;
}
