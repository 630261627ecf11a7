using System;
using TavikTests;

namespace MeshTests
{
    // The data folder of Data/DefaultMaterial.json (its built-in resource file holds the default
    // material and the default font), opened once for every test of this folder that needs it.
    static class TestData
    {
        static bool opened;

        public static void Open()
        {
            if (opened)
                return;
            string folder = Environment.GetEnvironmentVariable("TAVIK_TEST_DATA_FOLDER");
            if (folder == null || !NativeData.Open(folder))
                throw new AssertionException("cannot open the data folder " + folder);
            opened = true;
        }
    }
}
