using TavikEngine;

// The look of a rock out of play: a half-transparent white copy of its material.
public class RockColourMaterial : MonoBehaviour
{
    public const string OutOfPlayShaderName = "Faded Rock";

    public Material sourceMaterial;

    public void ApplyColour()
    {
        Material look = new Material(sourceMaterial);
        look.shader = Shader.Find(OutOfPlayShaderName);
        look.color = new Color(1f, 1f, 1f, 0.5f);
        renderer.material = look;
    }
}
