using System;
using TavikEngine;
using TavikTests;

namespace ParticleTests
{
    // Particle emitters and animators as scripts drive them.
    public class ParticleTests
    {
        static ParticleEmitter MakeEmitter(string name)
        {
            GameObject gameObject = new GameObject(name);
            gameObject.AddComponent("EllipsoidParticleEmitter");
            gameObject.AddComponent("ParticleAnimator");
            return gameObject.particleEmitter;
        }

        static void Done(Component component)
        {
            TavikEngine.Object.DestroyImmediate(component.gameObject, false);
        }

        static Particle MakeParticle(float x, float energy)
        {
            Particle particle = new Particle();
            particle.position = new Vector3(x, 0, 0);
            particle.velocity = new Vector3(0, 1, 0);
            particle.size = 2;
            particle.energy = energy;
            particle.color = new Color(1, 0.5f, 0, 1);
            return particle;
        }

        [Test]
        public void TheEmitterGettersFindTheEmitter()
        {
            ParticleEmitter emitter = MakeEmitter("getters");
            Assert.IsNotNull(emitter, "gameObject.particleEmitter");
            Assert.AreSame(emitter, emitter.particleEmitter, "component.particleEmitter");
            GameObject bare = new GameObject("bare");
            Assert.IsNull(bare.particleEmitter, "none on a bare object");
            TavikEngine.Object.DestroyImmediate(bare, false);
            Done(emitter);
        }

        [Test]
        public void SettersStoreWithoutMarkingDirty()
        {
            ParticleEmitter emitter = MakeEmitter("settings");
            ParticleAnimator animator = (ParticleAnimator)emitter.gameObject.GetComponent(typeof(ParticleAnimator));
            byte emitterFlags = NativeScene.FlagByte(emitter);
            byte animatorFlags = NativeScene.FlagByte(animator);
            emitter.minSize = 0.5f;
            emitter.maxSize = 0.75f;
            emitter.minEnergy = 1;
            emitter.maxEnergy = 2;
            emitter.minEmission = 3;
            emitter.maxEmission = 4;
            emitter.emitterVelocityScale = 0.25f;
            emitter.worldVelocity = new Vector3(1, 2, 3);
            emitter.localVelocity = new Vector3(4, 5, 6);
            emitter.rndVelocity = new Vector3(7, 8, 9);
            emitter.useWorldSpace = false;
            emitter.emit = false;
            animator.doesAnimateColor = false;
            animator.worldRotationAxis = new Vector3(1, 0, 0);
            animator.localRotationAxis = new Vector3(0, 1, 0);
            animator.sizeGrow = 0.5f;
            animator.rndForce = new Vector3(0, 0, 1);
            animator.force = new Vector3(0, -9, 0);
            animator.damping = 0.5f;
            animator.autodestruct = true;
            Assert.AreEqual(emitterFlags, NativeScene.FlagByte(emitter), "emitter flags");
            Assert.AreEqual(animatorFlags, NativeScene.FlagByte(animator), "animator flags");
            Assert.AreEqual(0.75f, emitter.maxSize, "maxSize");
            Assert.AreEqual(4f, emitter.maxEmission, "maxEmission");
            Assert.AreEqual(new Vector3(4, 5, 6), emitter.localVelocity, "localVelocity");
            Assert.IsFalse(emitter.useWorldSpace, "useWorldSpace");
            Assert.IsFalse(emitter.emit, "emit");
            Assert.AreEqual(new Vector3(0, -9, 0), animator.force, "force");
            Assert.IsTrue(animator.autodestruct, "autodestruct");
            Assert.IsFalse(animator.doesAnimateColor, "doesAnimateColor");
            Done(emitter);
        }

        [Test]
        public void ParticlesReadBackQuantised()
        {
            ParticleEmitter emitter = MakeEmitter("store");
            emitter.particles = new Particle[] { MakeParticle(1, 0.3f), MakeParticle(2, 0), MakeParticle(3, 3) };
            Particle[] read = emitter.particles;
            Assert.AreEqual(2, read.Length, "the spent one dropped");
            Assert.AreEqual(2, emitter.particleCount, "particleCount");
            Assert.AreEqual(0.2998046875f, read[0].energy, "energy in 1/1024 s");
            Assert.AreEqual(3f, read[1].energy, "whole seconds");
            Assert.AreEqual(3f, read[1].position.x, "order kept");
            Assert.AreEqual(2f, read[0].size, "size");
            Assert.AreEqual(128f / 255f, read[0].color.g, "8-bit colour");
            emitter.particles = null;
            Assert.AreEqual(0, emitter.particleCount, "null empties");
            Done(emitter);
        }

        [Test]
        public void EmittingOnRequest()
        {
            ParticleEmitter emitter = MakeEmitter("emit");
            emitter.minEmission = 5;
            emitter.maxEmission = 5;
            emitter.Emit();
            Assert.AreEqual(5, emitter.particleCount, "Emit() with both emissions 5");
            emitter.Emit(3);
            Assert.AreEqual(8, emitter.particleCount, "Emit(3)");
            emitter.Emit(-1);
            Assert.AreEqual(8, emitter.particleCount, "a negative count emits nothing");
            emitter.ClearParticles();
            emitter.Emit(new Vector3(1, 2, 3), Vector3.zero, 1, 2, new Color(1.5f, 0.5f, -1, 1));
            Particle[] read = emitter.particles;
            Assert.AreEqual(1, read.Length, "one particle");
            Assert.AreEqual(1f, read[0].color.r, "clamped channel");
            Assert.AreEqual(0f, read[0].color.b, "clamped low channel");
            Assert.AreEqual(new Vector3(1, 2, 3), read[0].position, "position");
            Done(emitter);
        }

        [Test]
        public void ColourAnimationNeedsFiveColours()
        {
            ParticleEmitter emitter = MakeEmitter("colours");
            ParticleAnimator animator = (ParticleAnimator)emitter.gameObject.GetComponent(typeof(ParticleAnimator));
            Color[] keys = animator.colorAnimation;
            Assert.AreEqual(5, keys.Length, "five keys");
            Assert.AreEqual(10f / 255f, keys[0].a, "default first key");
            TavikException error = Assert.Throws<TavikException>(() => animator.colorAnimation = new Color[4], "four");
            Assert.AreEqual(" Array needs to contain exactly 5 Colors for colorAnimation.", error.Message, "message");
            Assert.Throws<NullReferenceException>(() => animator.colorAnimation = null, "null");
            Assert.AreEqual(10f / 255f, animator.colorAnimation[0].a, "keys unchanged");
            animator.colorAnimation = new Color[] { Color.red, Color.green, Color.blue, Color.white, Color.black };
            Assert.AreEqual(Color.blue, animator.colorAnimation[2], "keys set");
            Done(emitter);
        }

        [Test]
        public void ADestroyedEmitterRaises()
        {
            ParticleEmitter emitter = MakeEmitter("gone");
            Done(emitter);
            Assert.Throws<NullReferenceException>(() => { int count = emitter.particleCount; }, "particleCount");
            Assert.Throws<NullReferenceException>(() => emitter.Emit(1), "Emit");
        }
    }
}
