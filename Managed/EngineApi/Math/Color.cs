using System;
using System.Runtime.InteropServices;

namespace TavikEngine
{
    [StructLayout(LayoutKind.Sequential)]
    public struct Color
    {
        public float r;
        public float g;
        public float b;
        public float a;

        public Color(float r, float g, float b, float a)
        {
            this.r = r;
            this.g = g;
            this.b = b;
            this.a = a;
        }

        public Color(float r, float g, float b) : this(r, g, b, 1f) { }

        public static Color red { get { return new Color(1f, 0f, 0f, 1f); } }
        public static Color green { get { return new Color(0f, 1f, 0f, 1f); } }
        public static Color blue { get { return new Color(0f, 0f, 1f, 1f); } }
        public static Color white { get { return new Color(1f, 1f, 1f, 1f); } }
        public static Color black { get { return new Color(0f, 0f, 0f, 1f); } }
        public static Color yellow { get { return new Color(1f, 0.92156863f, 0.015686275f, 1f); } }
        public static Color cyan { get { return new Color(0f, 1f, 1f, 1f); } }
        public static Color magenta { get { return new Color(1f, 0f, 1f, 1f); } }
        public static Color gray { get { return new Color(0.5f, 0.5f, 0.5f, 1f); } }
        public static Color grey { get { return new Color(0.5f, 0.5f, 0.5f, 1f); } }
        public static Color clear { get { return new Color(0f, 0f, 0f, 0f); } }

        public float grayscale
        {
            get { return (float)(0.299f * (double)r + 0.587f * (double)g + 0.114f * (double)b); }
        }

        public float this[int index]
        {
            get
            {
                switch (index)
                {
                    case 0: return r;
                    case 1: return g;
                    case 2: return b;
                    case 3: return a;
                    default: throw new IndexOutOfRangeException(FloatHash.IndexMessage);
                }
            }
            set
            {
                switch (index)
                {
                    case 0: r = value; break;
                    case 1: g = value; break;
                    case 2: b = value; break;
                    case 3: a = value; break;
                    default: throw new IndexOutOfRangeException(FloatHash.IndexMessage);
                }
            }
        }

        public static Color operator +(Color a, Color b)
        {
            return new Color((float)((double)a.r + b.r), (float)((double)a.g + b.g), (float)((double)a.b + b.b),
                             (float)((double)a.a + b.a));
        }

        public static Color operator -(Color a, Color b)
        {
            return new Color((float)((double)a.r - b.r), (float)((double)a.g - b.g), (float)((double)a.b - b.b),
                             (float)((double)a.a - b.a));
        }

        public static Color operator *(Color a, Color b)
        {
            return new Color((float)((double)a.r * b.r), (float)((double)a.g * b.g), (float)((double)a.b * b.b),
                             (float)((double)a.a * b.a));
        }

        public static Color operator *(Color a, float d)
        {
            return new Color((float)((double)a.r * d), (float)((double)a.g * d), (float)((double)a.b * d),
                             (float)((double)a.a * d));
        }

        public static Color operator *(float d, Color a) { return a * d; }

        public static Color operator /(Color a, float d)
        {
            return new Color((float)((double)a.r / d), (float)((double)a.g / d), (float)((double)a.b / d),
                             (float)((double)a.a / d));
        }

        public static Color Lerp(Color a, Color b, float t)
        {
            Color diff = b - a;
            t = Mathf.Clamp01(t);
            return a + diff * t;
        }

        public static implicit operator Vector4(Color c) { return new Vector4(c.r, c.g, c.b, c.a); }
        public static implicit operator Color(Vector4 v) { return new Color(v.x, v.y, v.z, v.w); }

        public override string ToString()
        {
            return string.Format("RGBA({0:F3}, {1:F3}, {2:F3}, {3:F3})", new object[] { r, g, b, a });
        }
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct Color32
    {
        public byte r;
        public byte g;
        public byte b;
        public byte a;

        public Color32(byte r, byte g, byte b, byte a)
        {
            this.r = r;
            this.g = g;
            this.b = b;
            this.a = a;
        }

        static byte ToByte(float channel)
        {
            return (byte)(uint)((double)Mathf.Clamp01(channel) * 255.0);
        }

        public static implicit operator Color32(Color c)
        {
            return new Color32(ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
        }

        public static implicit operator Color(Color32 c)
        {
            return new Color((float)(c.r / 255.0), (float)(c.g / 255.0), (float)(c.b / 255.0), (float)(c.a / 255.0));
        }
    }
}
