namespace TavikEngine
{
    // Engine objects made by class name and objects read from data files by position. The asset-writing
    // operations belong to the editor: the player logs an error and changes nothing.
    public sealed partial class AssetUtility
    {
        // A new object of the engine class of that name; null for a name that no class has.
        public static Object CreateEngineObject(string className) { return INTERNAL_CALL_CreateEngineObject(className); }
        public static void CreateAsset(Object asset, string pathName, string extraString) { INTERNAL_CALL_CreateAsset(asset, pathName, extraString); }
        public static void CreateAsset(Object asset, string pathName) { CreateAsset(asset, pathName, ""); }
        public static void AddAssetToSameFile(Object asset, Object assetInSameFile) { INTERNAL_CALL_AddAssetToSameFile(asset, assetInSameFile); }
        public static void SaveAsset(Object asset) { INTERNAL_CALL_SaveAsset(asset); }
        // The object at that position (in instance-ID order) among those stored in the data file at the path.
        public static Object LoadWithPathAndFileID(string path, int index) { return INTERNAL_CALL_LoadWithPathAndFileID(path, index); }
        public static int GetObjectCountAtPath(string path) { return INTERNAL_CALL_GetObjectCountAtPath(path); }
    }
}
