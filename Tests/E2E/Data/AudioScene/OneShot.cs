using TavikEngine;

// Plays the source's clip once, on top of whatever it plays, at frame 30.
public class OneShot : MonoBehaviour
{
    void Update()
    {
        if (Time.frameCount != 30)
            return;
        audio.PlayOneShot(audio.clip);
    }
}
