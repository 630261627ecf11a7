using System;
using System.Collections.Generic;
using TavikEngine;
using TavikTests;

namespace GUITests
{
    // Calls a script gets wrong fail with words that say what it did.
    public class GUIMisuseTests
    {
        // The message of what the call raises in a repaint pass, "" when it raises nothing. The call runs
        // in the layout pass before it as well, so that layout groups find what the layout made.
        static string RaisedInRepaint(Action call)
        {
            // Controls without a style of their own take the built-in skin's.
            ScriptFrames.OpenBuiltinSkin();
            string raised = null;
            ControlRun.Start(delegate {
                EventType type = Event.current.type;
                if (type != EventType.Repaint && type != EventType.Layout)
                    return;
                try
                {
                    call();
                    if (type == EventType.Repaint)
                        raised = "";
                }
                catch (Exception error)
                {
                    if (type == EventType.Repaint)
                        raised = error.GetType().Name + ": " + error.Message;
                }
            });
            NativeGUI.Repaint();
            ControlRun.Stop();
            return raised;
        }

        [Test]
        public void EndsWithoutABeginNameTheMissingBegin()
        {
            string[,] cases = {
                { "GUI.EndScrollView", "InvalidOperationException: EndScrollView without a matching BeginScrollView" },
                { "GUIAutoLayout.EndScrollView", "InvalidOperationException: EndScrollView without a matching BeginScrollView" },
                { "GUIAutoLayout.EndHorizontal", "InvalidOperationException: EndHorizontal without a matching BeginHorizontal" },
                { "GUIAutoLayout.EndVertical", "InvalidOperationException: EndVertical without a matching BeginVertical" },
                { "GUIAutoLayout.EndArea", "InvalidOperationException: EndArea without a matching BeginArea" },
            };
            Dictionary<string, Action> calls = new Dictionary<string, Action> {
                { "GUI.EndScrollView", GUI.EndScrollView },
                { "GUIAutoLayout.EndScrollView", GUIAutoLayout.EndScrollView },
                { "GUIAutoLayout.EndHorizontal", GUIAutoLayout.EndHorizontal },
                { "GUIAutoLayout.EndVertical", GUIAutoLayout.EndVertical },
                { "GUIAutoLayout.EndArea", GUIAutoLayout.EndArea },
            };
            for (int row = 0; row < cases.GetLength(0); ++row)
                Assert.AreEqual(cases[row, 1], RaisedInRepaint(calls[cases[row, 0]]), cases[row, 0]);
        }

        [Test]
        public void MatchedEndsRaiseNothing()
        {
            Assert.AreEqual("", RaisedInRepaint(delegate {
                GUIAutoLayout.BeginHorizontal();
                GUIAutoLayout.EndHorizontal();
                GUI.BeginScrollView(new Rect(0, 0, 50, 50), Vector2.zero, new Rect(0, 0, 100, 100));
                GUI.EndScrollView();
            }));
        }

        [Test]
        public void DrawingANullTextureSaysSo()
        {
            Assert.AreEqual("NullReferenceException: DrawTexture: the texture is null",
                            RaisedInRepaint(delegate { GUI.DrawTexture(new Rect(0, 0, 10, 10), null); }));
        }

        [Test]
        public void AWindowFunctionThatOpensAWindowIsToldSo()
        {
            NativeLog.TakeReports();
            List<string> raised = new List<string>();
            GUI.WindowFunction inner = delegate(int id) { };
            GUI.WindowFunction outer = delegate(int id) {
                try
                {
                    GUI.Window(2, new Rect(20, 20, 30, 30), inner, "inner", GUIStyle.none);
                }
                catch (InvalidOperationException error)
                {
                    if (!raised.Contains(error.Message))
                        raised.Add(error.Message);
                }
            };
            ControlRun.Start(delegate { GUI.Window(1, new Rect(10, 10, 100, 100), outer, "outer", GUIStyle.none); });
            ControlRun.Send(EventType.MouseMove, 0, 0);
            NativeGUI.Repaint();
            ControlRun.Stop();
            string reports = NativeLog.TakeReports();
            Type record = typeof(GUI).GetNestedType("_Window", System.Reflection.BindingFlags.NonPublic);
            ((System.Collections.IDictionary)record.GetField("windows", System.Reflection.BindingFlags.NonPublic |
                System.Reflection.BindingFlags.Static).GetValue(null)).Clear();
            Assert.AreEqual("Window 2 opened inside the function of window 1: a window function cannot open windows",
                            string.Join(" | ", raised.ToArray()));
            Assert.IsFalse(reports.Contains("Collection was modified"), reports);
        }
    }
}
