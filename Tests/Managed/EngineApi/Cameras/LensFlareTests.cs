using TavikEngine;
using TavikTests;

namespace CameraTests
{
    public class LensFlareTests
    {
        [Test]
        public void BrightnessAndColourReadBack()
        {
            LensFlare lensFlare = (LensFlare)new GameObject("lens").AddComponent(typeof(LensFlare));
            Assert.AreEqual(1f, lensFlare.brightness);
            lensFlare.brightness = 0.25f;
            Assert.AreEqual(0.25f, lensFlare.brightness);
            lensFlare.color = new Color(1, 0.5f, 0, 1);
            Assert.AreEqual(new Color(1, 0.5f, 0, 1), lensFlare.color);
            TavikEngine.Object.DestroyImmediate(lensFlare.gameObject);
        }

        [Test]
        public void AFlareWithoutAnAssetReadsBackNull()
        {
            LensFlare lensFlare = (LensFlare)new GameObject("lens").AddComponent(typeof(LensFlare));
            Assert.IsNull(lensFlare.flare);
            lensFlare.flare = new Flare();
            Assert.IsNull(lensFlare.flare, "a flare made by a script has no asset behind it");
            lensFlare.flare = null;
            Assert.IsNull(lensFlare.flare);

            Light light = (Light)new GameObject("light").AddComponent(typeof(Light));
            Assert.IsNull(light.flare);
            light.flare = null;
            Assert.IsNull(light.flare);
            TavikEngine.Object.DestroyImmediate(lensFlare.gameObject);
            TavikEngine.Object.DestroyImmediate(light.gameObject);
        }
    }
}
