using System;
using TavikEngine;
using TavikTests;

namespace EngineApiTests
{
    // The data folder of Data/ResourcesData.json, opened once for every test of this folder.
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

        // Kind and name of each object, in order ("null" for a null element).
        public static string Names(TavikEngine.Object[] objects)
        {
            string[] names = new string[objects.Length];
            for (int i = 0; i < objects.Length; ++i)
                names[i] = objects[i] == null ? "null" : Kind(objects[i]) + " " + objects[i].name;
            return string.Join(", ", names);
        }

        static string Kind(TavikEngine.Object target)
        {
            if (target is GameObject)
                return "GameObject";
            return target is Transform ? "Transform" : "asset";
        }
    }
}
