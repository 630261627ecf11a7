/*
 * Turns SDL key codes into the engine's key codes and passes key presses and releases from the
 * window's events to the input manager. Codes 1 to 127 go through unchanged, the rest are looked
 * up in a fixed table, and a key the table lacks is dropped.
 */
#include "Classes/WindowKeys.h"

#include "Runtime/Misc/EngineServices.h"

namespace
{
// One row of the table: an SDL key and the engine code it becomes.
struct KeyPair
{
    SDL_Keycode window;
    int engine;
};

// Keys whose window code is not their engine code.
const KeyPair kKeys[] = {
    {SDLK_PAUSE, 19},         {SDLK_CLEAR, 12},         {SDLK_KP_0, 256},          {SDLK_KP_1, 257},
    {SDLK_KP_2, 258},         {SDLK_KP_3, 259},         {SDLK_KP_4, 260},          {SDLK_KP_5, 261},
    {SDLK_KP_6, 262},         {SDLK_KP_7, 263},         {SDLK_KP_8, 264},          {SDLK_KP_9, 265},
    {SDLK_KP_PERIOD, 266},    {SDLK_KP_DIVIDE, 267},    {SDLK_KP_MULTIPLY, 268},   {SDLK_KP_MINUS, 269},
    {SDLK_KP_PLUS, 270},      {SDLK_KP_ENTER, 271},     {SDLK_KP_EQUALS, 272},     {SDLK_UP, 273},
    {SDLK_DOWN, 274},         {SDLK_RIGHT, 275},        {SDLK_LEFT, 276},          {SDLK_INSERT, 277},
    {SDLK_HOME, 278},         {SDLK_END, 279},          {SDLK_PAGEUP, 280},        {SDLK_PAGEDOWN, 281},
    {SDLK_F1, 282},           {SDLK_F2, 283},           {SDLK_F3, 284},            {SDLK_F4, 285},
    {SDLK_F5, 286},           {SDLK_F6, 287},           {SDLK_F7, 288},            {SDLK_F8, 289},
    {SDLK_F9, 290},           {SDLK_F10, 291},          {SDLK_F11, 292},           {SDLK_F12, 293},
    {SDLK_F13, 294},          {SDLK_F14, 295},          {SDLK_F15, 296},           {SDLK_NUMLOCKCLEAR, 300},
    {SDLK_CAPSLOCK, 301},     {SDLK_SCROLLLOCK, 302},   {SDLK_RSHIFT, 303},        {SDLK_LSHIFT, 304},
    {SDLK_RCTRL, 305},        {SDLK_LCTRL, 306},        {SDLK_RALT, 307},          {SDLK_LALT, 308},
    {SDLK_RGUI, 309},         {SDLK_LGUI, 310},         {SDLK_MODE, 313},          {SDLK_HELP, 315},
    {SDLK_PRINTSCREEN, 316},  {SDLK_SYSREQ, 317},       {SDLK_MENU, 319},          {SDLK_POWER, 320},
    {SDLK_UNDO, 322},
};
} // namespace

int EngineKeyCode(SDL_Keycode key)
{
    // Backspace, tab, return, escape, space, the printable characters and delete share their codes.
    if (key > 0 && key < 128)
        return key;
    // A linear search in which the first matching row decides.
    for (const KeyPair& pair : kKeys)
        if (pair.window == key)
            return pair.engine;
    // -1 means the key has no engine code, so HandleKeyEvent sends nothing for it.
    return -1;
}

bool HandleKeyEvent(const SDL_Event& event)
{
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP)
        return false;
    const int code = EngineKeyCode(event.key.keysym.sym);
    // An auto-repeated press has repeat set; skipping it keeps one down state per hold. Unmapped
    // keys (-1) are not passed on.
    if (code >= 0 && event.key.repeat == 0)
        GetEngineServices().inputManager->SetKeyState(code, event.type == SDL_KEYDOWN);
    // True for every key-down or key-up, mapped or not, so the caller counts the event as handled.
    return true;
}
