using TavikEngine;

// The curl of a thrown rock: each physics step while the rock advances along +x, a torque about world
// up and a sideways force along z, both larger for slower rocks and scaled by the dial's spin.
public class RockMotion : MonoBehaviour
{
    public Transform rockBody;
    public Vector3 lastPosition = Vector3.zero;
    public bool movingForward = false;
    public float startTime = 0f;
    public float spin;
    public float spinSign = 0f;
    public float baseTorque = 0.5f;
    public float baseSideForce = 0.01f;
    public float torquePerSpin = 1.65f;
    public float sideForcePerSpin = 0.35f;
    public float startTorque = 1.0f;
    public float torque = 0f;
    public float sideForce = 0f;
    public float stage = 0f;

    // Advance per step (upper bound) and the stage it selects, first match wins; advances from 0.15 to
    // 0.2 keep the stage, those above 0.2 and below 0.005 select stage 0.
    static readonly float[,] StageBands = {
        { 0.005f, 0f }, { 0.01f, 0.7f }, { 0.02f, 0.9f }, { 0.06f, 1.0f },
        { 0.07f, 0.7f }, { 0.085f, 0.5f }, { 0.11f, 0.35f }, { 0.15f, 0.2f },
    };

    public void Start()
    {
        rockBody = GameObject.FindGameObjectWithTag(RockTags.InPlay).transform;
        startTime = Time.time;
        if (spin > -0.1f && spin < 0.1f)
        {
            // The dead band: no curl at the dial's centre.
            startTorque = 0f;
            torquePerSpin = 0f;
            sideForcePerSpin = 0f;
        }
        else
        {
            torque = baseTorque;
            sideForce = baseSideForce;
        }
        spinSign = Mathf.Sign(spin);
        rockBody.rigidbody.AddRelativeTorque(Vector3.up * spinSign * startTorque, ForceMode.Force);
    }

    public void SetStage(float t)
    {
        if (t == stage)
            return;
        stage = t;
        torque = Mathf.Lerp(baseTorque, torquePerSpin * Mathf.Abs(spin), t);
        sideForce = Mathf.Lerp(baseSideForce, sideForcePerSpin * Mathf.Abs(spin), t);
    }

    // The stage for an advance of dx along x in one step; the current stage when dx lies in the band
    // that keeps it.
    public float StageFor(float dx)
    {
        if (dx > 0.2f)
            return 0f;
        for (int band = 0; band < StageBands.GetLength(0); ++band)
        {
            if (dx < StageBands[band, 0])
                return StageBands[band, 1];
        }
        return stage;
    }

    public void FixedUpdate()
    {
        Vector3 position = rockBody.position;
        Vector3 step = position - lastPosition;
        if (step.x > 0.005f)
        {
            movingForward = true;
        }
        else
        {
            movingForward = false;
            if (Time.time > startTime + 3.0f)
                Destroy(this);
        }
        if (spin != 0f)
            SetStage(StageFor(step.x));
        if (movingForward)
        {
            Rigidbody body = rockBody.rigidbody;
            body.AddTorque(Vector3.up * step.x * spinSign * torque, ForceMode.Force);
            body.AddForce(new Vector3(0f, 0f, -1f) * spinSign * sideForce, ForceMode.Force);
        }
        lastPosition = position;
    }

    // A collision ends the curl: the rock's course is the physics engine's from then on.
    public void OnCollisionEnter(Collision collision)
    {
        StopMotion(collision);
    }

    public void StopMotion(object unused)
    {
        Destroy(this);
    }
}
