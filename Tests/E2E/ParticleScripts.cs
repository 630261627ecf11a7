using TavikEngine;

// Data/ParticleSystems.json: logs its emitter's particle count and the time every frame and switches emission off
// at frame 30, as the game's touch markers do; reports when the one-shot "Burst" system is gone.
public class ParticleCounter : MonoBehaviour
{
    int frame;
    bool burstGone;

    void Update()
    {
        ++frame;
        ParticleEmitter emitter = particleEmitter;
        print("particles " + frame + " " + emitter.particleCount + " " + Time.time.ToString("R"));
        if (frame == 30)
            emitter.emit = false;
        if (!burstGone && GameObject.Find("Burst") == null)
        {
            burstGone = true;
            print("burst gone " + Time.time.ToString("R"));
        }
    }
}
