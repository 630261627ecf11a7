namespace TavikEngine
{
    // A text (or any bytes) stored as an asset.
    public partial class TextAsset : Object
    {
        public override string ToString()
        {
            return text;
        }
    }
}
