using System;
using System.Runtime.InteropServices;

namespace TavikEngine
{
    public enum iPhoneTouchPhase
    {
        Began = 0,
        Moved = 1,
        Stationary = 2,
        Ended = 3,
        Canceled = 4,
    }

    // The platform's device orientation, passed through unchanged.
    public enum iPhoneOrientation
    {
        Unknown = 0,
        Portrait = 1,
        PortraitUpsideDown = 2,
        LandscapeLeft = 3,
        LandscapeRight = 4,
        FaceUp = 5,
        FaceDown = 6,
    }

    // A finger on the screen in the current frame; the same 32 bytes as the engine's touch record.
    [StructLayout(LayoutKind.Sequential)]
    public struct iPhoneTouch
    {
        private int m_FingerId;
        private Vector2 m_Position;
        private Vector2 m_PositionDelta;
        private float m_TimeDelta;
        private int m_TapCount;
        private iPhoneTouchPhase m_Phase;

        public int fingerId { get { return m_FingerId; } }
        public Vector2 position { get { return m_Position; } }
        public Vector2 deltaPosition { get { return m_PositionDelta; } }
        public float deltaTime { get { return m_TimeDelta; } }
        public int tapCount { get { return m_TapCount; } }
        public iPhoneTouchPhase phase { get { return m_Phase; } }
    }

    // One accelerometer sample and the seconds since the one before it.
    [StructLayout(LayoutKind.Sequential)]
    public struct iPhoneAccelerationEvent
    {
        private Vector3 m_Acceleration;
        private float m_TimeDelta;

        public Vector3 acceleration { get { return m_Acceleration; } }
        public float deltaTime { get { return m_TimeDelta; } }
    }

    // The touches and the accelerometer of the device.
    public sealed partial class iPhoneInput
    {
        public iPhoneInput()
        {
        }

        // A new array of the current touches.
        public static iPhoneTouch[] touches
        {
            get
            {
                int count = touchCount;
                iPhoneTouch[] result = new iPhoneTouch[count];
                for (int i = 0; i < count; ++i)
                    result[i] = GetTouch(i);
                return result;
            }
        }

        public static iPhoneTouch GetTouch(int index)
        {
            return INTERNAL_CALL_GetTouch(index);
        }

        // A new array of the accelerometer events queued for this frame.
        public static iPhoneAccelerationEvent[] accelerationEvents
        {
            get
            {
                int count = accelerationEventCount;
                iPhoneAccelerationEvent[] result = new iPhoneAccelerationEvent[count];
                for (int i = 0; i < count; ++i)
                    result[i] = GetAccelerationEvent(i);
                return result;
            }
        }

        public static iPhoneAccelerationEvent GetAccelerationEvent(int index)
        {
            return INTERNAL_CALL_GetAccelerationEvent(index);
        }
    }

    // Device options and the device's identity.
    public sealed partial class iPhoneSettings
    {
        public iPhoneSettings()
        {
        }
    }
}
