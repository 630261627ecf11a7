using TavikEngine;

// Eases the camera it sits on from a narrow overview to the full view, then removes itself. Only the
// x coordinate and the viewport width take part.
public class CameraZoomTransition : MonoBehaviour
{
    public Rect startRect = new Rect(0f, 0f, 0.25f, 1f);
    public Rect endRect = new Rect(0f, 0f, 1f, 1f);
    public float duration = 0.5f;
    public float startTime;
    public float rate;
    public float progress = 0f;
    public float startSize = 13.06997f;
    public float endSize = 5.85f;
    public Vector3 startPosition = new Vector3(10.5221f, 6.64287f, -22.32676f);
    public Vector3 endPosition = new Vector3(17.88776f, 6.64287f, -22.32676f);

    public void Awake()
    {
        useGUILayout = false;
    }

    public void Start()
    {
        startTime = Time.time;
        rate = 1f / duration;
    }

    public void Update()
    {
        progress += Time.deltaTime * rate;
        Camera view = camera;
        Vector3 local = view.transform.localPosition;
        local.x = Mathf.SmoothStep(startPosition.x, endPosition.x, progress);
        view.transform.localPosition = local;
        view.orthographicSize = Mathf.SmoothStep(startSize, endSize, progress);
        view.rect = new Rect(0f, 0f, Mathf.SmoothStep(startRect.width, endRect.width, progress), 1f);
        if (Time.time > startTime + duration)
            Destroy(this);
    }
}
