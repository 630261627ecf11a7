using System;
using System.Collections;
using System.Globalization;
using TavikEngine;

// Scripts that record the engine messages, calls by name, GUI events and render hooks they receive.
public static class Received
{
    static string s_Log = "";

    public static void Add(string entry)
    {
        s_Log += (s_Log.Length == 0 ? "" : " ") + entry;
    }

    // What was recorded since the last call, space-separated.
    public static string Take()
    {
        string log = s_Log;
        s_Log = "";
        return log;
    }

    // A full collection with every pending finalizer run.
    public static void CollectAll()
    {
        GC.Collect();
        GC.WaitForPendingFinalizers();
        GC.Collect();
    }

    public static string Text(float value)
    {
        return value.ToString("R", CultureInfo.InvariantCulture);
    }
}

public class LevelAndJoint : MonoBehaviour
{
    void OnLevelWasLoaded(int level) { Received.Add("level:" + level); }
    void OnJointBreak(float force) { Received.Add("joint:" + Received.Text(force)); }
}

// Every value signature the engine sends, recorded; and the same handlers throwing.
public class ValueHandlers : MonoBehaviour
{
    void OnLevelWasLoaded(int level) { Received.Add("level:" + level); }
    void OnApplicationPause(bool paused) { Received.Add("pause:" + paused); }
    void OnJointBreak(float force) { Received.Add("joint:" + Received.Text(force)); }
    void OnRenderObject(int queue) { Received.Add("render:" + queue); }
}

public class ThrowingValueHandlers : MonoBehaviour
{
    void OnLevelWasLoaded(int level) { throw new InvalidOperationException("level:" + level); }
    void OnApplicationPause(bool paused) { throw new InvalidOperationException("pause:" + paused); }
    void OnJointBreak(float force) { throw new InvalidOperationException("joint:" + Received.Text(force)); }
    void OnRenderObject(int queue) { throw new InvalidOperationException("render:" + queue); }
}

public class ParameterlessHandlers : MonoBehaviour
{
    void OnLevelWasLoaded() { Received.Add("level"); }
    void OnCollisionEnter() { Received.Add("collision"); }
}

public class HitDetails
{
    public string name = "hit";
}

public class MoreHitDetails : HitDetails
{
}

public class Unrelated
{
}

public class ControllerHits : MonoBehaviour
{
    void OnControllerColliderHit(HitDetails hit) { Received.Add("hit:" + (hit == null ? "null" : hit.GetType().Name)); }
    void OnControllerControllerHit(int raw) { Received.Add("raw:" + raw); }
}

public class CollisionReceiver : MonoBehaviour
{
    void OnCollisionEnter(object collision) { Received.Add("collision:" + (collision ?? "null")); }
}

public class ThrowingHandler : MonoBehaviour
{
    void OnLevelWasLoaded(int level) { throw new InvalidOperationException("level " + level + " refused"); }
}

public class NamedCalls : MonoBehaviour
{
    void TakesInt(int value) { Received.Add("int:" + value); }
    void TakesFloat(float value) { Received.Add("float:" + Received.Text(value)); }
    void TakesDouble(double value) { Received.Add("double:" + value.ToString("R", CultureInfo.InvariantCulture)); }
    void TakesLong(long value) { Received.Add("long:" + value); }
    void TakesString(string value) { Received.Add("string:" + value); }
    void TakesObject(object value) { Received.Add("object:" + value); }
    void TakesDetails(HitDetails value) { Received.Add("details:" + value.GetType().Name); }
    void TakesVector(Vector3 value) { Received.Add("vector:" + value.x + "," + value.y + "," + value.z); }
    void TakesNothing() { Received.Add("nothing"); }
    void TakesTwo(int a, int b) { Received.Add("two"); }
    // Reached through the late-bound invoker, like TakesLong.
    void RefusesLong(long value) { throw new InvalidOperationException("long " + value + " refused"); }
    // The terrain-data calls have no native functions in the engine.
    void MakesTerrainData() { Received.Add("made " + (new TerrainData() != null)); }
}

public class GUIConsumer : MonoBehaviour
{
    void Start() { Received.Add("start"); }

    void OnGUI()
    {
        Event current = Event.current;
        Received.Add("gui:" + current.type + "@" + current.mousePosition.x + "," + current.mousePosition.y +
                     (!string.IsNullOrEmpty(current.commandName) ? ":" + current.commandName : "") +
                     (GUIUtility.scriptInstanceID != 0 ? "" : ":no-id"));
        if (current.type == EventType.MouseDown)
            current.Use();
    }

    int Answer() { return 42; }
    void NeedsArgument(int value) { }
}

public class GUIAborts : MonoBehaviour
{
    void OnGUI()
    {
        Event.current.Use();
        throw new AbortGUIPassException();
    }
}

public class GUIFails : MonoBehaviour
{
    void OnGUI()
    {
        Event.current.Use();
        throw new ArgumentException("broken control");
    }
}

// A window whose function throws when the window pass at the end of the GUI call runs it.
public class GUIWindowFails : MonoBehaviour
{
    void OnGUI() { GUI.Window(7, new Rect(0, 0, 50, 50), Broken, "", GUIStyle.none); }

    void Broken(int id) { throw new ArgumentException("broken window"); }
}

public class GUIWithoutLayout : MonoBehaviour
{
    void OnEnable() { useGUILayout = false; }
    void OnGUI() { }
}

public class DrawsAtDefaultQueue : MonoBehaviour
{
    void Start() { Received.Add("start"); }
    void OnRenderObject(int queue) { Received.Add("render:" + queue); }
}

public class DrawsBeforeTwoQueues : MonoBehaviour
{
    void OnPreCullObject() { Received.Add("precull"); }

    [RenderBeforeQueues(1000, 3000)]
    void OnRenderObject() { Received.Add("render"); }
}

public class PreCullsOnly : MonoBehaviour
{
    void OnPreCullObject() { Received.Add("precull"); }
}

public class FiltersImage : MonoBehaviour
{
    void OnRenderImage(object source, object destination)
    {
        Received.Add("filter:" + (source == null ? "null" : "texture") + "," + (destination == null ? "null" : "texture"));
    }
}

// Three filters that say which of them ran, and with what.
public class FirstFilter : MonoBehaviour
{
    void OnRenderImage(object source, object destination)
    {
        Received.Add("first:" + (source == null ? "null" : "texture") + "," + (destination == null ? "null" : "texture"));
    }
}

public class SecondFilter : MonoBehaviour
{
    void OnRenderImage(object source, object destination)
    {
        Received.Add("second:" + (source == null ? "null" : "texture") + "," + (destination == null ? "null" : "texture"));
    }
}

public class ThirdFilter : MonoBehaviour
{
    void OnRenderImage(object source, object destination)
    {
        Received.Add("third:" + (source == null ? "null" : "texture") + "," + (destination == null ? "null" : "texture"));
    }
}
