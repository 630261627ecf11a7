using System.Runtime.CompilerServices;
using TavikEngine;

namespace TavikTests
{
    // The graphics device for tests that draw or read device state: the player's offscreen 320x480
    // RGB565 surface with one device, made on first use and kept for the rest of the run.
    public static class NativeDevice
    {
        // False when no surface can be made on this machine.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern bool OpenDevice();

        // False takes the opened device away, as on a machine without graphics; true puts it back.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern void SetDeviceInstalled(bool installed);

        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern void GetProjectionMatrix(out Matrix4x4 matrix);

        // The device's viewport: x, y, width, height.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern void GetViewport(int[] viewport);

        // True when clockwise faces are the front faces.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern bool IsFrontFaceClockwise();

        // A lightmap settings manager in the level's slot, as a loaded level holds one; made once.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern void InstallLightmapSettings();

        // Switches what the device reports of vertex programs; tests that switch it on switch it back.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern void SetVertexPrograms(bool supported);

        // A scene in the level's slot, as a loaded level holds one, so that cameras cull and draw; made once.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern void InstallScene();

        // The draws queued for this frame by Graphics.DrawMesh: the camera's own, or for null those for
        // every camera; -1 when there is no scene.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern int QueuedDrawCount(Camera camera);

        // The instance IDs of the materials of the camera's queued draws, in queue order.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern int[] QueuedDrawMaterials(Camera camera);

        // The object-to-world matrix of the camera's queued draw at the index; false without one.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern bool QueuedDrawMatrix(Camera camera, int index, out Matrix4x4 matrix);

        // Whether the camera's queued draw at the index casts and receives shadows; false without one.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern bool QueuedDrawShadows(Camera camera, int index, out bool castShadows, out bool receiveShadows);

        // Whether the fixed-function light of the slot is on, and its diffuse colour.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern bool GetVertexLight(int slot, out Color diffuse);

        // The device's global ambient colour.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern void GetAmbient(out Color ambient);

        // The surface against the golden PNG (path relative to the source tree): "" on a match, else
        // why not. TAVIK_UPDATE_GOLDENS=1 makes the picture the golden.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern string MatchGolden(string goldenPath);

        // One pixel of the current render target, (0, 0) at the bottom left.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern void ReadPixel(int x, int y, out Color32 pixel);
    }
}
