using TavikEngine;
using TavikTests;

namespace EngineApiTests
{
    // LayerMask converts layer numbers and names through the host's layer table (the built-in layers).
    public class LayerMaskTests
    {
        [Test]
        public void NamesAndNumbersOfTheBuiltInLayers()
        {
            string[] names = { "Default", "TransparentFX", "Ignore Raycast", "", "Water" };
            for (int layer = 0; layer < names.Length; ++layer)
                Assert.AreEqual(names[layer], LayerMask.LayerToName(layer), "layer " + layer);
            Assert.AreEqual(0, LayerMask.NameToLayer("Default"), "Default");
            Assert.AreEqual(4, LayerMask.NameToLayer("Water"), "Water");
        }

        [Test]
        public void UnknownLayersAndNames()
        {
            foreach (int layer in new[] { -1, 31, 32, int.MinValue })
                Assert.AreEqual("", LayerMask.LayerToName(layer), "layer " + layer);
            Assert.AreEqual(-1, LayerMask.NameToLayer("No Such Layer"), "an unknown name");
            Assert.AreEqual(-1, LayerMask.NameToLayer("water"), "names are case-sensitive");
            Assert.AreEqual(-1, LayerMask.NameToLayer(null), "a null name is empty, which no built-in layer has");
        }

        [Test]
        public void IntegersRoundTripUnchanged()
        {
            foreach (int mask in new[] { -1, 0, 1 << 31, 0x55AA55AA })
            {
                LayerMask layers = mask;
                Assert.AreEqual(mask, (int)layers, "conversion of " + mask);
                Assert.AreEqual(mask, layers.value, "value of " + mask);
            }
            LayerMask set = new LayerMask();
            set.value = 1 << 4;
            Assert.AreEqual(16, (int)set, "value setter");
        }
    }
}
