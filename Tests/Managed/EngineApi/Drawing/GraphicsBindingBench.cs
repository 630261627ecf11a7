using System;
using TavikEngine;

// Loops over the graphics calls for the graphics binding benchmark. Each method repeats one call count
// times on objects made once, and returns the bytes the loop allocated (or a sum of what it read, so
// that nothing is left out).
namespace TavikBench
{
    public static class GraphicsBinding
    {
        const string GlossShader = "Shader \"Bench/Gloss\" { Properties { _Gloss (\"Gloss\", Float) = 0.5 } " +
                                   "SubShader { Pass { Lighting Off } } }";
        public const int TextureSize = 1024;
        public const int MeshVertices = 65000;
        public const int RectsPerFrame = 500;

        static Texture2D pixelTexture;
        static Color[] pixels;
        static Material glossMaterial;
        static Mesh mesh;
        static Vector3[] vertices;
        static Texture2D drawnTexture;

        // Ten game objects tagged as the main camera; only the last one's camera is enabled, so every read
        // of Camera.main walks all ten.
        public static int MakeMainCameras(int count)
        {
            for (int i = 0; i < count; ++i)
            {
                GameObject gameObject = new GameObject("Main camera " + i);
                gameObject.tag = "MainCamera";
                Camera camera = (Camera)gameObject.AddComponent(typeof(Camera));
                camera.enabled = i == count - 1;
            }
            return Camera.main != null ? count : 0;
        }

        public static long MainCameraReads(int count)
        {
            long before = GC.GetAllocatedBytesForCurrentThread();
            int found = 0;
            for (int n = 0; n < count; ++n)
                found += Camera.main != null ? 1 : 0;
            long allocated = GC.GetAllocatedBytesForCurrentThread() - before;
            return found == count ? allocated : -1;
        }

        // A 1024 x 1024 block written and read back, count times.
        public static long PixelsRoundTrip(int count)
        {
            if (pixelTexture == null)
            {
                pixelTexture = new Texture2D(TextureSize, TextureSize, TextureFormat.ARGB32, false);
                pixels = new Color[TextureSize * TextureSize];
                for (int i = 0; i < pixels.Length; ++i)
                    pixels[i] = new Color((i & 255) / 255f, ((i >> 8) & 255) / 255f, 0.5f, 1f);
            }
            float sum = 0f;
            for (int n = 0; n < count; ++n)
            {
                pixelTexture.SetPixels(pixels);
                sum += pixelTexture.GetPixels()[n & 1023].r;
            }
            return (long)sum;
        }

        public static long SetFloatByName(int count)
        {
            if (glossMaterial == null)
                glossMaterial = new Material(GlossShader);
            long before = GC.GetAllocatedBytesForCurrentThread();
            for (int n = 0; n < count; ++n)
                glossMaterial.SetFloat("_Gloss", n);
            return GC.GetAllocatedBytesForCurrentThread() - before;
        }

        static void MakeMesh()
        {
            if (mesh != null)
                return;
            mesh = new Mesh();
            vertices = new Vector3[MeshVertices];
            for (int i = 0; i < vertices.Length; ++i)
                vertices[i] = new Vector3(i, i * 0.5f, -i);
            mesh.vertices = vertices;
        }

        // The vertex channel written and read back, count times.
        public static long MeshChannelRoundTrip(int count)
        {
            MakeMesh();
            float sum = 0f;
            for (int n = 0; n < count; ++n)
            {
                mesh.vertices = vertices;
                sum += mesh.vertices[n & 1023].y;
            }
            return (long)sum;
        }

        // Bytes that count reads of the vertices allocate beyond their result arrays.
        public static long MeshGetterExtraBytes(int count)
        {
            MakeMesh();
            long before = GC.GetAllocatedBytesForCurrentThread();
            Vector3[] alone = new Vector3[MeshVertices];
            long arrayBytes = GC.GetAllocatedBytesForCurrentThread() - before;
            before = GC.GetAllocatedBytesForCurrentThread();
            float sum = alone.Length;
            for (int n = 0; n < count; ++n)
                sum += mesh.vertices.Length;
            long allocated = GC.GetAllocatedBytesForCurrentThread() - before;
            return sum > 0 ? allocated - arrayBytes * count : -1;
        }

        // One frame's screen-space texture draws.
        public static long DrawTextures(int frames)
        {
            if (drawnTexture == null)
                drawnTexture = new Texture2D(16, 16, TextureFormat.ARGB32, false);
            GL.PushMatrix();
            GL.LoadPixelMatrix(0f, 320f, 0f, 480f);
            for (int frame = 0; frame < frames; ++frame)
                for (int i = 0; i < RectsPerFrame; ++i)
                    Graphics.DrawTexture(new Rect((i * 7) % 300, (i * 13) % 460, 16f, 16f), drawnTexture);
            GL.PopMatrix();
            return frames;
        }
    }
}
