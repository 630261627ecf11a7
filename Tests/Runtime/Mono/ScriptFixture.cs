using System.Collections;
using TavikEngine;

// Script classes whose method caches and update lists the script-manager tests check.
public class UpdateOnly : MonoBehaviour
{
    void Update() { }
}

public class FixedAndLate : MonoBehaviour
{
    void FixedUpdate() { }
    void LateUpdate() { }
}

public class InheritsUpdate : UpdateOnly
{
}

public class CoroutineStart : MonoBehaviour
{
    IEnumerator Start() { yield return null; }
}

public class PlainStart : MonoBehaviour
{
    void Start() { }
}

public class RenderHooks : MonoBehaviour
{
    void OnRenderObject(int queue) { }
    void OnRenderImage(object source, object destination) { }
}

public class PlainClass
{
}

public class AScriptableObject : ScriptableObject
{
}
