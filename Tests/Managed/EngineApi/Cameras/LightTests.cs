using System;
using TavikEngine;
using TavikTests;

namespace CameraTests
{
    public class LightTests
    {
        [Test]
        public void SettingsReadBack()
        {
            using (GraphicsTestScene scene = new GraphicsTestScene())
            {
                Light light = scene.MakeLight("settings");
                light.type = LightType.Spot;
                Assert.AreEqual(LightType.Spot, light.type);
                light.color = new Color(0.5F, 0.25F, 1, 1);
                Assert.AreEqual(new Color(0.5F, 0.25F, 1, 1), light.color);
                light.shadows = LightShadows.Soft;
                Assert.AreEqual(LightShadows.Soft, light.shadows);
                light.shadowStrength = 0.5F;
                Assert.AreEqual(0.5F, light.shadowStrength);
                light.shadowConstantBias = 0.25F;
                Assert.AreEqual(0.25F, light.shadowConstantBias);
                light.shadowObjectSizeBias = 0.125F;
                Assert.AreEqual(0.125F, light.shadowObjectSizeBias);
                light.attenuate = false;
                Assert.IsFalse(light.attenuate);
                light.spotAngle = 45;
                Assert.AreEqual(45.0F, light.spotAngle);
                light.renderMode = LightRenderMode.ForceVertex;
                Assert.AreEqual(LightRenderMode.ForceVertex, light.renderMode);
                light.cullingMask = 1 << 31;
                Assert.AreEqual(1 << 31, light.cullingMask);
            }
        }

        [Test]
        public void IntensityAndRangeAreKeptInBounds()
        {
            using (GraphicsTestScene scene = new GraphicsTestScene())
            {
                Light light = scene.MakeLight("bounds");
                float[,] intensities = { { 9, 8 }, { -1, 0 }, { 3.5F, 3.5F }, { 8, 8 }, { 0, 0 }, { float.NaN, 0 } };
                for (int row = 0; row < intensities.GetLength(0); ++row)
                {
                    light.intensity = intensities[row, 0];
                    Assert.AreEqual(intensities[row, 1], light.intensity, "intensity " + intensities[row, 0]);
                }
                // A range that is not finite is refused: the light keeps its last one.
                float[,] ranges = { { -5, 0 }, { 0, 0 }, { 7, 7 }, { float.NaN, 7 } };
                for (int row = 0; row < ranges.GetLength(0); ++row)
                {
                    light.range = ranges[row, 0];
                    Assert.AreEqual(ranges[row, 1], light.range, "range " + ranges[row, 0]);
                }
            }
        }

        [Test]
        public void GetLightsFindsTheEnabledLightsOfATypeOnALayer()
        {
            using (GraphicsTestScene scene = new GraphicsTestScene())
            {
                Light point = scene.MakeLight("point");
                point.type = LightType.Point;
                Light notLayerZero = scene.MakeLight("point off layer 0");
                notLayerZero.type = LightType.Point;
                notLayerZero.cullingMask = ~1;
                Light spot = scene.MakeLight("spot on layer 31");
                spot.type = LightType.Spot;
                spot.cullingMask = 1 << 31;
                Light disabled = scene.MakeLight("disabled point");
                disabled.enabled = false;

                Light[] onZero = Light.GetLights(LightType.Point, 0);
                Assert.AreEqual(1, onZero.Length, "points on layer 0");
                Assert.AreSame(point, onZero[0]);
                Assert.AreEqual(2, Light.GetLights(LightType.Point, 4).Length, "points on layer 4");
                Light[] onLast = Light.GetLights(LightType.Spot, 31);
                Assert.AreEqual(1, onLast.Length, "spots on layer 31");
                Assert.AreSame(spot, onLast[0]);
                Assert.AreEqual(0, Light.GetLights(LightType.Spot, 30).Length, "spots on layer 30");

                Light[] none = Light.GetLights(LightType.Directional, 0);
                Assert.IsNotNull(none, "no light of the type");
                Assert.AreEqual(0, none.Length);
                Assert.AreEqual(0, Light.GetLights(LightType.Point, 32).Length, "no layer 32");
                Assert.AreEqual(0, Light.GetLights(LightType.Point, -1).Length, "no layer -1");
            }
        }

        [Test]
        public void ACookieReadsBackUntilClearedOrDestroyed()
        {
            using (GraphicsTestScene scene = new GraphicsTestScene())
            {
                Light light = scene.MakeLight("cookie");
                light.type = LightType.Spot;
                Assert.IsNull(light.cookie, "none at first");
                Assert.IsNull(light.flare, "no flare at first");
                Texture2D cookie = new Texture2D(16, 16);
                light.cookie = cookie;
                Assert.AreSame(cookie, light.cookie);
                light.cookie = null;
                Assert.IsNull(light.cookie, "null clears");

                Light point = scene.MakeLight("point cookie");
                point.type = LightType.Point;
                Cubemap cube = new Cubemap(16, TextureFormat.ARGB32, false);
                point.cookie = cube;
                Assert.AreSame(cube, point.cookie, "a point light takes a cube map");
                point.cookie = cookie;
                Assert.IsNull(point.cookie, "but not a flat texture");
                TavikEngine.Object.DestroyImmediate(cube);

                light.cookie = cookie;
                TavikEngine.Object.DestroyImmediate(cookie);
                Assert.IsNull(light.cookie, "a destroyed cookie");
                Texture2D another = new Texture2D(8, 8);
                light.cookie = another;
                light.cookie = cookie;
                Assert.IsNull(light.cookie, "setting a destroyed one clears");
                TavikEngine.Object.DestroyImmediate(another);

                Light gone = scene.Destroyed(scene.MakeLight("gone"));
                Assert.Throws<NullReferenceException>(() => { Texture t = gone.cookie; }, "get on a destroyed light");
                Assert.Throws<NullReferenceException>(() => gone.cookie = null, "set on a destroyed light");
            }
        }

        [Test]
        public void PixelLightCountIsTheQualityLevels()
        {
            int saved = QualitySettings.pixelLightCount;
            Light.pixelLightCount = 3;
            Assert.AreEqual(3, QualitySettings.pixelLightCount);
            QualitySettings.pixelLightCount = 5;
            Assert.AreEqual(5, Light.pixelLightCount);
            QualitySettings.pixelLightCount = saved;
        }

        [Test]
        public void NullAndDestroyedLightsRaise()
        {
            using (GraphicsTestScene scene = new GraphicsTestScene())
            {
                Light destroyed = scene.Destroyed(scene.MakeLight("gone"));
                Action<Light>[] calls = {
                    l => l.type = LightType.Spot,  l => { Color c = l.color; },
                    l => l.intensity = 1,          l => { float r = l.range; },
                    l => l.shadows = LightShadows.Hard, l => l.spotAngle = 10,
                    l => { int m = l.cullingMask; }, l => l.renderMode = LightRenderMode.Auto,
                };
                for (int index = 0; index < calls.Length; ++index)
                {
                    NullReferenceException error =
                        Assert.Throws<NullReferenceException>(() => calls[index](destroyed), "call " + index);
                    Assert.AreEqual("", error.Message, "call " + index);
                }
                Light none = null;
                Assert.Throws<NullReferenceException>(() => { float i = none.intensity; }, "null light");
            }
        }

        [Test]
        public void GameObjectsAndComponentsFindTheirLight()
        {
            using (GraphicsTestScene scene = new GraphicsTestScene())
            {
                GameObject plain = scene.Make("plain");
                Assert.IsNull(plain.light);
                Assert.IsNull(plain.transform.light);
                Light light = scene.MakeLight("lit");
                Assert.AreSame(light, light.gameObject.light);
                Assert.AreSame(light, light.transform.light);
            }
        }
    }
}
