using System;
using TavikEngine;
using TavikTests;

namespace ShaderTests
{
    public class MaterialPropertyBlockTests
    {
        const string FullWarning = "MaterialPropertyBlock is full: a property that does not fit into its 144 bytes is dropped\n";

        [Test]
        public void ANewBlockIsEmptyAndHoldsOneReference()
        {
            MaterialPropertyBlock block = new MaterialPropertyBlock();
            Assert.AreEqual(0, NativeShaders.BlockUsedSize(block));
            Assert.AreEqual(1, NativeShaders.BlockReferenceCount(block));
        }

        [Test]
        public void RecordsTakeTheirSizesAndTheBufferHoldsAHundredAndFortyFourBytes()
        {
            // (what is added, how many fit, bytes per record)
            var cases = new[] {
                Tuple.Create<Action<MaterialPropertyBlock>, int, int>(b => b.AddFloat("_Gloss", 1F), 12, 12),
                Tuple.Create<Action<MaterialPropertyBlock>, int, int>(b => b.AddVector("_Wind", new Vector4()), 6, 24),
                Tuple.Create<Action<MaterialPropertyBlock>, int, int>(b => b.AddColor("_Color", new Color()), 6, 24),
                Tuple.Create<Action<MaterialPropertyBlock>, int, int>(b => b.AddMatrix("_Placement", Matrix4x4.identity), 2, 72),
            };
            NativeLog.TakeReports();
            foreach (var item in cases)
            {
                MaterialPropertyBlock block = new MaterialPropertyBlock();
                for (int count = 1; count <= item.Item2; ++count)
                {
                    item.Item1(block);
                    Assert.AreEqual(count * item.Item3, NativeShaders.BlockUsedSize(block));
                }
                Assert.AreEqual("", NativeLog.TakeReports(), "every record fits");
                item.Item1(block);
                Assert.AreEqual(item.Item2 * item.Item3, NativeShaders.BlockUsedSize(block), "one too many is dropped");
                Assert.AreEqual(FullWarning, NativeLog.TakeReports(), "the drop is reported");
                item.Item1(block);
                Assert.AreEqual("", NativeLog.TakeReports(), "once per block");
            }
        }

        [Test]
        public void ARecordThatDoesNotFitIsDroppedWhileASmallerOneStillFits()
        {
            NativeLog.TakeReports();
            MaterialPropertyBlock block = new MaterialPropertyBlock();
            block.AddMatrix("_Placement", Matrix4x4.identity);
            block.AddVector("_Wind", new Vector4());
            block.AddVector("_Wind", new Vector4());
            Assert.AreEqual(120, NativeShaders.BlockUsedSize(block));
            block.AddMatrix("_Placement", Matrix4x4.identity);
            Assert.AreEqual(120, NativeShaders.BlockUsedSize(block));
            Assert.AreEqual(FullWarning, NativeLog.TakeReports(), "the dropped matrix");
            block.AddFloat("_Gloss", 1F);
            block.AddFloat("_Gloss", 2F);
            Assert.AreEqual(144, NativeShaders.BlockUsedSize(block));
            block.AddFloat("_Gloss", 3F);
            block.Clear();
            block.AddMatrix("_Placement", Matrix4x4.identity);
            block.AddMatrix("_Placement", Matrix4x4.identity);
            block.AddMatrix("_Placement", Matrix4x4.identity);
            Assert.AreEqual(144, NativeShaders.BlockUsedSize(block));
            Assert.AreEqual("", NativeLog.TakeReports(), "a block reports its first drop only, also after Clear");
            new MaterialPropertyBlock().AddMatrix("_Placement", Matrix4x4.identity);
            Assert.AreEqual("", NativeLog.TakeReports(), "a record that fits");
        }

        [Test]
        public void ByNameAndByIDSetTheSameEntry()
        {
            Material material = new Material(ShaderTests.Tinted());
            MaterialPropertyBlock block = new MaterialPropertyBlock();
            block.AddFloat("_Gloss", 0.25F);
            block.AddFloat(Shader.PropertyToID("_Gloss"), 0.75F);
            block.AddColor(Shader.PropertyToID("_Color"), new Color(0.5F, 0F, 1F, 1F));
            block.AddVector("_Wind", new Vector4(1F, 2F, 3F, 4F));
            Matrix4x4 placement = Matrix4x4.identity;
            placement.m13 = 6F;
            block.AddMatrix(Shader.PropertyToID("_Placement"), placement);
            NativeShaders.ApplyBlock(block, material);

            Assert.AreEqual(0.75F, material.GetFloat("_Gloss"), "the later record wins");
            Assert.AreEqual(new Color(0.5F, 0F, 1F, 1F), material.color);
            Assert.AreEqual(new Vector4(1F, 2F, 3F, 4F), material.GetVector("_Wind"));
            Assert.AreEqual(placement, material.GetMatrix("_Placement"));
        }

        [Test]
        public void ClearEmptiesTheBlockForNewRecords()
        {
            MaterialPropertyBlock block = new MaterialPropertyBlock();
            for (int count = 0; count < 12; ++count)
                block.AddFloat("_Gloss", count);
            block.Clear();
            Assert.AreEqual(0, NativeShaders.BlockUsedSize(block));
            Assert.AreEqual(1, NativeShaders.BlockReferenceCount(block), "the block is kept");
            block.AddColor("_Color", new Color(0F, 1F, 0F, 1F));
            Material material = new Material(ShaderTests.Tinted());
            NativeShaders.ApplyBlock(block, material);
            Assert.AreEqual(new Color(0F, 1F, 0F, 1F), material.color);
            Assert.AreEqual(0.5F, material.GetFloat("_Gloss"), "cleared records are gone");
        }

        static void MakeGarbageBlocks()
        {
            for (int index = 0; index < 100; ++index)
                new MaterialPropertyBlock().AddFloat("_Gloss", index);
        }

        [Test]
        public void UnreachableBlocksAreReleasedByTheirFinalisers()
        {
            MakeGarbageBlocks();
            GC.Collect();
            GC.WaitForPendingFinalizers();
            MaterialPropertyBlock kept = new MaterialPropertyBlock();
            kept.AddFloat("_Gloss", 1F);
            Assert.AreEqual(12, NativeShaders.BlockUsedSize(kept));
        }
    }
}
