using System;

namespace TavikEngine
{
    // What a control shows: a text, an image or both, and a tooltip.
    [Serializable]
    public class GUIContent
    {
        // The text of a content that has none of its own.
        internal const string kDefaultText = "";

        string m_Text = kDefaultText;
        Texture m_Image;
        string m_Tooltip = kDefaultText;

        public static GUIContent none = new GUIContent(kDefaultText);
        static GUIContent s_Text = new GUIContent();
        static GUIContent s_Image = new GUIContent();
        static GUIContent s_TextImage = new GUIContent();

        public GUIContent() { }
        public GUIContent(string text) { m_Text = text; }
        public GUIContent(Texture image) { m_Image = image; }
        public GUIContent(string text, Texture image) { m_Text = text; m_Image = image; }
        public GUIContent(string text, string tooltip) { m_Text = text; m_Tooltip = tooltip; }
        public GUIContent(Texture image, string tooltip) { m_Image = image; m_Tooltip = tooltip; }
        public GUIContent(string text, Texture image, string tooltip) { m_Text = text; m_Image = image; m_Tooltip = tooltip; }

        public GUIContent(GUIContent src)
        {
            m_Text = src.m_Text;
            m_Image = src.m_Image;
            m_Tooltip = src.m_Tooltip;
        }

        public string text { get { return m_Text; } set { m_Text = value; } }
        public Texture image { get { return m_Image; } set { m_Image = value; } }
        public string tooltip { get { return m_Tooltip; } set { m_Tooltip = value; } }

        // The shared contents that the string and texture overloads of the controls fill: valid only for
        // the call they are passed to.
        public static GUIContent ShareText(string text)
        {
            s_Text.m_Text = text;
            return s_Text;
        }

        public static GUIContent ShareImage(Texture image)
        {
            s_Image.m_Image = image;
            return s_Image;
        }

        public static GUIContent ShareTextImage(string text, Texture image)
        {
            s_TextImage.m_Text = text;
            s_TextImage.m_Image = image;
            return s_TextImage;
        }

        public static GUIContent[] FromTexts(string[] texts)
        {
            GUIContent[] contents = new GUIContent[texts.Length];
            for (int i = 0; i < texts.Length; ++i)
                contents[i] = new GUIContent(texts[i]);
            return contents;
        }

        public static GUIContent[] FromImages(Texture[] images)
        {
            GUIContent[] contents = new GUIContent[images.Length];
            for (int i = 0; i < images.Length; ++i)
                contents[i] = new GUIContent(images[i]);
            return contents;
        }

        // A control-ID hint from the text: 0 without a text of its own.
        public int IDHash()
        {
            if (m_Text == null || m_Text == kDefaultText)
                return 0;
            return unchecked(StringHash(m_Text) * 37);
        }

        // h := 31 h + c over the UTF-16 units, from 0, wrapping at 32 bits.
        internal static int StringHash(string text)
        {
            int hash = 0;
            unchecked
            {
                foreach (char c in text)
                    hash = 31 * hash + c;
            }
            return hash;
        }
    }
}
