using System.Runtime.CompilerServices;

namespace TavikTests
{
    // The GUI manager fed by hand, as the mouse emulation and the player loop feed it.
    public static class NativeGUI
    {
        // Queues an event of that type at the GUI position (origin top left).
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern void Queue(int type, float x, float y);

        // Queues a key event with that key code and modifier bits.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern void QueueKey(int type, int keyCode, int modifiers);

        // Gives the event's record a command name of its own, as the engine's events carry one.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern void SetCommandName(TavikEngine.Event evt, string name);

        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern void SendQueuedEvents();

        // The repaint pass after the cameras.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern void Repaint();

        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern bool MouseUsed();

        // The instance ID of the script with keyboard focus, 0 for none.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern int KeyboardScript();

        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern void SetKeyboardDirection(int direction);

        // The GUI element set's pending changes applied, as the next GUI layer draw applies them.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern void ApplyElementChanges();

        // A font whose first character is firstCharacter: a 16 x 16 grid font, or a rectangle font
        // with a glyph for each glyph number in codes.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern TavikEngine.Font NewFont(bool grid, int firstCharacter, int[] codes);

        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern void SetLineSpacing(TavikEngine.Font font, float spacing);

        // The native style record behind a style's handle, as text (font, the eight states, border,
        // margin, padding, overflow, then the scalars).
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern string StyleRecord(System.IntPtr style);

        // The skin's script asset made persistent in the built-in resource file, as the player makes it.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern void BindBuiltinSkinScript();

        // Writes the fixed width into the native record alone: a mark that the next apply overwrites.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern void MarkStyleRecord(System.IntPtr style, float fixedWidth);
    }
}
