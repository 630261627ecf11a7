using TavikEngine;

// Changes the three cubes of MaterialSwap.json through their materials when the level starts: a new
// main colour for the lit one, the flat shader found by name (and a copied colour) for the second,
// and the global colour the third one's shader reads.
public class MaterialSwapper : MonoBehaviour
{
    public Material tinted;
    public Material swapped;

    void Start()
    {
        tinted.color = new Color(0.2F, 0.4F, 1F, 1F);

        swapped.shader = Shader.Find("Tests/Flat");
        Material paint = new Material(swapped);
        paint.SetColor("_Color", new Color(1F, 0.6F, 0.2F, 1F));
        swapped.CopyPropertiesFromMaterial(paint);

        Shader.SetGlobalColor("_TestGlow", new Color(0.4F, 1F, 0.4F, 1F));
    }
}
