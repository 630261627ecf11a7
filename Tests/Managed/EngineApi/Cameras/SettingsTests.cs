using TavikEngine;
using TavikTests;

namespace CameraTests
{
    public class RenderSettingsTests
    {
        [Test]
        public void SceneSettingsReadBack()
        {
            bool fog = RenderSettings.fog;
            Color fogColor = RenderSettings.fogColor;
            float density = RenderSettings.fogDensity;
            Color ambient = RenderSettings.ambientLight;

            RenderSettings.fog = !fog;
            Assert.AreEqual(!fog, RenderSettings.fog);
            RenderSettings.fogColor = new Color(0.1F, 0.2F, 0.3F, 0.4F);
            Assert.AreEqual(new Color(0.1F, 0.2F, 0.3F, 0.4F), RenderSettings.fogColor);
            RenderSettings.fogDensity = 0.25F;
            Assert.AreEqual(0.25F, RenderSettings.fogDensity);
            RenderSettings.ambientLight = new Color(0.5F, 0.5F, 0, 1);
            Assert.AreEqual(new Color(0.5F, 0.5F, 0, 1), RenderSettings.ambientLight);
            RenderSettings.haloStrength = 0.75F;
            Assert.AreEqual(0.75F, RenderSettings.haloStrength);
            RenderSettings.flareStrength = 0.125F;
            Assert.AreEqual(0.125F, RenderSettings.flareStrength);

            RenderSettings.fog = fog;
            RenderSettings.fogColor = fogColor;
            RenderSettings.fogDensity = density;
            RenderSettings.ambientLight = ambient;
        }
    }

    public class SkyboxSettingTests
    {
        const string FlatShader = "Shader \"Tests/Sky\" { SubShader { Pass { Color (1,0,0,1) } } }";

        [Test]
        public void TheSkyboxMaterialReadsBackAndNullOrDestroyedClearsIt()
        {
            Material saved = RenderSettings.skybox;
            Material sky = new Material(FlatShader);
            RenderSettings.skybox = sky;
            Assert.AreSame(sky, RenderSettings.skybox);
            RenderSettings.skybox = null;
            Assert.IsNull(RenderSettings.skybox, "null clears");

            RenderSettings.skybox = sky;
            TavikEngine.Object.DestroyImmediate(sky);
            Assert.IsNull(RenderSettings.skybox, "a destroyed material reads null");
            RenderSettings.skybox = saved;
        }
    }

    public class QualitySettingsTests
    {
        [Test]
        public void LevelsStepAndClampToTheSelectableOnes()
        {
            QualityLevel start = QualitySettings.currentLevel;
            QualitySettings.currentLevel = QualityLevel.Simple;
            QualitySettings.IncreaseLevel();
            Assert.AreEqual(QualityLevel.Good, QualitySettings.currentLevel, "increased");
            QualitySettings.DecreaseLevel();
            Assert.AreEqual(QualityLevel.Simple, QualitySettings.currentLevel, "back again");

            QualitySettings.currentLevel = (QualityLevel)99;
            Assert.AreEqual(QualityLevel.Fantastic, QualitySettings.currentLevel, "past the last level");
            QualitySettings.IncreaseLevel();
            Assert.AreEqual(QualityLevel.Fantastic, QualitySettings.currentLevel, "no level above the last");
            QualitySettings.currentLevel = (QualityLevel)(-3);
            Assert.AreEqual(QualityLevel.Fastest, QualitySettings.currentLevel, "below the first level");
            QualitySettings.DecreaseLevel();
            Assert.AreEqual(QualityLevel.Fastest, QualitySettings.currentLevel, "no level below the first");
            QualitySettings.currentLevel = start;
        }

        // Each level keeps its own values; the properties read and write the current one.
        [Test]
        public void ValuesBelongToTheCurrentLevel()
        {
            QualityLevel start = QualitySettings.currentLevel;
            QualitySettings.currentLevel = QualityLevel.Fast;
            QualitySettings.pixelLightCount = 1;
            QualitySettings.shadowCascades = 2;
            QualitySettings.shadowDistance = 20;
            QualitySettings.softVegetation = false;
            QualitySettings.currentLevel = QualityLevel.Beautiful;
            QualitySettings.pixelLightCount = 4;
            QualitySettings.shadowCascades = 4;
            QualitySettings.shadowDistance = 80;
            QualitySettings.softVegetation = true;

            QualitySettings.currentLevel = QualityLevel.Fast;
            Assert.AreEqual(1, QualitySettings.pixelLightCount);
            Assert.AreEqual(2, QualitySettings.shadowCascades);
            Assert.AreEqual(20.0F, QualitySettings.shadowDistance);
            Assert.IsFalse(QualitySettings.softVegetation);
            QualitySettings.currentLevel = QualityLevel.Beautiful;
            Assert.AreEqual(4, QualitySettings.pixelLightCount);
            Assert.AreEqual(4, QualitySettings.shadowCascades);
            Assert.AreEqual(80.0F, QualitySettings.shadowDistance);
            Assert.IsTrue(QualitySettings.softVegetation);
            QualitySettings.currentLevel = start;
        }
    }
}
