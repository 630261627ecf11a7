using TavikEngine;

// Placeholders the levels attach to objects; they do nothing.
public class EmptyScriptA : MonoBehaviour
{
    public void Start()
    {
    }

    public void Update()
    {
    }
}

public class EmptyScriptB : MonoBehaviour
{
    public void Start()
    {
    }

    public void Update()
    {
    }
}
