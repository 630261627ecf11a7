using System;
using TavikEngine;

public enum FuzzKind { A, B }

[Serializable]
public class FuzzItem
{
    public int number = 1;
    public string text = "item";
    public float[] values = { 1f };
    public Component target;
}

// A script with a field of every stored kind, for mutated data.
public class FuzzProbe : MonoBehaviour
{
    public bool flag = true;
    public int number = 2;
    public float ratio = 0.5f;
    public double precise = 0.25;
    public byte small = 3;
    public string text = "fuzz";
    public Vector2 v2;
    public Vector3 v3;
    public Vector4 v4;
    public Rect rect;
    public Quaternion rotation;
    public Matrix4x4 matrix;
    public Color color;
    public LayerMask mask;
    public FuzzKind kind;
    public Component target;
    public AnimationCurve curve = new AnimationCurve(new Keyframe(0f, 1f), new Keyframe(1f, 2f));
    public FuzzItem item = new FuzzItem();
    public int[] ints = { 1, 2 };
    public byte[] bytes = { 1, 2, 3 };
    public bool[] bools = { true };
    public string[] strings = { "a", "b" };
    public Vector3[] points = { new Vector3(1f, 2f, 3f) };
    public Matrix4x4[] matrices = { Matrix4x4.identity };
    public LayerMask[] masks = { 3 };
    public FuzzKind[] kinds = { FuzzKind.B };
    public Component[] targets = new Component[2];
    public FuzzItem[] items = { new FuzzItem(), new FuzzItem() };
}
