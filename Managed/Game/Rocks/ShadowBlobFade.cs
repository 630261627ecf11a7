using TavikEngine;

// A blob under a rock that fades as the rock rises above the blob's height; a rock leaving play dims
// it through the alpha offset.
public class ShadowBlobFade : MonoBehaviour
{
    public Transform target;
    public float baseHeight = 0f;
    public float baseAlpha = 1f;
    public float alpha = 0f;
    public float alphaOffset = 0f;

    public void Start()
    {
        Renderer blob = renderer;
        blob.enabled = false;
        SetMaterialAlpha(0f);
        blob.enabled = true;
    }

    public void LateUpdate()
    {
        Vector3 position = transform.position;
        transform.position = new Vector3(position.x, baseHeight, position.z);
    }

    public void Update()
    {
        alpha = baseAlpha - (target.position.y - baseHeight) * 2f;
        SetMaterialAlpha(alpha + alphaOffset);
    }

    public void SetAlphaOffset(float value)
    {
        alphaOffset = value;
    }

    void SetMaterialAlpha(float value)
    {
        Material material = renderer.material;
        Color colour = material.color;
        colour.a = value;
        material.color = colour;
    }
}
