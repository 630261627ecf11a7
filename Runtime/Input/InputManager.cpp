/*
 * Keeps per-frame key state in three bitsets and turns it, together with mouse, window and
 * joystick values, into named virtual axes and buttons. The host reports key transitions through
 * SetKeyState. ProcessInput then updates every InputAxis from that state, scripts query the axes
 * by name, and InputEndFrame clears the per-frame down and up sets and the deltas. Several axes
 * may share a name, as the keyboard and joystick defaults do, and the name queries combine all of
 * them. The player loop reaches the manager through a service slot that does nothing while no
 * manager is loaded.
 */
#include "Runtime/Input/InputManager.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/EngineServices.h"

#include <algorithm>
#include <cmath>

// Instantiates the transfer redirect template for this manager in this translation unit.
template class TransferRedirects<InputManager, GlobalGameManager>;

namespace
{
// Frame time used by key axes. It is 0 when there is no time manager, so key-driven values then
// change only by snapping, while the raw value still follows the keys.
float FrameDeltaTime()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetDeltaTime() : 0.0f;
}

bool IsHeldOrDown(const InputManager& input, int key)
{
    return input.GetKey(key);
}
} // namespace

// Checks all four bindings against a key set. Codes outside 1..kKeyCodeCount-1 are skipped, so 0
// acts as an unbound slot.
bool InputAxis::UsesKey(const dynamic_bitset& keys) const
{
    for (const int key : {m_PositiveButton, m_NegativeButton, m_AltPositiveButton, m_AltNegativeButton})
        if (key > 0 && key < kKeyCodeCount && keys.test(static_cast<size_t>(key)))
            return true;
    return false;
}

// Moves m_Value towards +1 or -1 at m_Sensitivity per second while one direction is held, and back
// towards 0 at m_Gravity per second when neither is. m_RawValue is set to exactly -1, 0 or 1.
// Example: sensitivity 3 and dt 0.1 add 0.3 per frame, so from 0 the value reaches 1 on the fourth
// frame and then stays clamped.
void InputAxis::UpdateKeyAxis(const InputManager& input, float dt)
{
    const bool positive = IsHeldOrDown(input, m_PositiveButton) || IsHeldOrDown(input, m_AltPositiveButton);
    const bool negative = IsHeldOrDown(input, m_NegativeButton) || IsHeldOrDown(input, m_AltNegativeButton);
    // When both directions are held, raw reads 0 and the smoothed value is left where it was.
    m_RawValue = 0.0f;
    if (positive && negative)
        return;
    if (positive)
    {
        // With snap, pressing against the current sign jumps to 0 first. Without snap, gravity is
        // added to the sensitivity step while the value is still on the other side, so reversing
        // is faster.
        if (m_Snap && m_Value < 0.0f)
            m_Value = 0.0f;
        else
        {
            m_Value += m_Sensitivity * dt;
            if (m_Value < 0.0f)
                m_Value += m_Gravity * dt;
        }
        m_Value = std::min(m_Value, 1.0f);
        m_RawValue = 1.0f;
    }
    else if (negative)
    {
        if (m_Snap && m_Value > 0.0f)
            m_Value = 0.0f;
        else
        {
            m_Value -= m_Sensitivity * dt;
            if (m_Value > 0.0f)
                m_Value -= m_Gravity * dt;
        }
        m_Value = std::max(m_Value, -1.0f);
        m_RawValue = -1.0f;
    }
    else if (m_Gravity != 0.0f)
    {
        if (m_Value > 0.0f)
            m_Value = std::max(m_Value - m_Gravity * dt, 0.0f);
        else if (m_Value < 0.0f)
            m_Value = std::min(m_Value + m_Gravity * dt, 0.0f);
    }
}

// Invert is applied as a negation around the update. The stored value is flipped back first, so
// key smoothing runs on the uninverted value, and then value and raw are flipped again for
// readers.
void InputAxis::Update(const InputManager& input)
{
    if (m_Invert)
        m_Value = -m_Value;
    switch (m_Type)
    {
    case kKeyOrButton:
        UpdateKeyAxis(input, FrameDeltaTime());
        break;
    case kMouseMovement:
    {
        // Axis 0 and axis 1 read mouse x and y; any other axis index reads the scroll entry.
        const float v = m_Axis == 0 ? input.m_MouseDelta[0] : m_Axis == 1 ? input.m_MouseDelta[1] : input.m_MouseDelta[2];
        m_RawValue = v;
        m_Value = v * m_Sensitivity;
        break;
    }
    case kJoystickAxis:
    {
        const float position = input.GetJoystickPosition(m_JoyNum, m_Axis);
        m_RawValue = position;
        // After sensitivity, values beyond ±1 are clamped and values inside ±m_Dead read 0. The
        // rest is rescaled so the dead-zone edge maps to 0 and 1 maps to 1. Example: dead 0.19 and
        // v 0.5 give (0.5-0.19)/0.81, about 0.38.
        const float v = position * m_Sensitivity;
        if (v > 1.0f)
            m_Value = 1.0f;
        else if (v < -1.0f)
            m_Value = -1.0f;
        else if (v > -m_Dead && v < m_Dead)
            m_Value = 0.0f;
        else if (v > 0.0f)
            m_Value = (v - m_Dead) / (1.0f - m_Dead);
        else
            m_Value = -(-v - m_Dead) / (1.0f - m_Dead);
        break;
    }
    case kWindowMovement:
    {
        // Axis 0 reads horizontal window movement; any other index reads the vertical entry.
        const float v = m_Axis == 0 ? input.m_WindowMovement[0] : input.m_WindowMovement[1];
        m_RawValue = v;
        m_Value = v * m_Sensitivity;
        break;
    }
    default:
        break;
    }
    if (m_Invert)
    {
        m_Value = -m_Value;
        m_RawValue = -m_RawValue;
    }
}

// Smooth key axis moving 3 units per second in and out, with snap, so full deflection takes about
// a third of a second. m_Dead, m_Axis and m_Invert are left untouched.
void InputAxis::MakeAnalogKey(int positive, int negative, int altPositive, int altNegative)
{
    m_PositiveButton = positive;
    m_NegativeButton = negative;
    m_AltPositiveButton = altPositive;
    m_AltNegativeButton = altNegative;
    m_Type = kKeyOrButton;
    m_Sensitivity = 3.0f;
    m_Gravity = 3.0f;
    m_Snap = true;
}

// On/off button. Sensitivity and gravity of 1000 saturate the value within one frame of at least a
// millisecond, and the negative bindings are cleared to 0 (unbound).
void InputAxis::MakeButton(int key, int altKey)
{
    m_PositiveButton = key;
    m_AltPositiveButton = altKey;
    m_NegativeButton = 0;
    m_AltNegativeButton = 0;
    m_Type = kKeyOrButton;
    m_Sensitivity = 1000.0f;
    m_Gravity = 1000.0f;
    m_Snap = false;
}

// Mouse axis scaled by 0.1. Gravity, snap and invert keep their previous values.
void InputAxis::MakeMouse(int axis)
{
    m_Type = kMouseMovement;
    m_Dead = 0.0f;
    m_Axis = axis;
    m_Sensitivity = 0.1f;
}

void InputAxis::MakeWindowMovement(int axis)
{
    m_Type = kWindowMovement;
    m_Dead = 0.0f;
    m_Axis = axis;
    m_Sensitivity = 0.1f;
}

// Joystick axis with a 0.19 dead zone, no gravity and no invert. m_JoyNum is not changed here.
void InputAxis::MakeJoystick(int axis)
{
    m_Type = kJoystickAxis;
    m_Sensitivity = 1.0f;
    m_Dead = 0.19f;
    m_Gravity = 0.0f;
    m_Axis = axis;
    m_Snap = false;
    m_Invert = false;
}

// Sizes each key bitset to kKeyCodeCount and fills the joystick table with kJoystickCount by
// kJoystickAxisCount zeros before the default axes are built.
InputManager::InputManager(ObjectCreationMode mode)
    : TransferRedirects(mode), m_CurrentKeyState(kKeyCodeCount), m_ThisFrameKeyDown(kKeyCodeCount),
      m_ThisFrameKeyUp(kKeyCodeCount),
      m_JoystickPos(kJoystickCount, std::vector<float>(kJoystickAxisCount, 0.0f))
{
    // Builds the key name tables read by the StringToKey lookups in MakeDefault. Repeated calls
    // return at once.
    SetupKeyNameMapping();
    MakeDefault();
}

InputManager::~InputManager() = default;

int InputManager::GetClassID() const
{
    return GetClassIDStatic();
}

// The consistency check clears all axis values and key state rather than validating them.
void InputManager::CheckConsistency()
{
    ResetInputAxes();
}

void InputManager::Reset()
{
    Super::Reset();
    // The axes are cleared first because MakeDefault appends and would otherwise duplicate every
    // default axis.
    m_Axes.clear();
    MakeDefault();
}

// Appends the defaults in this order: two keyboard axes, four buttons, five mouse and window axes,
// two joystick axes and four joystick buttons. Horizontal, Vertical, Fire1, Fire2, Fire3 and Jump
// each appear twice, once for keyboard or mouse and once for the joystick, and the name queries
// merge each pair.
void InputManager::MakeDefault()
{
    struct KeyAxis
    {
        const char* name;
        const char* positive;
        const char* negative;
        const char* altPositive;
        const char* altNegative;
    };
    struct ButtonAxis
    {
        const char* name;
        const char* key;
        const char* altKey;
    };
    struct DeviceAxis
    {
        const char* name;
        int type;
        int axis;
        bool invert;
    };
    const KeyAxis keyAxes[] = {{"Horizontal", "right", "left", "d", "a"}, {"Vertical", "up", "down", "w", "s"}};
    const ButtonAxis buttons[] = {{"Fire1", "left ctrl", "mouse 0"}, {"Fire2", "left alt", "mouse 1"},
                                  {"Fire3", "left cmd", "mouse 2"},  {"Jump", "space", ""}};
    // The joystick Vertical entry is inverted, so its reading is negated after the dead zone.
    const DeviceAxis devices[] = {
        {"Mouse X", InputAxis::kMouseMovement, 0, false},       {"Mouse Y", InputAxis::kMouseMovement, 1, false},
        {"Mouse ScrollWheel", InputAxis::kMouseMovement, 2, false}, {"Window Shake X", InputAxis::kWindowMovement, 0, false},
        {"Window Shake Y", InputAxis::kWindowMovement, 1, false}, {"Horizontal", InputAxis::kJoystickAxis, 0, false},
        {"Vertical", InputAxis::kJoystickAxis, 1, true},
    };
    const ButtonAxis joystickButtons[] = {{"Fire1", "joystick button 0", ""}, {"Fire2", "joystick button 1", ""},
                                          {"Fire3", "joystick button 2", ""}, {"Jump", "joystick button 3", ""}};

    for (const KeyAxis& entry : keyAxes)
    {
        InputAxis& axis = m_Axes.emplace_back(entry.name);
        axis.MakeAnalogKey(StringToKey(entry.positive), StringToKey(entry.negative), StringToKey(entry.altPositive),
                           StringToKey(entry.altNegative));
    }
    for (const ButtonAxis& entry : buttons)
        m_Axes.emplace_back(entry.name).MakeButton(StringToKey(entry.key), StringToKey(entry.altKey));
    for (const DeviceAxis& entry : devices)
    {
        InputAxis& axis = m_Axes.emplace_back(entry.name);
        if (entry.type == InputAxis::kMouseMovement)
            axis.MakeMouse(entry.axis);
        else if (entry.type == InputAxis::kWindowMovement)
            axis.MakeWindowMovement(entry.axis);
        else
            axis.MakeJoystick(entry.axis);
        // Invert is applied after the Make call because MakeJoystick resets invert to false.
        axis.SetInvert(entry.invert);
    }
    // Buttons 0 to 3 of joystick 0, key codes 330 to 333, with no alternate key.
    for (const ButtonAxis& entry : joystickButtons)
        m_Axes.emplace_back(entry.name).MakeButton(StringToKey(entry.key), 0);
}

// Updates each axis from the current key and device state. This must run before InputEndFrame
// clears the frame's down set and deltas, or the frame's presses and mouse motion never reach the
// axes.
void InputManager::ProcessInput()
{
    for (InputAxis& axis : m_Axes)
        axis.Update(*this);
}

// Clears only what lasts one frame: down and up transitions, mouse and window deltas, and typed
// text. Held keys and the mouse position are kept.
void InputManager::InputEndFrame()
{
    m_ThisFrameKeyDown.reset_all();
    m_ThisFrameKeyUp.reset_all();
    std::fill(std::begin(m_MouseDelta), std::end(m_MouseDelta), 0.0f);
    std::fill(std::begin(m_WindowMovement), std::end(m_WindowMovement), 0.0f);
    m_InputString.clear();
}

// Clears everything, including held keys and joystick positions. A key still physically down then
// reads as up until SetKeyState reports it down again.
void InputManager::ResetInputAxes()
{
    for (InputAxis& axis : m_Axes)
        axis.ResetValue();
    m_CurrentKeyState.reset_all();
    m_ThisFrameKeyDown.reset_all();
    m_ThisFrameKeyUp.reset_all();
    for (std::vector<float>& joystick : m_JoystickPos)
        std::fill(joystick.begin(), joystick.end(), 0.0f);
    std::fill(std::begin(m_MouseDelta), std::end(m_MouseDelta), 0.0f);
    std::fill(std::begin(m_WindowMovement), std::end(m_WindowMovement), 0.0f);
}

// Out-of-range codes are ignored. A down report marks a transition only when the key was not
// already held, and an up report only when it was, so repeated reports add nothing. A press and
// release in one frame leave both bits set.
void InputManager::SetKeyState(int key, bool down)
{
    if (key < 0 || key >= kKeyCodeCount)
        return;
    const size_t index = static_cast<size_t>(key);
    const bool held = m_CurrentKeyState.test(index);
    if (down && !held)
        m_ThisFrameKeyDown.set_(index, true);
    if (!down && held)
        m_ThisFrameKeyUp.set_(index, true);
    m_CurrentKeyState.set_(index, down);
}

// Returns true while the key is held or when it was pressed this frame, so a key pressed and
// released before ProcessInput still counts for that frame.
bool InputManager::GetKey(int key) const
{
    if (key < 0 || key >= kKeyCodeCount)
        return false;
    const size_t index = static_cast<size_t>(key);
    return m_CurrentKeyState.test(index) || m_ThisFrameKeyDown.test(index);
}

bool InputManager::GetKeyDown(int key) const
{
    return key >= 0 && key < kKeyCodeCount && m_ThisFrameKeyDown.test(static_cast<size_t>(key));
}

bool InputManager::GetKeyUp(int key) const
{
    return key >= 0 && key < kKeyCodeCount && m_ThisFrameKeyUp.test(static_cast<size_t>(key));
}

// The unsigned casts turn negative indices into large ones, so a single comparison per index
// rejects both ends. Out-of-range reads return 0.
float InputManager::GetJoystickPosition(int joystick, int axis) const
{
    if (static_cast<unsigned>(joystick) >= m_JoystickPos.size() ||
        static_cast<unsigned>(axis) >= m_JoystickPos[static_cast<size_t>(joystick)].size())
        return 0.0f;
    return m_JoystickPos[static_cast<size_t>(joystick)][static_cast<size_t>(axis)];
}

// Returns the value with the largest magnitude among all axes of this name, keeping the earlier
// axis on a tie, and 0 when no axis matches. Example: keyboard Horizontal at 0.3 and joystick
// Horizontal at -0.6 give -0.6.
float InputManager::GetAxis(const std::string& name) const
{
    float result = 0.0f;
    for (const InputAxis& axis : m_Axes)
        if (axis.GetName() == name && std::fabs(axis.GetValue()) > std::fabs(result))
            result = axis.GetValue();
    return result;
}

float InputManager::GetAxisRaw(const std::string& name) const
{
    float result = 0.0f;
    for (const InputAxis& axis : m_Axes)
        if (axis.GetName() == name && std::fabs(axis.GetValueRaw()) > std::fabs(result))
            result = axis.GetValueRaw();
    return result;
}

// Returns true when any axis of this name has a binding that is held or went down this frame,
// whatever the axis type.
bool InputManager::GetButton(const std::string& name) const
{
    for (const InputAxis& axis : m_Axes)
        if (axis.GetName() == name && (axis.UsesKey(m_CurrentKeyState) || axis.UsesKey(m_ThisFrameKeyDown)))
            return true;
    return false;
}

// Unlike GetButton, only key-or-button axes count here.
bool InputManager::GetButtonDown(const std::string& name) const
{
    for (const InputAxis& axis : m_Axes)
        if (axis.GetName() == name && axis.GetType() == InputAxis::kKeyOrButton && axis.UsesKey(m_ThisFrameKeyDown))
            return true;
    return false;
}

bool InputManager::GetButtonUp(const std::string& name) const
{
    for (const InputAxis& axis : m_Axes)
        if (axis.GetName() == name && axis.GetType() == InputAxis::kKeyOrButton && axis.UsesKey(m_ThisFrameKeyUp))
            return true;
    return false;
}

void InputManager::RegisterClass()
{
    RegisterClassWithBase<InputManager>("InputManager", false);
}

Object* InputManager::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<InputManager>(mode);
}

InputManager* GetInputManagerPtr()
{
    return static_cast<InputManager*>(GetManagerPtrFromContext(ManagerContext::kInputManager));
}

// Callers must use this only once the manager exists, because the pointer is dereferenced without
// a check.
InputManager& GetInputManager()
{
    return *GetInputManagerPtr();
}

void ForceInclude_InputManager()
{
}

namespace
{
// The player loop's input-manager slot: the loaded manager, or nothing before the managers load.
struct InputManagerSlot final : InputManagerServices
{
    void ProcessInput() override
    {
        if (InputManager* input = GetInputManagerPtr())
            input->ProcessInput();
    }
    void InputEndFrame() override
    {
        if (InputManager* input = GetInputManagerPtr())
            input->InputEndFrame();
    }
    void SetKeyState(int key, bool down) override
    {
        if (InputManager* input = GetInputManagerPtr())
            input->SetKeyState(key, down);
    }
    // Mouse coordinates read 0 while no manager is loaded.
    float GetMouseX() override
    {
        const InputManager* input = GetInputManagerPtr();
        return input != nullptr ? input->m_MousePosition[0] : 0.0f;
    }
    float GetMouseY() override
    {
        const InputManager* input = GetInputManagerPtr();
        return input != nullptr ? input->m_MousePosition[1] : 0.0f;
    }
};
InputManagerSlot gInputManagerSlot;

// Registers InputManager::RegisterClass as the class's initialize callback and leaves the other
// two callbacks null.
void InitializeInputManagerModule()
{
    RegisterInitializeClassCallback(InputManager::GetClassIDStatic(), &InputManager::RegisterClass, nullptr, nullptr);
}

// Registers InitializeInputManagerModule with the module initializer during static initialization.
const ModuleInitializerRegistration gInputManagerModule("InputManager", &InitializeInputManagerModule);
} // namespace

// Returns the single file-local slot. It can be used before the manager loads, because each of its
// calls checks for the manager.
InputManagerServices& GetInputManagerServices()
{
    return gInputManagerSlot;
}
