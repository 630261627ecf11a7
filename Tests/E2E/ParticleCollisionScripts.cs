using TavikEngine;

// Data/ParticleCollisions.json: counts the "OnParticleCollision" messages its object receives and logs
// the count at the last frame, with the other object's name.
public class CollisionCounter : MonoBehaviour
{
    int collisions;
    string lastOther = "";
    int frame;

    void OnParticleCollision(GameObject other)
    {
        ++collisions;
        lastOther = other.name;
    }

    void Update()
    {
        if (++frame == 40)
            print("collisions " + gameObject.name + " " + collisions + " from " + lastOther);
    }
}
