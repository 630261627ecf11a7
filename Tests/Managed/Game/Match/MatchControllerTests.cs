using System;
using System.Collections.Generic;
using TavikEngine;
using TavikTests;

namespace GameMatchTests
{
    public class MatchControllerTests
    {
        [Test]
        public void AwakeReadsTheSelectedSlotsOptions()
        {
            PlayerPrefs.SetInt(MenuLiterals.RocksPerRoundPrefix + "1", 12);
            PlayerPrefs.SetInt(MenuLiterals.RoundCountPrefix + "1", 5);
            // selected slot; rocks per round, rounds (slot 6 has no options: the defaults)
            int[,] cases = { { 1, 12, 5 }, { 6, 8, 2 } };
            for (int row = 0; row < cases.GetLength(0); ++row)
            {
                PlayerPrefs.SetInt(MenuLiterals.SelectedSlotKey, cases[row, 0]);
                GameObject holder = new GameObject("controller");
                GameControlScript controller = (GameControlScript)holder.AddComponent("GameControlScript");
                Assert.AreEqual(cases[row, 1], controller.rocksPerRound, "slot " + cases[row, 0]);
                Assert.AreEqual(cases[row, 2], controller.roundCount, "slot " + cases[row, 0]);
                Assert.IsFalse(controller.useGUILayout);
                TavikEngine.Object.DestroyImmediate(holder);
            }
        }

        [Test]
        public void StartPreparesTheScoresAndWaitsPaused()
        {
            int[,] protectedThrows = { { 2, 0 }, { 4, 0 }, { 6, 1 }, { 8, 2 }, { 10, 2 }, { 12, 3 }, { 14, 3 }, { 16, 4 }, { 7, 0 } };
            for (int row = 0; row < protectedThrows.GetLength(0); ++row)
            {
                using (MatchRig rig = new MatchRig(protectedThrows[row, 0], 3))
                {
                    string what = protectedThrows[row, 0] + " rocks";
                    Assert.AreEqual(protectedThrows[row, 1], rig.controller.protectedThrows, what);
                    Assert.AreEqual(3, GameControlScript.roundScores.Length, what);
                    Assert.AreEqual(new Vector3(0, 0, 20), rig.controller.targetPoint, what);
                    Assert.AreSame(rig.orbit, rig.controller.orbitCamera, what);
                    Assert.IsTrue(rig.controller.paused, what);
                    Assert.AreEqual("?..", rig.hud.scoreText, what);
                }
            }
        }

        [Test]
        public void RoundScoreFromTheNearestRocksOfEachSide()
        {
            using (MatchRig rig = new MatchRig(8, 2))
            {
                GameControlScript controller = rig.controller;
                // distances of the first side, of the second side; score, side that opens the next round
                object[,] cases = {
                    { new float[0], new float[0], 0, 1 },                          // nobody: the other side
                    { new float[] { 3f, 1f }, new float[0], -2, -1 },
                    { new float[0], new float[] { 5f }, 1, 1 },
                    { new float[] { 4f, 1f, 2.5f }, new float[] { 3f, 6f }, -2, -1 }, // 1 and 2.5 beat 3
                    { new float[] { 2f }, new float[] { 0.5f, 1f, 2f, 7f }, 2, 1 },   // 2 is not below 2
                    { new float[] { 2f, 3f }, new float[] { 2f }, 0, -1 },            // equal: the last thrower
                };
                for (int row = 0; row < cases.GetLength(0); ++row)
                {
                    GameControlScript.roundScores = new int[2];
                    controller.currentRound = 1;
                    controller.currentSide = -1;
                    controller.ScoreDistances(new List<float>((float[])cases[row, 0]), new List<float>((float[])cases[row, 1]));
                    Assert.AreEqual(cases[row, 2], GameControlScript.roundScores[1], "case " + row);
                    Assert.AreEqual(cases[row, 3], controller.currentSide, "case " + row);
                    Assert.AreEqual(0, GameControlScript.roundScores[0], "case " + row + ": other rounds");
                }
            }
        }

    }
}
