using System.Collections;
using System.IO;
using System.Text;

namespace TavikEngine
{
    // The fields of an HTTP POST: URL-encoded while it holds only text fields, multipart form data
    // (RFC 2388) as soon as one binary field is added.
    public sealed class WWWForm
    {
        static readonly byte[] Dashes = Encoding.ASCII.GetBytes("--");
        static readonly byte[] CrLf = Encoding.ASCII.GetBytes("\r\n");
        static readonly byte[] ContentTypeHeader = Encoding.ASCII.GetBytes("Content-Type: ");
        static readonly byte[] DispositionStart = Encoding.ASCII.GetBytes("Content-disposition: form-data; name=\"");
        static readonly byte[] FileNameStart = Encoding.ASCII.GetBytes("; filename=\"");
        static readonly byte[] Quote = Encoding.ASCII.GetBytes("\"");
        static readonly byte[] Ampersand = Encoding.ASCII.GetBytes("&");
        static readonly byte[] EqualsSign = Encoding.ASCII.GetBytes("=");
        static readonly byte[] PngSignature = { 0x89, (byte)'P', (byte)'N', (byte)'G', 13, 10, 26, 10 };

        ArrayList fieldData;
        ArrayList fieldNames;
        ArrayList fileNames;
        ArrayList contentTypes;
        byte[] boundary;
        bool hasFiles;

        public WWWForm()
        {
            fieldData = new ArrayList();
            fieldNames = new ArrayList();
            fileNames = new ArrayList();
            contentTypes = new ArrayList();
            // 0-9, A-Z and a-z.
            boundary = new byte[40];
            for (int i = 0; i < boundary.Length; ++i)
            {
                int character = Random.Range(48, 110);
                if (character > 57)
                    character += 7;
                if (character > 90)
                    character += 6;
                boundary[i] = (byte)character;
            }
        }

        public void AddField(string fieldName, string value)
        {
            AddField(fieldName, value, Encoding.UTF8);
        }

        public void AddField(string fieldName, string value, Encoding e)
        {
            fieldNames.Add(fieldName);
            fileNames.Add(null);
            fieldData.Add(e.GetBytes(value));
            contentTypes.Add("text/plain; charset=\"" + e.WebName + "\"");
        }

        public void AddField(string fieldName, int i)
        {
            AddField(fieldName, i.ToString());
        }

        public void AddBinaryData(string fieldName, byte[] contents)
        {
            AddBinaryData(fieldName, contents, null, null);
        }

        public void AddBinaryData(string fieldName, byte[] contents, string fileName)
        {
            AddBinaryData(fieldName, contents, fileName, null);
        }

        // The contents are kept as given, not copied.
        public void AddBinaryData(string fieldName, byte[] contents, string fileName, string mimeType)
        {
            hasFiles = true;
            bool isPng = IsPng(contents);
            if (fileName == null)
                fileName = fieldName + (isPng ? ".png" : ".dat");
            if (mimeType == null)
                mimeType = isPng ? "image/png" : "application/octet-stream";
            fieldNames.Add(fieldName);
            fileNames.Add(fileName);
            fieldData.Add(contents);
            contentTypes.Add(mimeType);
        }

        public Hashtable headers
        {
            get
            {
                Hashtable result = new Hashtable();
                if (hasFiles)
                    result["Content-Type"] = "multipart/form-data; boundary=\"" + Encoding.UTF8.GetString(boundary) + "\"";
                else
                    result["Content-Type"] = "application/x-www-form-urlencoded";
                return result;
            }
        }

        // A new array on every read.
        public byte[] data
        {
            get
            {
                using (MemoryStream stream = new MemoryStream(1024))
                {
                    if (hasFiles)
                        WriteMultipart(stream);
                    else
                        WriteUrlEncoded(stream);
                    return stream.ToArray();
                }
            }
        }

        // At least one byte after the 8-byte signature.
        static bool IsPng(byte[] contents)
        {
            if (contents.Length < 9)
                return false;
            for (int i = 0; i < PngSignature.Length; ++i)
            {
                if (contents[i] != PngSignature[i])
                    return false;
            }
            return true;
        }

        void WriteUrlEncoded(MemoryStream stream)
        {
            for (int i = 0; i < fieldNames.Count; ++i)
            {
                if (i > 0)
                    Write(stream, Ampersand);
                Write(stream, WWWEncoding.UrlEncode(Encoding.UTF8.GetBytes((string)fieldNames[i])));
                Write(stream, EqualsSign);
                Write(stream, WWWEncoding.UrlEncode((byte[])fieldData[i]));
            }
        }

        void WriteMultipart(MemoryStream stream)
        {
            for (int i = 0; i < fieldNames.Count; ++i)
            {
                Write(stream, CrLf);
                Write(stream, Dashes);
                Write(stream, boundary);
                Write(stream, CrLf);
                Write(stream, ContentTypeHeader);
                Write(stream, Encoding.UTF8.GetBytes((string)contentTypes[i]));
                Write(stream, CrLf);
                Write(stream, DispositionStart);
                WriteHeaderText(stream, (string)fieldNames[i]);
                Write(stream, Quote);
                string fileName = (string)fileNames[i];
                if (fileName != null)
                {
                    Write(stream, FileNameStart);
                    WriteHeaderText(stream, fileName);
                    Write(stream, Quote);
                }
                Write(stream, CrLf);
                Write(stream, CrLf);
                Write(stream, (byte[])fieldData[i]);
            }
            Write(stream, CrLf);
            Write(stream, Dashes);
            Write(stream, boundary);
            Write(stream, Dashes);
            Write(stream, CrLf);
        }

        // Characters that would end or escape inside the quoted header value.
        static readonly char[] QuotedTextEnders = { '"', '\\' };

        // Plain when it is 7-bit text that cannot be read as an encoded word and cannot end the quotes
        // around it; else an RFC 2047 encoded word.
        static void WriteHeaderText(MemoryStream stream, string text)
        {
            if (WWWEncoding.IsSevenBitClean(text) && text.IndexOf("=?") == -1 && text.IndexOfAny(QuotedTextEnders) == -1)
            {
                Write(stream, Encoding.UTF8.GetBytes(text));
                return;
            }
            Write(stream, Encoding.ASCII.GetBytes("=?" + Encoding.UTF8.HeaderName + "?Q?"));
            Write(stream, Encoding.ASCII.GetBytes(WWWEncoding.QEncode(text, Encoding.UTF8)));
            Write(stream, Encoding.ASCII.GetBytes("?="));
        }

        static void Write(MemoryStream stream, byte[] bytes)
        {
            stream.Write(bytes, 0, bytes.Length);
        }
    }
}
