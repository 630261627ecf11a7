using System;
using TavikEngine;
using TavikTests;

namespace EngineApiTests
{
    // Resources over the resources list of the data folder: "characters/hero" (a game object),
    // "notes/twice" (a text asset, then a game object), "ui" (a text asset), "ui/button" (a game object),
    // "ui/gone" (a null entry), "ui/icons/star" (a text asset), "uix/label" (a game object).
    public class ResourcesTests
    {
        public ResourcesTests() { TestData.Open(); }

        [Test]
        public void PathsInAnyLetterCaseFindTheEntryOfExactlyThatPath()
        {
            TavikEngine.Object hero = Resources.Load("characters/hero");
            Assert.IsNotNull(hero, "lower case");
            Assert.AreEqual("Hero", hero.name, "name");
            Assert.IsTrue(hero is GameObject, "a game object");
            string[] samePath = { "Characters/Hero", "CHARACTERS/HERO", "cHaRaCtErS/hErO" };
            foreach (string path in samePath)
                Assert.AreSame(hero, Resources.Load(path), path);
            string[] otherPaths = { "characters", "characters/her", "characters/hero/", "hero", "" };
            foreach (string path in otherPaths)
                Assert.IsNull(Resources.Load(path), path);
            Assert.IsNull(Resources.Load("ui/gone"), "a null entry");
        }

        [Test]
        public void ATypedLoadSkipsObjectsOfOtherClasses()
        {
            Assert.AreEqual("Note", Resources.Load("notes/twice").name, "untyped: the first entry");
            TavikEngine.Object crate = Resources.Load("Notes/Twice", typeof(GameObject));
            Assert.IsTrue(crate is GameObject, "the game object");
            Assert.AreEqual("Crate", crate.name, "its name");
            Assert.IsNull(Resources.Load("ui/icons/star", typeof(GameObject)), "no object of the type");
        }

        [Test]
        public void AGameObjectResourceGivesItsComponentOfTheAskedType()
        {
            GameObject hero = (GameObject)Resources.Load("characters/hero", typeof(GameObject));
            Component transform = (Component)Resources.Load("Characters/Hero", typeof(Transform));
            Assert.IsNotNull(transform, "the component");
            Assert.IsTrue(transform is Transform, "of the type");
            Assert.AreSame(hero.transform, transform, "the game object's own transform");
            Assert.AreSame(transform, Resources.Load("characters/hero", typeof(Component)), "a base class finds it too");
            Assert.IsNull(Resources.Load("characters/hero", typeof(MonoBehaviour)), "a component it does not have");
            // Behind a text asset of the same path, the game object's component is still found.
            Component crateTransform = (Component)Resources.Load("notes/twice", typeof(Transform));
            Assert.AreEqual("Crate", crateTransform.gameObject.name, "the second entry's component");
        }

        [Test]
        public void LoadAllTakesTheFolderAndWhatIsBelowItButNotASiblingOfTheSameStart()
        {
            string[,] cases = {
                { "ui", "asset UI, GameObject Button, Transform Button, asset Star" },
                { "UI", "asset UI, GameObject Button, Transform Button, asset Star" },
                { "ui/icons", "asset Star" },
                { "uix", "GameObject Label, Transform Label" },
                { "u", "" },
                { "ui/", "" },
                { "characters/hero", "GameObject Hero, Transform Hero" },
                { "", "GameObject Hero, Transform Hero, asset Note, GameObject Crate, Transform Crate, " +
                      "asset UI, GameObject Button, Transform Button, asset Star, GameObject Label, Transform Label" },
            };
            for (int i = 0; i < cases.GetLength(0); ++i)
            {
                TavikEngine.Object[] found = Resources.LoadAll(cases[i, 0]);
                Assert.AreEqual(typeof(TavikEngine.Object[]), found.GetType(), "array type of " + cases[i, 0]);
                Assert.AreEqual(cases[i, 1], Names(found), "LoadAll(\"" + cases[i, 0] + "\")");
            }
        }

        [Test]
        public void LoadAllOfATypeTakesMatchingObjectsAndComponents()
        {
            Assert.AreEqual("GameObject Button", Names(Resources.LoadAll("ui", typeof(GameObject))), "game objects");
            Assert.AreEqual("Transform Button", Names(Resources.LoadAll("ui", typeof(Transform))), "transforms");
            Assert.AreEqual("", Names(Resources.LoadAll("ui", typeof(MonoBehaviour))), "none");
        }

        [Test]
        public void ANullTypeRaisesANullReferenceBeforeAnyLookup()
        {
            string[] paths = { "characters/hero", "nothing here" };
            foreach (string path in paths)
            {
                Assert.AreEqual("", Assert.Throws<NullReferenceException>(() => Resources.Load(path, null)).Message,
                                "Load " + path);
                Assert.AreEqual("", Assert.Throws<NullReferenceException>(() => Resources.LoadAll(path, null)).Message,
                                "LoadAll " + path);
            }
        }

        [Test]
        public void LoadAssetAtPathFindsNothingInThePlayer()
        {
            Assert.IsNull(Resources.LoadAssetAtPath("characters/hero", typeof(GameObject)), "listed path");
            Assert.IsNull(Resources.LoadAssetAtPath("Assets/Hero.prefab", typeof(TavikEngine.Object)), "asset path");
        }

        // The built-in resource file holds a mesh "Cube.mb"; meshes have no managed class of their own,
        // so it comes back as an engine object.
        [Test]
        public void BuiltinResourcesByEngineClassAndExactName()
        {
            TavikEngine.Object cube = Resources.GetBuiltinResource(typeof(TavikEngine.Object), "Cube.mb", HideFlags.None);
            Assert.IsNotNull(cube, "the cube mesh");
            Assert.AreEqual("Cube", cube.name, "its name");
            Assert.AreSame(cube, Resources.GetBuiltinResource(typeof(TavikEngine.Object), "Cube.mb", HideFlags.None),
                           "the same object again");
            Assert.IsNull(Resources.GetBuiltinResource(typeof(TavikEngine.Object), "cube.mb", HideFlags.None),
                          "names are exact");
            Assert.IsNull(Resources.GetBuiltinResource(typeof(GameObject), "Cube.mb", HideFlags.None),
                          "another engine class");
            // Resources is no engine class (class ID -1).
            Assert.IsNull(Resources.GetBuiltinResource(typeof(Resources), "Cube.mb", HideFlags.None), "no class ID");
            Assert.IsNull(Resources.GetBuiltinResource(null, "Cube.mb", HideFlags.None), "a null type");
        }

        static string Names(TavikEngine.Object[] objects) { return TestData.Names(objects); }
    }
}
