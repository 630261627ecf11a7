using System;
using TavikEngine;
using TavikTests;

// The view area as a script of the test assembly, so that tests can add it to game objects.
public class ViewAreaProbe : ViewArea
{
}

namespace TerrainTests
{
    // The bounded grid of cells of a view area.
    public class ViewAreaTests
    {
        static ViewArea MakeArea(Vector3 scale, float cellSize)
        {
            GameObject gameObject = new GameObject("View area");
            gameObject.transform.localScale = scale;
            ViewArea area = (ViewArea)gameObject.AddComponent(typeof(ViewAreaProbe));
            area.cellSize = cellSize;
            return area;
        }

        [Test]
        public void ALargeBoxIsCappedAtAQuarterMillionCells()
        {
            ViewArea area = MakeArea(new Vector3(100f, 100f, 100f), 0.5f);
            area.UpdateCellCounts();
            float factor = Mathf.Pow(32f, 1f / 3f);
            Assert.IsTrue(Math.Abs(factor - 3.1748) < 1e-4, "f = 32^(1/3): " + factor);
            Assert.AreEqual(new Vector3(62f, 62f, 62f), area.cellCounts, "cells an axis");
            Assert.AreEqual(0.5f, area.cellSize, "the cell size stays");
            Assert.AreEqual(238328, area.GetCells().Length, "cells in all");
            TavikEngine.Object.DestroyImmediate(area.gameObject);
        }

        [Test]
        public void CellSizesAndCountsAreKeptInRange()
        {
            float[] sizes = { 0f, -3f };
            foreach (float size in sizes)
            {
                ViewArea area = MakeArea(new Vector3(0.0105f, 0.0032f, 1.5005f), size);
                area.UpdateCellCounts();
                Assert.AreEqual(0.001f, area.cellSize, "cell size " + size);
                Assert.AreEqual(new Vector3(10f, 3f, 1500f), area.cellCounts, "counts for cell size " + size);
                TavikEngine.Object.DestroyImmediate(area.gameObject);
            }
            ViewArea small = MakeArea(Vector3.one, 1f);
            small.cellCounts = new Vector3(0.2f, 2.9f, -4f);
            small.Validate();
            Assert.AreEqual(new Vector3(1f, 2f, 1f), small.cellCounts, "below 1 is 1, fractions floored");
            TavikEngine.Object.DestroyImmediate(small.gameObject);
        }

        [Test]
        public void ARotatedBoxIsMeasuredThenStraightened()
        {
            ViewArea area = MakeArea(new Vector3(2f, 1f, 1f), 0.3f);
            area.transform.rotation = Quaternion.Euler(0f, 90f, 0f);
            area.UpdateCellCounts();
            // Turned a quarter about y the two corners span 1 along x and 2 along z.
            Assert.AreEqual(new Vector3(3f, 3f, 6f), area.cellCounts, "counts of the turned box");
            Assert.AreEqual(Quaternion.identity, area.transform.rotation, "set back to the identity");
            TavikEngine.Object.DestroyImmediate(area.gameObject);
        }

        [Test]
        public void CellsRunXFastestThenZThenY()
        {
            ViewArea area = MakeArea(new Vector3(4f, 2f, 6f), 1f);
            area.transform.position = new Vector3(10f, 0f, 0f);
            area.UpdateCellCounts();
            ViewArea.ViewCell[] cells = area.GetCells();
            Assert.AreEqual(48, cells.Length, "4 x 2 x 6");
            Assert.AreEqual(new Vector3(1f, 0f, 0f), cells[1].min, "second cell one step along x");
            Assert.AreEqual(new Vector3(0f, 0f, 1f), cells[4].min, "fifth one step along z");
            Assert.AreEqual(new Vector3(0f, 1f, 0f), cells[24].min, "then y");
            Assert.AreEqual(cells[24].min + Vector3.one, cells[24].max, "max one past min");
            Assert.AreEqual(new Vector3(8.5f, -0.5f, -2.5f), cells[0].bounds.center, "first cell's centre");
            Assert.AreEqual(Vector3.one, cells[0].bounds.size, "cell size");
            area.cells = cells;
            area.DrawCellGizmos();
            TavikEngine.Object.DestroyImmediate(area.gameObject);
        }
    }
}
