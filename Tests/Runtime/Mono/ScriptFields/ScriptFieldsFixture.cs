using System;
using System.Collections.Generic;
using TavikEngine;

public enum Mood { Calm, Angry, Sleepy }
public enum Tiny : byte { Small, Large }

[Serializable]
public class Inner
{
    public int count = 3;
    public string label = "inner";
    public Component target;
}

// A field of its own class is not stored.
[Serializable]
public class Chain
{
    public int value = 1;
    public Chain next;
}

// Two classes that refer to each other: the walk stops where a class repeats.
[Serializable]
public class LinkA
{
    public int a = 1;
    public LinkB b;
}

[Serializable]
public class LinkB
{
    public int b = 2;
    public LinkA back;
}

public class NotMarked
{
    public int hidden = 1;
}

public class ProbeBase : MonoBehaviour
{
    public int baseValue = 11;
}

// Every kind of field a script stores, and the kinds it does not.
public class Probe : ProbeBase
{
    public bool flag = true;
    public int number = 42;
    public float ratio = 0.5f;
    public double precise = 2.25;
    public byte small = 7;
    public string text = "hello";
    public Vector2 v2 = new Vector2(1f, 2f);
    public Vector3 v3 = new Vector3(3f, 4f, 5f);
    public Vector4 v4 = new Vector4(6f, 7f, 8f, 9f);
    public Rect rect = new Rect(1f, 2f, 3f, 4f);
    public Quaternion rotation = new Quaternion(0f, 0f, 0f, 1f);
    public Matrix4x4 matrix = Matrix4x4.identity;
    public Color color = new Color(0.25f, 0.5f, 0.75f, 1f);
    public LayerMask mask = 5;
    public Mood mood = Mood.Angry;
    public Tiny tiny = Tiny.Large;
    public long big = 1;
    public short shortValue = 2;
    public char letter = 'x';
    public List<int> list = new List<int>();
    public Version version = new Version(1, 2);
    public NotMarked notMarked = new NotMarked();
    public Component target;
    public Probe other;
    public AnimationCurve curve;
    public Inner inner;
    public Chain chain;
    public LinkA link;
    public int[] ints = { 1, 2, 3 };
    public float[] floats = { 0.5f };
    public byte[] bytes = { 9, 8, 7 };
    public bool[] bools = { true, false };
    public string[] strings = { "a", null, "ccc" };
    public Vector2[] v2s = { new Vector2(1f, 2f) };
    public Vector3[] points = { new Vector3(1f, 2f, 3f) };
    public Vector4[] v4s = { new Vector4(1f, 2f, 3f, 4f) };
    public Quaternion[] rotations = { new Quaternion(0f, 0f, 0f, 1f) };
    public Matrix4x4[] matrices = { Matrix4x4.identity };
    public Color[] colors = { new Color(1f, 0f, 0f, 1f) };
    public Rect[] rects = { new Rect(0f, 0f, 1f, 1f) };
    public LayerMask[] masks = { 1, 2 };
    public Mood[] moods = { Mood.Sleepy };
    public Tiny[] tinies = { Tiny.Small };
    public long[] longs = { 1 };
    public Component[] targets = new Component[2];
    public Inner[] inners = { new Inner() };
}

// Only public fields that are neither static, read-only nor marked not serialized are stored.
public class AccessProbe : MonoBehaviour
{
    public int open = 1;
    private int hidden = 2;
    [NonSerialized] public int notSerialized = 3;
    public static int shared = 4;
    public readonly int fixedValue = 5;
    protected int family = 6;
    internal int assembly = 7;

    public int Hidden() { return hidden; }
}

// With the attribute the non-public fields of this class are stored too.
[SerializePrivateVariables]
public class PrivateProbe : MonoBehaviour
{
    public int open = 1;
    private int hidden = 2;
    [NonSerialized] public int notSerialized = 3;
    public static int shared = 4;
    public readonly int fixedValue = 5;

    public int Hidden() { return hidden; }
}

// The attribute is not inherited.
public class PrivateProbeChild : PrivateProbe
{
    private int childHidden = 8;
    public int childOpen = 9;

    public int ChildHidden() { return childHidden; }
}

// A small script for byte-exact streams.
public class SmallProbe : MonoBehaviour
{
    public bool flag = true;
    public int number = 0x01020304;
    public string text = "ab";
    public byte[] bytes = { 1, 2, 3 };
    public Vector3 point = new Vector3(1f, 2f, 3f);
    public Component target;
    public Inner[] inners = new Inner[0];
}

// SmallProbe as an older version stored it: a field since removed, one since added, one retyped.
public class SmallProbeOld : MonoBehaviour
{
    public int removed = 77;
    public int number = 5;
    public int[] retyped = { 4, 5 };
    public Inner[] inners = { new Inner(), new Inner(), new Inner() };
}

public class SmallProbeNew : MonoBehaviour
{
    public int number = 1;
    public int added = 66;
    public float[] retyped = { 0.5f };
    public string text;
    public Vector3[] unfilled = { new Vector3(1f, 1f, 1f) };
    public Inner[] inners = { new Inner(), new Inner(), new Inner(), new Inner(), new Inner() };
    public Inner nested;
}

// A stored field of another element type without a converter leaves the new elements zero.
public class UnfilledOld : MonoBehaviour
{
    public string[] unfilled = { "x", "y" };
}

public class AClassWhoseNameIsLongerThanTheBufferThatTypeNamesOfReferencesUsedToBeWrittenIntoSoThatItsNameDoesNotFitInOneHundredAndTwentyEightCharacters : MonoBehaviour
{
}

public class LongNameHolder : MonoBehaviour
{
    public AClassWhoseNameIsLongerThanTheBufferThatTypeNamesOfReferencesUsedToBeWrittenIntoSoThatItsNameDoesNotFitInOneHundredAndTwentyEightCharacters target;
}

public class FieldReader
{
    public static string Describe(Probe probe)
    {
        return probe.number + " " + probe.text + " " + probe.inner.label + " " + probe.ints.Length;
    }
}
