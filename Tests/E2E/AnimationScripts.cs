using TavikEngine;

// Poses its game object from the clip of SampledClip.json on its first frame, then logs the float the
// clip drives.
public class ClipPoser : MonoBehaviour
{
    public AnimationClip clip;
    public float glow;
    bool posed;

    void Update()
    {
        if (posed)
            return;
        posed = true;
        gameObject.SampleAnimation(clip, 0.5F);
        Debug.Log("glow after posing: " + glow);
    }
}

// Logs each animation event of PlayedClip.json with its data, its state and the time it arrived.
public class BeatLogger : MonoBehaviour
{
    void Beat(AnimationEvent evt)
    {
        Debug.Log("beat " + evt.data + " of " + evt.animationState.name + " at " + Time.time);
    }
}
