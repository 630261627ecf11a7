using System.IO;
using System.Text;

namespace TavikEngine
{
    // The byte escaping of web forms: URL encoding, the "Q" encoding of RFC 2047 encoded words, their
    // decoders and a 7-bit test. Operations on strings without an encoding use UTF-8.
    public static class WWWEncoding
    {
        static readonly byte[] UpperHexDigits = Encoding.ASCII.GetBytes("0123456789ABCDEF");
        static readonly byte[] LowerHexDigits = Encoding.ASCII.GetBytes("0123456789abcdef");
        const byte UrlEscapeByte = (byte)'%';
        const byte UrlSpaceByte = (byte)'+';
        // Reserved and unsafe characters of RFC 3986 and RFC 1738.
        static readonly byte[] UrlForbidden = Encoding.ASCII.GetBytes("@&;:<>=?\"'/\\!#%+$,{}|^[]`");
        const byte QEscapeByte = (byte)'=';
        const byte QSpaceByte = (byte)'_';
        // What an encoded word may not hold literally (RFC 2047, section 5), and the quote around it.
        static readonly byte[] QForbidden = Encoding.ASCII.GetBytes("=_?\"'()<>@,;:\\/[].");

        public static string UrlEncode(string toEncode)
        {
            return UrlEncode(toEncode, Encoding.UTF8);
        }

        public static string UrlEncode(string toEncode, Encoding e)
        {
            return Encoding.ASCII.GetString(UrlEncode(e.GetBytes(toEncode)));
        }

        public static byte[] UrlEncode(byte[] toEncode)
        {
            return EscapeBytes(toEncode, UrlEscapeByte, UrlSpaceByte, UrlForbidden, false);
        }

        public static string QEncode(string toEncode)
        {
            return QEncode(toEncode, Encoding.UTF8);
        }

        public static string QEncode(string toEncode, Encoding e)
        {
            return Encoding.ASCII.GetString(QEncode(e.GetBytes(toEncode)));
        }

        public static byte[] QEncode(byte[] toEncode)
        {
            return EscapeBytes(toEncode, QEscapeByte, QSpaceByte, QForbidden, true);
        }

        public static string UrlDecode(string toDecode)
        {
            return UrlDecode(toDecode, Encoding.UTF8);
        }

        public static string UrlDecode(string toDecode, Encoding e)
        {
            return e.GetString(UrlDecode(Encoding.ASCII.GetBytes(toDecode)));
        }

        public static byte[] UrlDecode(byte[] toDecode)
        {
            return UnescapeBytes(toDecode, UrlEscapeByte, UrlSpaceByte);
        }

        public static string QDecode(string toDecode)
        {
            return QDecode(toDecode, Encoding.UTF8);
        }

        public static string QDecode(string toDecode, Encoding e)
        {
            return e.GetString(QDecode(Encoding.ASCII.GetBytes(toDecode)));
        }

        public static byte[] QDecode(byte[] toDecode)
        {
            return UnescapeBytes(toDecode, QEscapeByte, QSpaceByte);
        }

        public static byte[] EscapeBytes(byte[] input, byte escChar, byte space, byte[] forbidden, bool uppercase)
        {
            byte[] digits = uppercase ? UpperHexDigits : LowerHexDigits;
            using (MemoryStream stream = new MemoryStream(input.Length * 2))
            {
                foreach (byte c in input)
                {
                    if (c == 32)
                    {
                        stream.WriteByte(space);
                    }
                    else if (c < 32 || c > 126 || ByteArrayContains(forbidden, c))
                    {
                        stream.WriteByte(escChar);
                        stream.Write(ByteToHexPair(c, digits), 0, 2);
                    }
                    else
                    {
                        stream.WriteByte(c);
                    }
                }
                return stream.ToArray();
            }
        }

        // An escape byte in the last two positions is kept as it is.
        public static byte[] UnescapeBytes(byte[] input, byte escChar, byte space)
        {
            using (MemoryStream stream = new MemoryStream(input.Length))
            {
                for (int i = 0; i < input.Length; ++i)
                {
                    if (input[i] == space)
                    {
                        stream.WriteByte(32);
                    }
                    else if (input[i] == escChar && i + 2 < input.Length)
                    {
                        stream.WriteByte(HexPairToByte(input, i + 1));
                        i += 2;
                    }
                    else
                    {
                        stream.WriteByte(input[i]);
                    }
                }
                return stream.ToArray();
            }
        }

        // Bad digits give "?".
        public static byte HexPairToByte(byte[] b, int offset)
        {
            int result = 0;
            for (int i = offset; i < offset + 2; ++i)
            {
                int value = b[i];
                if (value >= '0' && value <= '9')
                    value -= 48;
                else if (value >= 'A' && value <= 'F')
                    value -= 55;
                else if (value >= 'a' && value <= 'f')
                    value -= 87;
                if (value > 15)
                    return 63;
                result = result * 16 + value;
            }
            return (byte)result;
        }

        public static byte[] ByteToHexPair(byte b, byte[] hexChars)
        {
            return new byte[] { hexChars[b >> 4], hexChars[b & 15] };
        }

        public static bool IsSevenBitClean(string s)
        {
            return IsSevenBitClean(s, Encoding.UTF8);
        }

        public static bool IsSevenBitClean(string s, Encoding e)
        {
            return IsSevenBitClean(e.GetBytes(s));
        }

        public static bool IsSevenBitClean(byte[] input)
        {
            foreach (byte c in input)
            {
                if (c < 32 || c > 126)
                    return false;
            }
            return true;
        }

        static bool ByteArrayContains(byte[] array, byte b)
        {
            foreach (byte element in array)
            {
                if (element == b)
                    return true;
            }
            return false;
        }
    }
}
