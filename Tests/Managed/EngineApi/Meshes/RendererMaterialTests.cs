using System;
using TavikEngine;
using TavikTests;

namespace MeshTests
{
    public class RendererMaterialTests
    {
        const string PlainShader = "Shader \"Plain\" { SubShader { Pass { } } }";

        static Renderer NewRenderer(string name)
        {
            GameObject gameObject = new GameObject(name, typeof(MeshFilter));
            gameObject.AddComponent("MeshRenderer");
            return gameObject.renderer;
        }

        static Material NamedMaterial(string name)
        {
            Material material = new Material(PlainShader);
            material.name = name;
            return material;
        }

        static string Names(Material[] materials)
        {
            return string.Join(", ", Array.ConvertAll(materials, m => m == null ? "null" : m.name));
        }

        [Test]
        public void MaterialMakesTheRenderersOwnCopyOnceAndPutsItInTheFirstSlot()
        {
            Renderer renderer = NewRenderer("copying");
            Material shared = NamedMaterial("Stone");
            renderer.sharedMaterial = shared;

            Material own = renderer.material;
            Assert.IsTrue(own != shared, "a copy");
            Assert.AreEqual("Stone (Instance)", own.name);
            Assert.AreSame(own, renderer.material, "the renderer owns it now: no second copy");
            Assert.AreSame(own, renderer.sharedMaterial, "the copy is in slot 0");
            Assert.AreEqual("Stone", shared.name, "the shared material is untouched");
        }

        [Test]
        public void MaterialOfARendererWithoutSlotsCopiesTheBuiltInDefaultIntoANewSlot()
        {
            TestData.Open();
            Renderer renderer = NewRenderer("bare");
            renderer.sharedMaterials = new Material[0];
            Material own = renderer.material;
            Assert.IsNotNull(own);
            Assert.AreEqual("Default-Diffuse (Instance)", own.name);
            Assert.AreEqual(1, renderer.sharedMaterials.Length);
            Assert.AreSame(own, renderer.sharedMaterial);
        }

        [Test]
        public void ARendererWithoutMaterialsHasNoSharedMaterialAndAnEmptyMaterialList()
        {
            Renderer renderer = NewRenderer("empty");
            Assert.AreEqual(1, renderer.sharedMaterials.Length, "a new renderer has one empty slot");
            Assert.IsNull(renderer.sharedMaterial, "the empty slot");
            renderer.sharedMaterials = new Material[0];
            Assert.IsNull(renderer.sharedMaterial);
            Assert.AreEqual(0, renderer.sharedMaterials.Length, "reading the shared material adds no slot");
            Assert.AreEqual(0, renderer.materials.Length);
        }

        [Test]
        public void SettingTheFirstMaterialKeepsTheOtherSlots()
        {
            Renderer renderer = NewRenderer("two slots");
            renderer.sharedMaterials = new Material[] { NamedMaterial("A"), NamedMaterial("B") };
            renderer.material = null;
            Assert.AreEqual("null, B", Names(renderer.sharedMaterials));
            renderer.material = NamedMaterial("C");
            Assert.AreEqual("C, B", Names(renderer.sharedMaterials), "set_material stores as given");
        }

        [Test]
        public void SharedMaterialsStoreTheArrayAndADestroyedElementLeavesItsSlotEmpty()
        {
            Renderer renderer = NewRenderer("three slots");
            Material gone = NamedMaterial("gone");
            TavikEngine.Object.DestroyImmediate(gone);
            renderer.sharedMaterials = new Material[] { NamedMaterial("first"), gone, NamedMaterial("third") };
            Assert.AreEqual("first, null, third", Names(renderer.sharedMaterials));
            renderer.materials = new Material[] { NamedMaterial("only") };
            Assert.AreEqual("only", Names(renderer.sharedMaterials), "materials sets the same way");
            Assert.Throws<NullReferenceException>(() => renderer.sharedMaterials = null, "sharedMaterials");
            Assert.Throws<NullReferenceException>(() => renderer.materials = null, "materials");
            Assert.AreEqual("only", Names(renderer.sharedMaterials), "a refused array changes nothing");
        }

        [Test]
        public void MaterialsGivesTheRendererItsOwnCopyOfEverySlot()
        {
            Renderer renderer = NewRenderer("copies");
            Material a = NamedMaterial("A");
            Material b = NamedMaterial("B");
            renderer.sharedMaterials = new Material[] { a, b };
            Material[] own = renderer.materials;
            Assert.AreEqual("A (Instance), B (Instance)", Names(own));
            Assert.AreEqual("A (Instance), B (Instance)", Names(renderer.sharedMaterials), "the slots hold the copies");
            Material[] again = renderer.materials;
            Assert.AreSame(own[0], again[0], "no second copy");
            Assert.AreSame(own[1], again[1], "no second copy");
            Assert.IsTrue(own != renderer.materials, "a new array each time");
        }

        [Test]
        public void ADestroyedMaterialStoredInTheFirstSlotReadsBackNull()
        {
            Renderer renderer = NewRenderer("stale");
            Material gone = NamedMaterial("gone");
            TavikEngine.Object.DestroyImmediate(gone);
            renderer.sharedMaterial = gone;
            Assert.AreEqual(1, renderer.sharedMaterials.Length);
            Assert.IsNull(renderer.sharedMaterial);
        }

        [Test]
        public void ProjectorFieldsReadBackAndTheSecondNamesAreTheSameProperties()
        {
            Projector projector = (Projector)new GameObject("projector").AddComponent(typeof(Projector));
            projector.nearClipPlane = 0.5f;
            projector.farClipPlane = 40;
            projector.fieldOfView = 30;
            projector.aspectRatio = 2;
            projector.ignoreLayers = 1 << 5;
            Assert.AreEqual(0.5f, projector.nearClipPlane);
            Assert.AreEqual(40f, projector.farClipPlane);
            Assert.AreEqual(30f, projector.fieldOfView);
            Assert.AreEqual(2f, projector.aspectRatio);
            Assert.AreEqual(32, projector.ignoreLayers);

            projector.orthographic = true;
            Assert.IsTrue(projector.isOrthographic);
            projector.isOrthographic = false;
            Assert.IsFalse(projector.orthographic);
            projector.orthographicSize = 3;
            Assert.AreEqual(3f, projector.orthoSize);
            projector.orthoSize = 7;
            Assert.AreEqual(7f, projector.orthographicSize);
        }

        [Test]
        public void ProjectorAndSkyboxMaterialsReadBack()
        {
            Projector projector = (Projector)new GameObject("projecting").AddComponent(typeof(Projector));
            Assert.IsNull(projector.material);
            Material shadow = NamedMaterial("Shadow");
            projector.material = shadow;
            Assert.AreSame(shadow, projector.material);
            Material gone = NamedMaterial("gone");
            TavikEngine.Object.DestroyImmediate(gone);
            projector.material = gone;
            Assert.IsNull(projector.material, "a destroyed material is stored by ID and reads back null");

            Skybox skybox = (Skybox)new GameObject("sky").AddComponent(typeof(Skybox));
            Assert.IsNull(skybox.material);
            Material sky = NamedMaterial("Sky");
            skybox.material = sky;
            Assert.AreSame(sky, skybox.material);
            skybox.material = null;
            Assert.IsNull(skybox.material);
        }

        [Test]
        public void DestroyedReceiversRaiseTheNullReferenceException()
        {
            GameObject holder = new GameObject("doomed", typeof(Projector), typeof(Skybox));
            holder.AddComponent("MeshRenderer");
            Renderer renderer = holder.renderer;
            Projector projector = (Projector)holder.GetComponent(typeof(Projector));
            Skybox skybox = (Skybox)holder.GetComponent(typeof(Skybox));
            TavikEngine.Object.DestroyImmediate(holder);
            Material material = NamedMaterial("kept");
            Action[] calls = {
                () => { var m = renderer.material; }, () => renderer.material = material,
                () => { var m = renderer.sharedMaterials; }, () => renderer.sharedMaterials = new Material[0],
                () => { var m = renderer.materials; }, () => { var n = projector.nearClipPlane; },
                () => projector.orthoSize = 1, () => projector.material = material, () => { var m = skybox.material; },
                () => skybox.material = material,
            };
            for (int i = 0; i < calls.Length; ++i)
                Assert.Throws<NullReferenceException>(calls[i], "call " + i);
        }
    }
}
