using TavikEngine;

// Script passes: the engine fills the first field with the material being rendered and the second
// with the renderer being drawn, when their types take them; the methods record what they saw.
public class RecordingPass : ScriptableObject
{
    public Object material;
    public Component renderer;
    public int supportAsks;
    public int applies;
    public int cleanups;
    public bool sawMaterial;
    public bool sawRenderer;

    bool OnIsSupported()
    {
        supportAsks++;
        return true;
    }

    bool OnApply()
    {
        applies++;
        sawMaterial = !ReferenceEquals(material, null);
        sawRenderer = !ReferenceEquals(renderer, null);
        return true;
    }

    void OnCleanup()
    {
        cleanups++;
    }
}

public class PassWithoutMethods : ScriptableObject
{
}

// Fields of other types keep their values.
public class PassWithOtherFields : ScriptableObject
{
    public int count = 7;
    public ScriptableObject other;

    bool OnApply()
    {
        return count == 7;
    }
}
