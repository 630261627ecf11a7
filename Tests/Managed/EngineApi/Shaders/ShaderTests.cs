using System;
using TavikEngine;
using TavikTests;

namespace ShaderTests
{
    public class ShaderTests
    {
        // Two subshaders: the first transparent with two passes, the second only adds a tag.
        internal const string TintedText =
            "Shader \"Tests/Tinted\" {\n" +
            "  Properties {\n" +
            "    _Color (\"Main Color\", Color) = (1, 1, 1, 1)\n" +
            "    _Gloss (\"Gloss\", Float) = 0.5\n" +
            "    _Tint (\"Tint\", Static Color) = (0.25, 0.5, 0.75, 1)\n" +
            "    _Cutoff (\"Cutoff\", Static Range (0, 1)) = 0.125\n" +
            "    _MainTex (\"Base\", 2D) = \"white\" {}\n" +
            "  }\n" +
            "  SubShader { Tags { \"Queue\" = \"Transparent\" \"RenderType\" = \"Opaque\" } Pass { } Pass { } }\n" +
            "  SubShader { Tags { \"Extra\" = \"Later\" } Pass { } }\n" +
            "}\n";

        static Shader tinted;

        internal static Shader Tinted()
        {
            if (tinted == null)
                tinted = NativeShaders.AddShader(TintedText);
            return tinted;
        }

        static Shader Parsed(string name, string body)
        {
            return NativeShaders.AddShader("Shader \"" + name + "\" { " + body + " }");
        }

        [Test]
        public void FindGivesTheListedShaderAndNullForAnUnknownName()
        {
            Shader shader = Tinted();
            Assert.AreSame(shader, Shader.Find("Tests/Tinted"));
            Assert.IsNull(Shader.Find("Tests/Missing"));
            Assert.IsNull(Shader.Find(null), "a null name is the empty name");
        }

        [Test]
        public void AShaderThatDoesNotParseIsNotSupported()
        {
            Assert.IsTrue(Tinted().isSupported);
            Shader broken = new Material("Shader \"Tests/Broken\" { SubShader { Pass { Bogus } } }").shader;
            Assert.IsFalse(broken.isSupported);
            NativeLog.TakeReports();
        }

        [Test]
        public void PropertyToIDGivesOneIDPerName()
        {
            int color = Shader.PropertyToID("_Color");
            Assert.AreEqual(color, Shader.PropertyToID("_Color"));
            Assert.AreNotEqual(color, Shader.PropertyToID("_color"), "names differ in case");
            string wide = "_Farbe\u00e4";
            Assert.AreEqual(Shader.PropertyToID(wide), Shader.PropertyToID("_Farbe" + "\u00e4"));
            Assert.AreNotEqual(Shader.PropertyToID(wide), Shader.PropertyToID("_Farbe"));
            string longName = new string('x', 300);
            Assert.AreEqual(Shader.PropertyToID(longName), Shader.PropertyToID(new string('x', 300)));
            Assert.AreNotEqual(Shader.PropertyToID(longName), Shader.PropertyToID(new string('x', 299)));
            Assert.AreEqual(Shader.PropertyToID(""), Shader.PropertyToID(null), "null is the empty name");
        }

        [Test]
        public void GlobalSettersWriteTheGlobalSheet()
        {
            Shader.SetGlobalColor("_TestGlobalColor", new Color(0.1F, 0.2F, 0.3F, 0.4F));
            Assert.AreEqual(new Vector4(0.1F, 0.2F, 0.3F, 0.4F), NativeShaders.GlobalVector("_TestGlobalColor"));

            // Vectors go in unchanged: no clamping of colour channels.
            Shader.SetGlobalVector("_TestGlobalVector", new Vector4(-2F, 3.5F, 100F, 0F));
            Assert.AreEqual(new Vector4(-2F, 3.5F, 100F, 0F), NativeShaders.GlobalVector("_TestGlobalVector"));

            Shader.SetGlobalFloat("_TestGlobalFloat", 2.75F);
            Assert.AreEqual(2.75F, NativeShaders.GlobalFloat("_TestGlobalFloat"));

            Matrix4x4 matrix = Matrix4x4.identity;
            matrix.m03 = 5F;
            matrix.m21 = -1F;
            Shader.SetGlobalMatrix("_TestGlobalMatrix", matrix);
            Assert.IsTrue(NativeShaders.HasGlobalMatrix("_TestGlobalMatrix"));
            // The matrix is kept as its four rows too.
            Assert.AreEqual(new Vector4(1F, 0F, 0F, 5F), NativeShaders.GlobalVector("_TestGlobalMatrix_0"));
            Assert.AreEqual(new Vector4(0F, -1F, 1F, 0F), NativeShaders.GlobalVector("_TestGlobalMatrix_2"));
        }

        [Test]
        public void GlobalTexGenAndTextureMatrixNameChangeTheGlobalTextureStage()
        {
            NativeShaders.AddGlobalTextureProperty("_TestGlobalTexture");
            int texGen, matrixName, identity, before, after;
            NativeShaders.GlobalTexEnv("_TestGlobalTexture", out texGen, out matrixName, out identity, out before);

            Shader.SetGlobalTexGenMode("_TestGlobalTexture", TexGenMode.CubeReflect);
            NativeShaders.GlobalTexEnv("_TestGlobalTexture", out texGen, out matrixName, out identity, out after);
            Assert.AreEqual((int)TexGenMode.CubeReflect, texGen);
            Assert.AreEqual(before + 1, after, "the stage is sent again");

            Shader.SetGlobalTextureMatrixName("_TestGlobalTexture", "_TestProjector");
            NativeShaders.GlobalTexEnv("_TestGlobalTexture", out texGen, out matrixName, out identity, out before);
            Assert.AreEqual(Shader.PropertyToID("_TestProjector"), matrixName);
            Assert.AreEqual(0, identity, "the matrix is read from the property, not taken as identity");
            Assert.AreEqual(after + 1, before);
        }

        [Test]
        public void TexGenAndTextureMatrixNameOfANameWithoutAStageChangeNothing()
        {
            NativeLog.TakeReports();
            Shader.SetGlobalTexGenMode("_TestNoSuchTexture", TexGenMode.SphereMap);
            Assert.AreEqual("SetGlobalTexGenMode: no global texture named _TestNoSuchTexture; nothing is changed\n",
                            NativeLog.TakeReports());
            Shader.SetGlobalTextureMatrixName("_TestNoSuchTexture", "_TestProjector");
            Assert.AreEqual("SetGlobalTextureMatrixName: no global texture named _TestNoSuchTexture; nothing is changed\n",
                            NativeLog.TakeReports());
            int texGen, matrixName, identity, changeCount;
            NativeShaders.GlobalTexEnv("_TestNoSuchTexture", out texGen, out matrixName, out identity, out changeCount);
            Assert.AreEqual(-1, texGen, "no stage was made");
        }

        [Test]
        public void SetGlobalTextureBindsALiveTextureAndRefusesAMissingOne()
        {
            Texture2D texture = new Texture2D(4, 4);
            Shader.SetGlobalTexture("_TestGlobalMap", texture);
            Assert.AreEqual(texture.GetInstanceID(), NativeShaders.GlobalTextureID("_TestGlobalMap"));

            Texture2D destroyed = new Texture2D(4, 4);
            TavikEngine.Object.DestroyImmediate(destroyed);
            foreach (Texture missing in new Texture[] { null, destroyed })
            {
                NullReferenceException raised =
                    Assert.Throws<NullReferenceException>(() => Shader.SetGlobalTexture("_TestGlobalMap", missing));
                Assert.AreEqual("", raised.Message);
                Assert.AreEqual(texture.GetInstanceID(), NativeShaders.GlobalTextureID("_TestGlobalMap"), "unchanged");
            }
        }

        [Test]
        public void StaticTexturesReachTheMaterialsAndReadBack()
        {
            Shader shader = Parsed("Tests/StaticTexture",
                                   "Properties { _Ramp (\"Ramp\", Static 2D) = \"white\" {} } SubShader { Pass { } }");
            Material user = new Material(shader);
            Texture2D ramp = new Texture2D(8, 2);
            shader.SetStaticTexture("_Ramp", ramp);
            Assert.AreSame(ramp, shader.GetStaticTexture("_Ramp"));
            Assert.AreEqual(ramp.GetInstanceID(), NativeShaders.MaterialTextureID(user, "_Ramp"), "the user draws with it");
            Assert.IsNull(shader.GetStaticTexture("_NoSuchTexture"));

            shader.SetStaticTexture("_Ramp", null);
            Assert.IsNull(shader.GetStaticTexture("_Ramp"), "null clears it");
            Assert.AreEqual(0, NativeShaders.MaterialTextureID(user, "_Ramp"));
        }

        [Test]
        public void KeywordsSwitchOnAndOff()
        {
            Shader.EnableKeyword("TEST_KEYWORD_ON");
            Assert.IsTrue(NativeShaders.IsKeywordEnabled("TEST_KEYWORD_ON"));
            Shader.DisableKeyword("TEST_KEYWORD_ON");
            Assert.IsFalse(NativeShaders.IsKeywordEnabled("TEST_KEYWORD_ON"));
        }

        [Test]
        public void LevelsOfDetailReadBackWhatWasSet()
        {
            Shader shader = Parsed("Tests/Lod", "SubShader { LOD 300 Pass { } } SubShader { LOD 100 Pass { } }");
            shader.maximumLOD = 200;
            Assert.AreEqual(200, shader.maximumLOD);

            int global = Shader.globalMaximumLOD;
            try
            {
                Shader.globalMaximumLOD = 150;
                Assert.AreEqual(150, Shader.globalMaximumLOD);
            }
            finally
            {
                Shader.globalMaximumLOD = global;
            }
        }

        [Test]
        public void RenderQueueComesFromTheQueueTag()
        {
            Assert.AreEqual(3000, Tinted().renderQueue, "Transparent");
            Assert.AreEqual(2000, Parsed("Tests/Plain", "SubShader { Pass { } }").renderQueue, "the geometry queue");
        }

        [Test]
        public void StaticGettersReadTheParsedValuesAndSettersReachTheMaterials()
        {
            Shader shader = Parsed("Tests/Statics",
                                   "Properties { _Tint (\"Tint\", Static Color) = (0.25, 0.5, 0.75, 1) " +
                                   "_Cutoff (\"Cutoff\", Static Range (0, 1)) = 0.125 } SubShader { Pass { } }");
            Assert.AreEqual(0.125F, shader.GetStaticFloat("_Cutoff"));
            Assert.AreEqual(new Color(0.25F, 0.5F, 0.75F, 1F), shader.GetStaticColor("_Tint"));
            Assert.AreEqual(0F, shader.GetStaticFloat("_Missing"));
            Assert.AreEqual(new Color(0F, 0F, 0F, 0F), shader.GetStaticColor("_Missing"));

            Material user = new Material(shader);
            shader.SetStaticFloat("_Cutoff", 0.75F);
            shader.SetStaticColor("_Tint", new Color(1F, 0F, 0F, 1F));
            Assert.AreEqual(0.75F, user.GetFloat("_Cutoff"));
            Assert.AreEqual(new Color(1F, 0F, 0F, 1F), user.GetColor("_Tint"));
            Assert.AreEqual(0.125F, shader.GetStaticFloat("_Cutoff"), "the parsed value stays");

            // A float reaches the materials even when the shader does not declare it; a colour does not.
            shader.SetStaticFloat("_Undeclared", 4F);
            shader.SetStaticColor("_UndeclaredColor", new Color(1F, 1F, 1F, 1F));
            Assert.AreEqual(4F, user.GetFloat("_Undeclared"));
            Assert.IsFalse(user.HasProperty("_UndeclaredColor"));
        }

        [Test]
        public void InstanceCallsOnANullOrDestroyedShaderRaiseTheNullReferenceException()
        {
            Shader destroyed = Parsed("Tests/Destroyed", "SubShader { Pass { } }");
            TavikEngine.Object.DestroyImmediate(destroyed, true);
            foreach (Shader receiver in new Shader[] { null, destroyed, new Shader() })
            {
                Shader shader = receiver;
                Action[] calls = {
                    () => { bool value = shader.isSupported; },
                    () => { int value = shader.maximumLOD; },
                    () => shader.maximumLOD = 1,
                    () => { int value = shader.renderQueue; },
                    () => shader.SetStaticFloat("_Cutoff", 1F),
                    () => shader.GetStaticFloat("_Cutoff"),
                    () => shader.SetStaticColor("_Tint", new Color()),
                    () => shader.GetStaticColor("_Tint"),
                    () => shader.SetStaticTexture("_Ramp", null),
                    () => shader.GetStaticTexture("_Ramp"),
                };
                foreach (Action call in calls)
                {
                    NullReferenceException raised = Assert.Throws<NullReferenceException>(call);
                    // A null receiver is refused by the runtime before the call, with its own words.
                    if (receiver != null)
                        Assert.AreEqual("", raised.Message);
                }
            }
        }
    }
}
