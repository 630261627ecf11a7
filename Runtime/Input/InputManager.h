/*
 * Declares the virtual axis type, the input manager that owns a vector of axes, and the
 * serialization of an axis. An InputAxis holds its bindings as key codes in memory but writes them
 * as key names, so the key name functions are included after both classes for the inline Transfer.
 * The manager's Transfer serializes only the axis list; key state, deltas and joystick positions
 * exist only at runtime.
 */
#pragma once

#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Utilities/dynamic_bitset.h"

#include <cstdint>
#include <string>
#include <vector>

class InputManager;

// A named virtual axis or button fed by keys, the mouse, a joystick or window movement.
class InputAxis
{
public:
    // Stored in m_Type and serialized as its integer, so the numbers must stay fixed for saved
    // axes to keep their type.
    enum Type
    {
        kKeyOrButton = 0,
        kMouseMovement = 1,
        kJoystickAxis = 2,
        kWindowMovement = 3,
    };

    InputAxis() = default;
    explicit InputAxis(const std::string& name) : m_Name(name) {}
    virtual ~InputAxis() = default;
    InputAxis(const InputAxis&) = default;
    InputAxis& operator=(const InputAxis&) = default;

    // Moves the value towards what the manager's keys or devices report; once per frame.
    virtual void Update(const InputManager& input);

    void MakeAnalogKey(int positive, int negative, int altPositive, int altNegative);
    void MakeButton(int key, int altKey);
    void MakeMouse(int axis);
    void MakeWindowMovement(int axis);
    void MakeJoystick(int axis);

    const std::string& GetName() const { return m_Name; }
    float GetValue() const { return m_Value; }
    // Key axes report their unsmoothed -1, 0 or 1. Every other type reports m_Value, which already
    // includes sensitivity and invert.
    float GetValueRaw() const { return m_Type == kKeyOrButton ? m_RawValue : m_Value; }
    int GetType() const { return m_Type; }
    bool UsesKey(const dynamic_bitset& keys) const;
    // Zeroes the smoothed and raw values only; bindings and settings stay.
    void ResetValue() { m_Value = m_RawValue = 0.0f; }
    void SetInvert(bool invert) { m_Invert = invert; }

    static const char* GetTypeString() { return "InputAxis"; }

    // Keys are stored by name; an unknown name reads as no key.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    void UpdateKeyAxis(const InputManager& input, float deltaTime);

    std::string m_Name;
    // Display names. They are serialized but not read by the input code here.
    std::string m_DescriptiveName;
    std::string m_DescriptiveNegativeName;
    // Key codes, with 0 meaning unbound.
    int32_t m_PositiveButton = 0;
    int32_t m_NegativeButton = 0;
    int32_t m_AltPositiveButton = 0;
    int32_t m_AltNegativeButton = 0;
    // Joystick index passed to GetJoystickPosition; out-of-range indices read 0.
    int32_t m_JoyNum = 0;
    int32_t m_Type = kKeyOrButton;
    // Smoothed output, kept within -1..1 for key axes and stored negated when m_Invert is set.
    float m_Value = 0.0f;
    float m_RawValue = 0.0f;
    // Device axis index: mouse 0, 1 or scroll, window 0 or 1, or a joystick axis.
    int32_t m_Axis = 0;
    // For key axes, the rate in units per second back towards 0.
    float m_Gravity = 0.0f;
    // Joystick dead zone; readings with a smaller magnitude report 0.
    float m_Dead = 0.001f;
    // For key axes, the rate in units per second towards ±1; for device axes, a multiplier on the
    // reading.
    float m_Sensitivity = 0.1f;
    // When set, pressing against the current sign first jumps the value to 0.
    bool m_Snap = false;
    bool m_Invert = false;
};

// Turns key and mouse state into named axes and buttons.
class InputManager : public TransferRedirects<InputManager, GlobalGameManager>
{
public:
    using Super = GlobalGameManager;

    // Dimensions of the joystick table and the index range GetJoystickPosition accepts.
    static const int kJoystickCount = 10;
    static const int kJoystickAxisCount = 20;

    explicit InputManager(ObjectCreationMode mode);
    ~InputManager() override;

    int GetClassID() const override;
    void CheckConsistency() override;
    void Reset() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Axes, "m_Axes", 2048);
    }

    void MakeDefault();
    void ProcessInput();
    void InputEndFrame();
    void ResetInputAxes();

    void SetKeyState(int key, bool down);
    bool GetKey(int key) const;
    bool GetKeyDown(int key) const;
    bool GetKeyUp(int key) const;
    // Mouse button n is key code 323 + n, so button 0 is 323, matching the mouse names in the key
    // table.
    bool GetMouseButton(int button) const { return GetKey(kFirstMouseButton + button); }
    float GetJoystickPosition(int joystick, int axis) const;
    float GetAxis(const std::string& name) const;
    float GetAxisRaw(const std::string& name) const;
    bool GetButton(const std::string& name) const;
    bool GetButtonDown(const std::string& name) const;
    bool GetButtonUp(const std::string& name) const;

    const std::vector<InputAxis>& GetAxes() const { return m_Axes; }
    std::vector<InputAxis>& GetAxesForEditing() { return m_Axes; }

    // Per-frame mouse motion as x, y and scroll. The touch emulation fills it and InputEndFrame
    // zeroes it.
    float m_MouseDelta[3] = {0, 0, 0};
    // Mouse y is measured from the bottom, since CaptureEventMousePosition flips it against the
    // screen height.
    float m_MousePosition[2] = {0, 0};
    float m_WindowMovement[2] = {0, 0};
    std::string m_InputString;
    bool m_ShouldQuit = false;

    static int GetClassIDStatic() { return 13; }
    static const char* GetTypeString() { return "InputManager"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    // Must equal kFirstMouseButtonKey so that mouse button numbers line up with the key name
    // table.
    static const int kFirstMouseButton = 323;

    std::vector<InputAxis> m_Axes;
    dynamic_bitset m_CurrentKeyState;
    // Keys that went down, or up, since the last InputEndFrame.
    dynamic_bitset m_ThisFrameKeyDown;
    dynamic_bitset m_ThisFrameKeyUp;
    // Indexed [joystick][axis].
    std::vector<std::vector<float>> m_JoystickPos;
};

// The manager of context slot 1, null before the global managers are loaded.
InputManager* GetInputManagerPtr();
InputManager& GetInputManager();

void ForceInclude_InputManager();

#include "Runtime/Input/KeyNames.h"

// Converts the codes to names, transfers all fields, and when reading turns the loaded names back
// into codes.
template <class TransferFunction>
void InputAxis::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    // The names are built before the transfer so that writing saves them; when reading, they are
    // overwritten by the stored names.
    std::string negativeButton = KeyToString(m_NegativeButton);
    std::string positiveButton = KeyToString(m_PositiveButton);
    std::string altNegativeButton = KeyToString(m_AltNegativeButton);
    std::string altPositiveButton = KeyToString(m_AltPositiveButton);

    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_DescriptiveName, "descriptiveName");
    transfer.Transfer(m_DescriptiveNegativeName, "descriptiveNegativeName");
    transfer.Transfer(negativeButton, "negativeButton", 2048);
    transfer.Transfer(positiveButton, "positiveButton", 2048);
    transfer.Transfer(altNegativeButton, "altNegativeButton");
    transfer.Transfer(altPositiveButton, "altPositiveButton");
    transfer.Transfer(m_Gravity, "gravity");
    transfer.Transfer(m_Dead, "dead");
    transfer.Transfer(m_Sensitivity, "sensitivity", 2048);
    transfer.Transfer(m_Snap, "snap");
    transfer.Transfer(m_Invert, "invert");
    transfer.Align();
    transfer.Transfer(m_Type, "type", 2048);
    transfer.Transfer(m_Axis, "axis");
    transfer.Transfer(m_JoyNum, "joyNum");

    // Codes are written back only when reading, so writing leaves the in-memory bindings
    // untouched.
    if (TransferFunction::IsReading())
    {
        m_NegativeButton = StringToKey(negativeButton);
        m_PositiveButton = StringToKey(positiveButton);
        m_AltNegativeButton = StringToKey(altNegativeButton);
        m_AltPositiveButton = StringToKey(altPositiveButton);
    }
}

struct InputManagerServices;
// The input manager's service slot: axes, key state and the mouse.
InputManagerServices& GetInputManagerServices();
