using TavikEngine;

// The game's one script; the bundle needs a game assembly beside the engine's.
public class Quiet : MonoBehaviour
{
}
