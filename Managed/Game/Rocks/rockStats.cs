using System.Collections;
using TavikEngine;

// The state of one rock body: in play or not, in the target zone (counts for scoring), in the guard
// zone, protected during the current throw, and its side. It reports movement to the match controller,
// leaves play when a zone or collision handler says so or when it comes to rest in a stop zone, and
// detects fouls against protected rocks.
public class rockStats : MonoBehaviour
{
    public const string FoulText = "Foul: a protected rock was knocked out of play";
    // Broadcast to the body and its children with the alpha offset of a rock out of play.
    public const string OutOfPlayMessage = "SetAlphaOffset";
    public const float OutOfPlayAlphaOffset = -0.4f;

    public GameControlScript controller;
    public bool started = false;
    public bool recoloured = false;
    public int index;
    public bool movedThisFrame = false;
    public float lastX = 0f;
    public bool inPlay = true;
    public bool counting = false;
    public bool inGuardZone = false;
    public int side;
    public bool isProtected = false;
    public float startTime = 0f;
    // A physics step ran since the last comparison of x: a frame without one leaves the rock where it was.
    public bool steppedSinceCompare = false;

    public void Awake()
    {
        useGUILayout = false;
    }

    public void Start()
    {
        controller = MatchScreenSupport.FindController();
        // A random yaw within +-90 degrees.
        transform.Rotate(Vector3.up, 90f - 180f * Random.value);
        lastX = transform.position.x;
        startTime = Time.time;
        started = true;
    }

    // Runs before each physics step that moves the rock.
    public void FixedUpdate()
    {
        steppedSinceCompare = true;
    }

    public void Update()
    {
        if (!inPlay)
            return;
        // Only x is compared, exactly: a rock moving purely along y or z counts as still. A frame without a
        // physics step keeps the last comparison, so a sliding rock does not read as still between steps.
        if (steppedSinceCompare)
        {
            float x = transform.position.x;
            movedThisFrame = x != lastX;
            lastX = x;
            steppedSinceCompare = false;
        }
        if (movedThisFrame)
            controller.motionReports += 1;
    }

    public float DistanceTo(Vector3 point)
    {
        return inPlay ? Vector3.Distance(point, transform.position) : 0f;
    }

    public Vector3 OffsetToPoint(Vector3 point)
    {
        return inPlay ? point - transform.position : Vector3.zero;
    }

    public IEnumerator StopRoutine(bool keepCollisions)
    {
        if (isProtected && controller.currentSide != side && controller.throwIndex < controller.protectedThrows)
        {
            // The other side knocked this protected rock out during a protected throw: the controller
            // puts every rock back, this one stays in play.
            print(FoulText);
            inGuardZone = true;
            controller.gameObject.SendMessage("RestoreAfterFoul");
            yield return new WaitForSeconds(0.5f);
            yield break;
        }
        inPlay = false;
        rigidbody.detectCollisions = keepCollisions;
        if (!recoloured)
        {
            recoloured = true;
            RockColourMaterial look = (RockColourMaterial)gameObject.AddComponent("RockColourMaterial");
            look.sourceMaterial = renderer.material;
            look.ApplyColour();
            gameObject.BroadcastMessage(OutOfPlayMessage, OutOfPlayAlphaOffset, SendMessageOptions.DontRequireReceiver);
        }
        // The rock just thrown: the orbit camera stops following it.
        if (gameObject.CompareTag(RockTags.InPlay))
            controller.StartCoroutine(controller.SettleWaitRoutine(null));
    }

    public void Remove()
    {
        Destroy(gameObject);
    }

    public void OnTriggerEnter(Collider other)
    {
        if (started && other == controller.targetZone)
        {
            counting = true;
            inGuardZone = false;
        }
    }

    public void OnTriggerExit(Collider other)
    {
        if (started && other == controller.targetZone)
            counting = false;
    }

    // A rock that comes to rest inside a stop zone leaves play and stops colliding.
    public void OnTriggerStay(Collider other)
    {
        if (inPlay && !movedThisFrame && (other == controller.stopZoneA || other == controller.stopZoneB))
            StartCoroutine(StopRoutine(false));
    }
}
