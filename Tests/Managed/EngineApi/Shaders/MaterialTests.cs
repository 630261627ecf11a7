using System;
using TavikEngine;
using TavikTests;

namespace ShaderTests
{
    public class MaterialTests
    {
        static Material Tinted()
        {
            return new Material(ShaderTests.Tinted());
        }

        [Test]
        public void TheThreeConstructorsBindANewMaterial()
        {
            Material fromShader = Tinted();
            Assert.IsTrue(fromShader != null);
            Assert.AreSame(ShaderTests.Tinted(), fromShader.shader);
            Assert.AreEqual("Tests/Tinted", fromShader.name);

            Material fromText = new Material("Shader \"Tests/FromText\" { Properties { _Gloss (\"Gloss\", Float) = 0.25 } " +
                                             "SubShader { Pass { } } }");
            Assert.IsTrue(fromText.shader.isSupported);
            Assert.AreEqual("Tests/FromText", fromText.shader.name);
            Assert.AreEqual(0.25F, fromText.GetFloat("_Gloss"), "the declared default");
            Assert.IsTrue(Material.Create("Shader \"Tests/Created\" { SubShader { Pass { } } }") != null);

            fromShader.color = new Color(0.5F, 0.25F, 1F, 1F);
            Material copy = new Material(fromShader);
            Assert.AreNotEqual(fromShader.GetInstanceID(), copy.GetInstanceID());
            Assert.AreSame(fromShader.shader, copy.shader);
            Assert.AreEqual(new Color(0.5F, 0.25F, 1F, 1F), copy.color);
            copy.color = new Color(0F, 0F, 0F, 1F);
            Assert.AreEqual(new Color(0.5F, 0.25F, 1F, 1F), fromShader.color, "the copy is its own material");
        }

        [Test]
        public void ConstructorsGivenANullOrDestroyedSourceRaiseAndLeaveTheHandleUnbound()
        {
            Material destroyed = Tinted();
            TavikEngine.Object.DestroyImmediate(destroyed);
            Material unbound = null;
            Action[] constructions = {
                () => unbound = new Material((Material)null),
                () => unbound = new Material(destroyed),
                () => unbound = new Material((Shader)null),
            };
            foreach (Action construct in constructions)
            {
                NullReferenceException raised = Assert.Throws<NullReferenceException>(construct);
                Assert.AreEqual("", raised.Message);
                Assert.IsNull(unbound, "the constructor did not complete");
            }
        }

        [Test]
        public void ColorVectorAndFloatPropertiesReadBackWhatWasSet()
        {
            Material material = Tinted();
            Assert.AreEqual(new Color(1F, 1F, 1F, 1F), material.color, "the declared default");
            material.color = new Color(0.2F, 0.4F, 0.6F, 0.8F);
            Assert.AreEqual(new Color(0.2F, 0.4F, 0.6F, 0.8F), material.GetColor("_Color"), "color is _Color");

            material.SetVector("_Wind", new Vector4(1F, -2F, 3F, 40F));
            Assert.AreEqual(new Color(1F, -2F, 3F, 40F), material.GetColor("_Wind"), "x, y, z, w are r, g, b, a");
            material.SetColor("_Shade", new Color(0.1F, 0.2F, 0.3F, 0.4F));
            Assert.AreEqual(new Vector4(0.1F, 0.2F, 0.3F, 0.4F), material.GetVector("_Shade"));

            material.SetFloat("_Gloss", 0.875F);
            Assert.AreEqual(0.875F, material.GetFloat("_Gloss"));
            Assert.IsTrue(material.HasProperty("_Gloss"));
        }

        [Test]
        public void UnknownNamesGiveTheDefaults()
        {
            Material material = Tinted();
            Assert.AreEqual(0F, material.GetFloat("_NoSuchProperty"));
            Assert.AreEqual(new Color(0F, 0F, 0F, 0F), material.GetColor("_NoSuchProperty"));
            Assert.AreEqual(Matrix4x4.identity, material.GetMatrix("_NoSuchProperty"));
            Assert.AreEqual(new Vector2(0F, 0F), material.GetTextureOffset("_NoSuchProperty"));
            Assert.AreEqual(new Vector2(1F, 1F), material.GetTextureScale("_NoSuchProperty"));
            Assert.IsFalse(material.HasProperty("_NoSuchProperty"));
        }

        [Test]
        public void MatricesAndTexturePlacementsReadBackWhatWasSet()
        {
            Material material = Tinted();
            Matrix4x4 matrix = Matrix4x4.identity;
            matrix.m03 = 7F;
            matrix.m12 = -3F;
            matrix.m30 = 0.5F;
            material.SetMatrix("_Placement", matrix);
            Assert.AreEqual(matrix, material.GetMatrix("_Placement"));

            material.mainTextureOffset = new Vector2(0.25F, 0.5F);
            material.mainTextureScale = new Vector2(2F, 3F);
            Assert.AreEqual(new Vector2(0.25F, 0.5F), material.GetTextureOffset("_MainTex"), "offset is _MainTex's");
            Assert.AreEqual(new Vector2(2F, 3F), material.GetTextureScale("_MainTex"), "scale is _MainTex's");
            Assert.AreEqual(new Vector2(0.25F, 0.5F), material.mainTextureOffset);
            Assert.AreEqual(new Vector2(2F, 3F), material.mainTextureScale);
        }

        [Test]
        public void MainTextureIsTheMainTexPropertyAndNullClearsIt()
        {
            Material material = Tinted();
            Texture2D texture = new Texture2D(4, 4);
            material.mainTexture = texture;
            Assert.AreSame(texture, material.GetTexture("_MainTex"));
            Assert.AreSame(texture, material.mainTexture);

            material.SetTexture("_MainTex", null);
            Assert.IsNull(material.mainTexture, "null clears it");
            material.SetTexture("_MainTex", texture);
            Texture2D destroyed = new Texture2D(4, 4);
            TavikEngine.Object.DestroyImmediate(destroyed);
            material.SetTexture("_MainTex", destroyed);
            Assert.IsNull(material.mainTexture, "a destroyed texture clears it too");
            Assert.IsNull(material.GetTexture("_NoSuchTexture"));
        }

        [Test]
        public void GetTagSearchesTheFirstSubshaderOrAllOfThem()
        {
            Material material = Tinted();
            Assert.AreEqual("Opaque", material.GetTag("RenderType", false));
            Assert.AreEqual("", material.GetTag("Extra", false), "only the first subshader");
            Assert.AreEqual("Later", material.GetTag("Extra", true), "a later subshader");
            Assert.AreEqual("none", material.GetTag("Extra", false, "none"));
            Assert.AreEqual("none", material.GetTag("Missing", true, "none"));
            Assert.AreEqual("", material.GetTag("Missing", false), "the two-argument default");
            Assert.AreEqual("", material.GetTag(null, false, null), "null strings are empty ones");

            material.shader = null;
            Assert.AreEqual("none", material.GetTag("RenderType", true, "none"), "no shader: the default");
        }

        [Test]
        public void LerpBlendsFloatsAndColoursWithTClampedToOne()
        {
            Material start = Tinted();
            Material end = Tinted();
            start.SetFloat("_Gloss", 0F);
            end.SetFloat("_Gloss", 1F);
            start.color = new Color(0F, 0F, 0F, 0F);
            end.color = new Color(1F, 0.5F, 0.25F, 1F);

            Material blend = Tinted();
            blend.Lerp(start, end, 0.25F);
            Assert.AreEqual(0.25F, blend.GetFloat("_Gloss"));
            Assert.AreEqual(new Color(0.25F, 0.125F, 0.0625F, 0.25F), blend.color);

            blend.Lerp(start, end, 1.5F);
            Assert.AreEqual(1F, blend.GetFloat("_Gloss"));
            Assert.AreEqual(new Color(1F, 0.5F, 0.25F, 1F), blend.color);
            blend.Lerp(start, end, -3F);
            Assert.AreEqual(0F, blend.GetFloat("_Gloss"));
        }

        [Test]
        public void RenderQueueSetByAScriptStaysWhenTheShaderChanges()
        {
            Material material = Tinted();
            Assert.AreEqual(3000, material.renderQueue, "the shader's queue");
            material.shader = Shader.Find("Tests/Tinted");
            material.renderQueue = 2000;
            Assert.AreEqual(2000, material.renderQueue);
            material.shader = NativeShaders.AddShader("Shader \"Tests/Overlay\" { SubShader { Tags { \"Queue\" = \"Overlay\" } Pass { } } }");
            Assert.AreEqual(2000, material.renderQueue);
        }

        [Test]
        public void ShaderOfAMaterialWithoutOneIsTheDefaultShader()
        {
            Material material = Tinted();
            material.shader = null;
            Shader fallback = material.shader;
            Assert.IsTrue(fallback != null);
            Assert.AreNotEqual(ShaderTests.Tinted().GetInstanceID(), fallback.GetInstanceID());
            Shader destroyed = NativeShaders.AddShader("Shader \"Tests/Gone\" { SubShader { Pass { } } }");
            TavikEngine.Object.DestroyImmediate(destroyed, true);
            material.shader = destroyed;
            Assert.AreEqual(fallback.GetInstanceID(), material.shader.GetInstanceID(), "a destroyed shader clears it");
        }

        [Test]
        public void PassCountIsTheFirstSubshadersPasses()
        {
            Assert.AreEqual(2, Tinted().passCount);
        }

        // Applying a pass that exists needs the graphics device, which this host does not make.
        [Test]
        public void SetPassOfAMissingPassFailsAndIsReported()
        {
            NativeLog.TakeReports();
            Assert.IsFalse(Tinted().SetPass(2), "the first subshader has two passes");
            Assert.IsTrue(NativeLog.TakeReports().Length > 0, "the missing pass is reported");
        }

        [Test]
        public void CopyPropertiesFromMaterialTakesTheSourcesValues()
        {
            Material source = Tinted();
            source.color = new Color(0F, 1F, 0F, 1F);
            source.SetFloat("_OnlyInSource", 9F);
            Material target = Tinted();
            target.color = new Color(1F, 0F, 0F, 1F);
            target.CopyPropertiesFromMaterial(source);
            Assert.AreEqual(new Color(0F, 1F, 0F, 1F), target.color);
            Assert.AreEqual(9F, target.GetFloat("_OnlyInSource"));
            source.color = new Color(0F, 0F, 1F, 1F);
            Assert.AreEqual(new Color(0F, 1F, 0F, 1F), target.color, "a copy, not a share");

            target.CopyPropertiesFromMaterial(target);
            Assert.AreEqual(new Color(0F, 1F, 0F, 1F), target.color, "copying itself keeps its values");
        }

        [Test]
        public void CallsOnADestroyedMaterialOrWithADestroyedArgumentRaiseTheNullReferenceException()
        {
            Material live = Tinted();
            Material destroyed = Tinted();
            TavikEngine.Object.DestroyImmediate(destroyed);
            Action[] calls = {
                () => { Shader value = destroyed.shader; },
                () => destroyed.shader = ShaderTests.Tinted(),
                () => destroyed.color = new Color(),
                () => { Color value = destroyed.color; },
                () => destroyed.SetFloat("_Gloss", 1F),
                () => destroyed.GetFloat("_Gloss"),
                () => destroyed.SetMatrix("_Placement", Matrix4x4.identity),
                () => destroyed.GetMatrix("_Placement"),
                () => destroyed.mainTextureOffset = new Vector2(),
                () => { Vector2 value = destroyed.mainTextureScale; },
                () => destroyed.HasProperty("_Gloss"),
                () => destroyed.mainTexture = null,
                () => { Texture value = destroyed.mainTexture; },
                () => destroyed.GetTag("RenderType", true),
                () => { int value = destroyed.passCount; },
                () => destroyed.SetPass(0),
                () => destroyed.renderQueue = 1,
                () => { int value = destroyed.renderQueue; },
                () => live.Lerp(destroyed, live, 0.5F),
                () => live.Lerp(live, null, 0.5F),
                () => destroyed.Lerp(live, live, 0.5F),
                () => live.CopyPropertiesFromMaterial(destroyed),
                () => live.CopyPropertiesFromMaterial(null),
            };
            for (int index = 0; index < calls.Length; ++index)
            {
                NullReferenceException raised = Assert.Throws<NullReferenceException>(calls[index], "call " + index);
                Assert.AreEqual("", raised.Message, "call " + index);
            }
        }
    }
}
