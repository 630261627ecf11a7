using System;
using TavikEngine;

public enum StoneKind { Plain, Striped, Bomb }

[Serializable]
public class Stone
{
    public int color = -1;
    public string label = "";
    public StoneKind kind;
}

// Prints the fields its data gave it once, at Start.
public class FieldPrinter : MonoBehaviour
{
    public int moves;
    public float speed;
    public string title;
    public new bool active;
    public Vector3 start;
    public Color tint;
    public LayerMask mask;
    public StoneKind kind;
    public int[] scores;
    public string[] names;
    public Vector2[] path;
    public Stone stone;
    public Stone[] stones;
    public Component other;
    public FieldPrinter peer;
    public AnimationCurve curve;
    public AnimationCurve rise;
    public int untouched = 17;

    static void Say(string what)
    {
        Console.WriteLine("fields " + what);
        Console.Out.Flush();
    }

    void Start()
    {
        Say("moves " + moves + " speed " + speed + " title " + title + " active " + active + " untouched " + untouched);
        Say("start " + start.x + " " + start.y + " " + start.z + " tint " + tint.r + " " + tint.g + " " + tint.b + " " + tint.a);
        Say("mask " + mask.value + " kind " + kind);
        Say("scores " + string.Join(" ", Array.ConvertAll(scores, s => s.ToString())) +
            " names " + string.Join(" ", names) + " path " + path.Length + " " + path[1].y);
        Say("stone " + stone.color + " " + stone.label + " " + stone.kind);
        foreach (Stone each in stones)
            Say("stones " + each.color + " " + each.label + " " + each.kind);
        Say("other " + (other != null ? "set" : "null"));
        Keyframe[] keys = curve.keys;
        Say("curve " + curve.length + " " + keys[1].time + " " + keys[1].value);
        Say("rise " + rise.Evaluate(-10f) + " " + rise.Evaluate(0.5f) + " " + rise.Evaluate(10f));
    }
}
