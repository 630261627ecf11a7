using System;
using TavikEngine;
using TavikTests;

namespace TerrainTests
{
    // The partition of tree instances into boxes.
    public class TreeBinaryTreeTests
    {
        static readonly Vector3 Size = new Vector3(100f, 10f, 100f);
        static readonly Vector3 Origin = new Vector3(10f, 0f, 20f);

        // One prototype: a box of 2 x 4 x 2 standing on the ground.
        static TreeDatabase.Prototype[] Protos()
        {
            NativeLog.TakeReports();
            TreeDatabase.Prototype prototype = new TreeDatabase.Prototype(null, 0f);
            NativeLog.TakeReports();
            prototype.bounds = new Bounds(new Vector3(0f, 2f, 0f), new Vector3(2f, 4f, 2f));
            return new TreeDatabase.Prototype[] { prototype, prototype };
        }

        static TreeInstance Tree(float x, float z)
        {
            TreeInstance tree = new TreeInstance();
            tree.position = new Vector3(x, 0f, z);
            tree.widthScale = 1f;
            tree.heightScale = 1f;
            return tree;
        }

        static TreeInstance[] Row(int count)
        {
            TreeInstance[] trees = new TreeInstance[count];
            for (int i = 0; i < count; i++)
                trees[i] = Tree(0.1f + 0.8f * i / count, 0.1f + 0.001f * (i % 3));
            return trees;
        }

        [Test]
        public void AnEmptyRootTakesItsFirstTree()
        {
            TreeBinaryTree root = TreeBinaryTree.Build(new TreeInstance[0], Protos(), Origin, Size, 500);
            Assert.IsNull(root.instances, "no instances");
            Assert.IsNull(root.front, "no children");
            Assert.AreEqual(new Bounds(Vector3.zero, Vector3.zero), root.bounds, "zero bounds");
            Assert.IsTrue(TreeBinaryTree.TryAdd(root, Tree(0.5f, 0.5f), Protos(), Origin, Size, 500), "placed");
            Assert.AreEqual(1, root.instances.Length, "a one-tree leaf");
            Assert.AreEqual(new Vector3(60f, 2f, 70f), root.bounds.center, "its tree's box");
            Assert.AreEqual(new Vector3(2f, 4f, 2f), root.bounds.size, "its tree's size");
            Assert.AreEqual(1, root.usedPrototypes.Length, "one prototype used");
        }

        [Test]
        public void ALeafHoldsFiveHundredAndTheNextSplits()
        {
            TreeBinaryTree full = TreeBinaryTree.Build(Row(500), Protos(), Origin, Size, 500);
            Assert.IsNull(full.front, "500 stay one leaf");
            Assert.AreEqual(500, full.instances.Length, "all in it");
            TreeBinaryTree split = TreeBinaryTree.Build(Row(501), Protos(), Origin, Size, 500);
            Assert.IsNotNull(split.front, "501 split");
            Assert.IsNull(split.instances, "an inner node holds none");
            Assert.IsNull(split.front.front, "once");
            Assert.IsNull(split.back.front, "once on both sides");
            Assert.AreEqual(501, split.front.instances.Length + split.back.instances.Length, "every tree kept");
            Assert.AreEqual(Vector3.right, split.splitPlane.normal, "the row runs along x");
        }

        [Test]
        public void ASquareSplitsAlongZAndTreesOnThePlaneGoBack()
        {
            // Four corners of a square and one tree on the centre plane.
            TreeInstance[] trees = { Tree(0.2f, 0.2f), Tree(0.8f, 0.2f), Tree(0.2f, 0.8f), Tree(0.8f, 0.8f), Tree(0.3f, 0.5f) };
            TreeBinaryTree root = TreeBinaryTree.Build(trees, Protos(), Origin, Size, 2);
            Assert.AreEqual(Vector3.forward, root.splitPlane.normal, "equal extents cut along z");
            Assert.AreEqual(2, root.front.instances.Length, "the far two in front");
            bool centreInBack = false;
            foreach (TreeInstance tree in Collect(root.back))
                if (tree.position.z == 0.5f)
                    centreInBack = true;
            Assert.IsTrue(centreInBack, "the tree on the plane went back");

            TreeInstance onPlane = Tree(0.7f, 0.5f);
            Assert.IsTrue(TreeBinaryTree.TryAdd(root, onPlane, Protos(), Origin, Size, 2), "inserted");
            int inBack = 0;
            foreach (TreeInstance tree in Collect(root.back))
                if (tree.position.z == 0.5f)
                    inBack++;
            Assert.AreEqual(2, inBack, "an insertion on the plane goes back too");
        }

        static System.Collections.Generic.List<TreeInstance> Collect(TreeBinaryTree node)
        {
            System.Collections.Generic.List<TreeInstance> trees = new System.Collections.Generic.List<TreeInstance>();
            if (node.front == null)
                trees.AddRange(node.instances);
            else
            {
                trees.AddRange(Collect(node.front));
                trees.AddRange(Collect(node.back));
            }
            return trees;
        }

        [Test]
        public void AFullLeafRefusesTheNextTreeAfterGrowingAndDroppingItsMesh()
        {
            TreeBinaryTree root = TreeBinaryTree.Build(Row(500), Protos(), Origin, Size, 500);
            for (int i = 0; i < 500; i++)
                Assert.IsTrue(TreeBinaryTree.TryAdd(root, Tree(0.5f, 0.1f), Protos(), Origin, Size, 500), "insertion " + i);
            Assert.AreEqual(1000, root.instances.Length, "twice the limit");
            Mesh billboard = new Mesh();
            root.leafMesh = billboard;
            root.billboardState = 1;
            root.sortedCell = 3;
            Bounds before = root.bounds;
            Assert.IsFalse(TreeBinaryTree.TryAdd(root, Tree(0.5f, 0.99f), Protos(), Origin, Size, 500), "refused");
            Assert.AreEqual(1000, root.instances.Length, "the leaf keeps its trees");
            Assert.IsTrue(billboard == null && root.leafMesh == null, "its billboard mesh is gone");
            Assert.AreEqual(0, root.billboardState, "no billboard");
            Assert.AreEqual(-1, root.sortedCell, "unordered");
            Assert.IsTrue(root.bounds.max.z > before.max.z, "the box already grew");
        }

        [Test]
        public void ScaleShapesBuiltBoxesButNotInsertionGrowth()
        {
            TreeInstance small = Tree(0.5f, 0.5f);
            TreeInstance tall = Tree(0.5f, 0.5f);
            tall.heightScale = 3f;
            tall.widthScale = 2f;
            Bounds built = TreeBinaryTree.Build(new TreeInstance[] { tall }, Protos(), Origin, Size, 500).bounds;
            Assert.AreEqual(new Vector3(4f, 12f, 4f), built.size, "built with the scale");

            TreeBinaryTree[] roots = { TreeBinaryTree.Build(new TreeInstance[] { Tree(0.1f, 0.1f) }, Protos(), Origin, Size, 500),
                                       TreeBinaryTree.Build(new TreeInstance[] { Tree(0.1f, 0.1f) }, Protos(), Origin, Size, 500) };
            TreeBinaryTree.TryAdd(roots[0], small, Protos(), Origin, Size, 500);
            TreeBinaryTree.TryAdd(roots[1], tall, Protos(), Origin, Size, 500);
            Assert.AreEqual(roots[0].bounds, roots[1].bounds, "insertion grows without the scale");
        }

        [Test]
        public void TreesAllInOnePlaceStayOneLeaf()
        {
            TreeInstance[] trees = new TreeInstance[700];
            for (int i = 0; i < trees.Length; i++)
                trees[i] = Tree(0.4f, 0.4f);
            TreeBinaryTree root = TreeBinaryTree.Build(trees, Protos(), Origin, Size, 500);
            Assert.IsNull(root.front, "no split that leaves a side empty");
            Assert.AreEqual(700, root.instances.Length, "the leaf keeps them all");
            Assert.AreEqual(1, root.usedPrototypes.Length, "its prototypes listed");
        }
    }
}
