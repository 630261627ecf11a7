using TavikEngine;

// Data/LinesAndTrails.json: sets five zigzag positions of its line every frame, as the game's swipe
// does.
public class ZigzagLine : MonoBehaviour
{
    void Update()
    {
        LineRenderer line = (LineRenderer)GetComponent(typeof(LineRenderer));
        line.SetVertexCount(5);
        for (int i = 0; i < 5; ++i)
            line.SetPosition(i, new Vector3(-1.2f + 0.6f * i, i % 2 == 0 ? 1.0f : 1.4f, 0));
    }
}

// Moves its game object on a circle of radius 0.8 around (0, -1), two radians a second.
public class CircleMover : MonoBehaviour
{
    void Update()
    {
        float angle = 2.0f * Time.time;
        transform.position = new Vector3(0.8f * Mathf.Cos(angle), -1.0f + 0.8f * Mathf.Sin(angle), 0);
    }
}
