using TavikEngine;

// Handlers on objects of the match level that turn physics events into rock-state changes. Rocks are
// recognised by the in-play tag (the rock being thrown) and the two side tags (settled rocks).
static class RockZoneRules
{
    public static bool HasRockTag(GameObject candidate)
    {
        return candidate.CompareTag(RockTags.InPlay) || candidate.CompareTag(RockTags.SideA) ||
               candidate.CompareTag(RockTags.SideB);
    }

    public static rockStats StatsOf(GameObject rock)
    {
        return (rockStats)rock.GetComponent("rockStats");
    }

    public static void StartStop(GameObject rock, bool keepCollisions)
    {
        rockStats stats = StatsOf(rock);
        stats.StartCoroutine(stats.StopRoutine(keepCollisions));
    }
}

// An out-of-play zone: a rock entering it leaves play with collisions on and stops counting.
public class TriggerTagCheck : MonoBehaviour
{
    public void OnTriggerEnter(Collider other)
    {
        if (!RockTags.IsRockTag(other.tag))
            return;
        rockStats stats = (rockStats)other.GetComponent("rockStats");
        stats.movedThisFrame = false;
        if (stats.inPlay)
            stats.StartCoroutine(stats.StopRoutine(true));
        stats.counting = false;
    }
}

// The guard zone: follows only the rock being thrown; settled rocks keep their flag.
public class TriggerTagRelay : MonoBehaviour
{
    public void OnTriggerEnter(Collider other)
    {
        if (other.gameObject.CompareTag(RockTags.InPlay))
            RockZoneRules.StatsOf(other.gameObject).inGuardZone = true;
    }

    public void OnTriggerExit(Collider other)
    {
        if (other.gameObject.CompareTag(RockTags.InPlay))
            RockZoneRules.StatsOf(other.gameObject).inGuardZone = false;
    }
}

// A rock touching this object leaves play (again, if it already left: the stop routine repeats).
public class CollisionTagHandler : MonoBehaviour
{
    public bool keepCollisions = false;

    public void OnCollisionEnter(Collision collision)
    {
        GameObject rock = collision.gameObject;
        if (RockZoneRules.HasRockTag(rock))
            RockZoneRules.StartStop(rock, keepCollisions);
    }
}

// A rock entering this trigger leaves play, with no in-play test.
public class TriggerTagNotifier : MonoBehaviour
{
    public bool keepCollisions = true;

    public void OnTriggerEnter(Collider other)
    {
        GameObject rock = other.gameObject;
        if (RockZoneRules.HasRockTag(rock))
            RockZoneRules.StartStop(rock, keepCollisions);
    }
}
