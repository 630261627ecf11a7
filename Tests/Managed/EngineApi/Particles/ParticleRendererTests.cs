using System;
using TavikEngine;
using TavikTests;

namespace ParticleTests
{
    // The particle renderer's settings as scripts read and write them.
    public class ParticleRendererTests
    {
        static ParticleRenderer MakeRenderer(string name)
        {
            GameObject gameObject = new GameObject(name);
            return (ParticleRenderer)gameObject.AddComponent("ParticleRenderer");
        }

        static void Done(Component component)
        {
            TavikEngine.Object.DestroyImmediate(component.gameObject, false);
        }

        [Test]
        public void SettingsReadBackAndTheirSecondNamesReadTheSame()
        {
            ParticleRenderer renderer = MakeRenderer("settings");
            Assert.AreSame(renderer, renderer.gameObject.renderer, "a renderer of its game object");
            renderer.particleRenderMode = ParticleRenderMode.Stretched;
            Assert.AreEqual(ParticleRenderMode.Stretched, renderer.particleRenderMode);
            renderer.lengthScale = 3;
            renderer.velocityScale = 0.5f;
            renderer.cameraVelocityScale = 0.25f;
            Assert.AreEqual(3f, renderer.lengthScale);
            Assert.AreEqual(0.5f, renderer.velocityScale);
            Assert.AreEqual(0.25f, renderer.cameraVelocityScale);

            renderer.maxParticleSize = 0.75f;
            Assert.AreEqual(0.75f, renderer.particleSizeLimit);
            renderer.particleSizeLimit = 0.125f;
            Assert.AreEqual(0.125f, renderer.maxParticleSize);

            renderer.uvAnimationXTile = 4;
            Assert.AreEqual(4, renderer.uvAnimationColumns);
            renderer.uvAnimationColumns = 3;
            Assert.AreEqual(3, renderer.uvAnimationXTile);
            renderer.uvAnimationYTile = 2;
            renderer.uvAnimationCycles = 1.5f;
            Assert.AreEqual(3, renderer.uvAnimationXTile, "the other tile count is kept");
            Assert.AreEqual(2, renderer.uvAnimationYTile);
            Assert.AreEqual(1.5f, renderer.uvAnimationCycles);
            Done(renderer);
        }

        // The particle setters store the value and leave the dirty bits alone.
        [Test]
        public void FieldSettersMarkNothing()
        {
            ParticleRenderer renderer = MakeRenderer("clean");
            NativeScene.ClearLoadState(renderer);
            int before = NativeScene.FlagByte(renderer);
            Action[] setters = {
                () => renderer.particleRenderMode = ParticleRenderMode.SortedBillboard, () => renderer.lengthScale = 4,
                () => renderer.velocityScale = 1, () => renderer.cameraVelocityScale = 1,
                () => renderer.maxParticleSize = 1, () => renderer.uvAnimationXTile = 2,
                () => renderer.uvAnimationYTile = 2, () => renderer.uvAnimationCycles = 2,
            };
            for (int index = 0; index < setters.Length; ++index)
            {
                setters[index]();
                Assert.AreEqual(before, (int)NativeScene.FlagByte(renderer), "setter " + index);
            }
            Done(renderer);
        }

        [Test]
        public void UVTilesAreCopiedBothWaysAndNullRaises()
        {
            ParticleRenderer renderer = MakeRenderer("tiles");
            Rect[] frames = { new Rect(0, 0, 0.5f, 1), new Rect(0.5f, 0, 0.5f, 1), new Rect(0.25f, 0.25f, 0.5f, 0.5f) };
            renderer.uvTiles = frames;
            frames[0] = new Rect(9, 9, 9, 9);
            Rect[] read = renderer.uvTiles;
            Assert.AreEqual(3, read.Length);
            Assert.AreEqual(new Rect(0, 0, 0.5f, 1), read[0], "a copy was stored");
            Assert.AreEqual(new Rect(0.25f, 0.25f, 0.5f, 0.5f), read[2]);
            read[1] = new Rect(7, 7, 7, 7);
            Assert.AreEqual(new Rect(0.5f, 0, 0.5f, 1), renderer.uvTiles[1], "the getter returns a copy");

            NullReferenceException raised = Assert.Throws<NullReferenceException>(() => renderer.uvTiles = null);
            Assert.AreEqual("", raised.Message);
            Assert.AreEqual(3, renderer.uvTiles.Length, "unchanged");
            renderer.uvTiles = new Rect[0];
            Assert.AreEqual(0, renderer.uvTiles.Length, "an empty array draws the whole texture");
            Done(renderer);
        }

        [Test]
        public void CurvesAreCopiedBothWaysAndNullEmptiesThem()
        {
            ParticleRenderer renderer = MakeRenderer("curves");
            var curves = new[] {
                new { Name = "width", Get = (Func<AnimationCurve>)(() => renderer.widthCurve),
                      Set = (Action<AnimationCurve>)(c => renderer.widthCurve = c) },
                new { Name = "height", Get = (Func<AnimationCurve>)(() => renderer.heightCurve),
                      Set = (Action<AnimationCurve>)(c => renderer.heightCurve = c) },
                new { Name = "rotation", Get = (Func<AnimationCurve>)(() => renderer.rotationCurve),
                      Set = (Action<AnimationCurve>)(c => renderer.rotationCurve = c) },
            };
            foreach (var c in curves)
            {
                AnimationCurve source = new AnimationCurve(new Keyframe(0, 0), new Keyframe(1, 90));
                c.Set(source);
                source.AddKey(0.5f, 7);
                AnimationCurve read = c.Get();
                Assert.AreEqual(2, read.length, c.Name + ": the renderer keeps its own copy");
                Assert.IsTrue(Math.Abs(read.Evaluate(0.5f) - 45f) < 1e-3f, c.Name + ": halfway");
                read.AddKey(0.25f, 3);
                Assert.AreEqual(2, c.Get().length, c.Name + ": the getter returns a copy");
                Assert.IsFalse(ReferenceEquals(c.Get(), c.Get()), c.Name + ": a new curve each time");

                c.Set(null);
                Assert.AreEqual(0, c.Get().length, c.Name + ": null empties the curve");
                Assert.AreEqual(0, c.Get().keys.Length, c.Name + ": no keys");
            }
            Done(renderer);
        }

        [Test]
        public void EveryCallOfADestroyedRendererRaises()
        {
            ParticleRenderer renderer = MakeRenderer("gone");
            Done(renderer);
            Action[] calls = {
                () => { ParticleRenderMode m = renderer.particleRenderMode; }, () => renderer.lengthScale = 1,
                () => { float s = renderer.particleSizeLimit; },                () => renderer.uvAnimationColumns = 1,
                () => { Rect[] t = renderer.uvTiles; },                          () => renderer.uvTiles = new Rect[0],
                () => { AnimationCurve w = renderer.widthCurve; },               () => renderer.rotationCurve = null,
            };
            for (int index = 0; index < calls.Length; ++index)
                Assert.Throws<NullReferenceException>(calls[index], "call " + index);
        }
    }
}
