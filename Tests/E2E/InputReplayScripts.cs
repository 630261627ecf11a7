using System;
using TavikEngine;

// Prints, each frame, what scripts read of the keys a replay file presses, as
// "input <frame>: <axis and button readings>".
public class InputReader : MonoBehaviour
{
    static string Flag(bool value)
    {
        return value ? "1" : "0";
    }

    void Update()
    {
        string line = string.Format(
            "input {0}: Horizontal {1:0.00} raw {2:0} Vertical {3:0.00} raw {4:0} Fire1 {5}{6}{7} Jump {8}{9}{10} space {11}{12}{13} any {14}{15}",
            Time.frameCount,
            Input.GetAxis("Horizontal"), Input.GetAxisRaw("Horizontal"),
            Input.GetAxis("Vertical"), Input.GetAxisRaw("Vertical"),
            Flag(Input.GetButton("Fire1")), Flag(Input.GetButtonDown("Fire1")), Flag(Input.GetButtonUp("Fire1")),
            Flag(Input.GetButton("Jump")), Flag(Input.GetButtonDown("Jump")), Flag(Input.GetButtonUp("Jump")),
            Flag(Input.GetKey(KeyCode.Space)), Flag(Input.GetKeyDown("space")), Flag(Input.GetKeyUp(KeyCode.Space)),
            Flag(Input.anyKey), Flag(Input.anyKeyDown));
        Console.WriteLine(line);
        Console.Out.Flush();
    }
}
