using System;
using System.Collections;
using System.Runtime.InteropServices;
using System.Text;

namespace TavikEngine
{
    // A download. A coroutine that yields one resumes when the download is done. The object holds
    // one reference on the native download until it is disposed or finalised.
    [StructLayout(LayoutKind.Sequential)]
    public sealed partial class WWW : IDisposable
    {
        // The native download; read by the engine by position, so it stays the first field.
        internal IntPtr m_Ptr;

        public WWW(string url)
        {
            InitWWW(url, null, null);
        }

        public WWW(string url, byte[] postData)
        {
            InitWWW(url, postData, null);
        }

        public WWW(string url, byte[] postData, Hashtable headers)
        {
            InitWWW(url, postData, headers == null ? null : FlattenedHeaders(headers));
        }

        // The form's headers are read before its data.
        public WWW(string url, WWWForm form)
        {
            Hashtable headers = form.headers;
            string[] flattened = headers == null ? null : FlattenedHeaders(headers);
            InitWWW(url, form.data, flattened);
        }

        ~WWW()
        {
            DestroyWWW();
        }

        // Starts the request: header names and values alternate in iHeaders; null post data makes a GET.
        // A request already running on this object is cancelled.
        public void InitWWW(string url, byte[] postData, string[] iHeaders)
        {
            INTERNAL_CALL_InitWWW(this, url, postData, iHeaders);
        }

        public void Dispose()
        {
            DestroyWWW();
        }

        void DestroyWWW()
        {
            INTERNAL_CALL_DestroyWWW(this);
        }

        public void LoadImageIntoTexture(Texture2D tex)
        {
            INTERNAL_CALL_LoadImageIntoTexture(this, tex);
        }

        public void LoadTavikWeb()
        {
            INTERNAL_CALL_LoadTavikWeb(this);
        }

        // The body of a GET as text when it can be read at once (a "file://" URL); else the empty string.
        public static string GetURL(string url)
        {
            return INTERNAL_CALL_GetURL(url);
        }

        public static Texture2D GetTextureFromURL(string url)
        {
            return new WWW(url).texture;
        }

        public static string EscapeURL(string s)
        {
            return EscapeURL(s, Encoding.UTF8);
        }

        public static string EscapeURL(string s, Encoding e)
        {
            if (s == null)
                return null;
            if (s == "")
                return "";
            return WWWEncoding.UrlEncode(s, e);
        }

        public static string UnEscapeURL(string s)
        {
            return UnEscapeURL(s, Encoding.UTF8);
        }

        // A text with nothing to decode is returned as it is.
        public static string UnEscapeURL(string s, Encoding e)
        {
            if (s == null)
                return null;
            if (s.IndexOf('%') == -1 && s.IndexOf('+') == -1)
                return s;
            return WWWEncoding.UrlDecode(s, e);
        }

        // Name, value, name, value, ... in the dictionary's own order.
        static string[] FlattenedHeaders(Hashtable headers)
        {
            string[] flattened = new string[headers.Count * 2];
            int index = 0;
            IEnumerator entries = ((IEnumerable)headers).GetEnumerator();
            try
            {
                while (entries.MoveNext())
                {
                    DictionaryEntry entry = (DictionaryEntry)entries.Current;
                    flattened[index++] = entry.Key.ToString();
                    flattened[index++] = entry.Value.ToString();
                }
            }
            finally
            {
                IDisposable disposable = entries as IDisposable;
                if (disposable != null)
                    disposable.Dispose();
            }
            return flattened;
        }
    }
}
