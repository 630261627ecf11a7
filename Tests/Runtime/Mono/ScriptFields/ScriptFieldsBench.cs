using TavikEngine;

// A script of fifty plain fields, for the field walker's benchmark.
public class FiftyFields : MonoBehaviour
{
    public int f0;
    public float f1;
    public Vector3 f2;
    public bool f3;
    public int f4;
    public int f5;
    public float f6;
    public Vector3 f7;
    public bool f8;
    public int f9;
    public int f10;
    public float f11;
    public Vector3 f12;
    public bool f13;
    public int f14;
    public int f15;
    public float f16;
    public Vector3 f17;
    public bool f18;
    public int f19;
    public int f20;
    public float f21;
    public Vector3 f22;
    public bool f23;
    public int f24;
    public int f25;
    public float f26;
    public Vector3 f27;
    public bool f28;
    public int f29;
    public int f30;
    public float f31;
    public Vector3 f32;
    public bool f33;
    public int f34;
    public int f35;
    public float f36;
    public Vector3 f37;
    public bool f38;
    public int f39;
    public int f40;
    public float f41;
    public Vector3 f42;
    public bool f43;
    public int f44;
    public int f45;
    public float f46;
    public Vector3 f47;
    public bool f48;
    public int f49;
}
