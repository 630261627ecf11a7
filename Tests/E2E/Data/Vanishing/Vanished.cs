using System;
using TavikEngine;

// A script whose class the test takes away from the game assembly after the bundle is built.
public class Vanished : MonoBehaviour
{
    void Update()
    {
        Console.WriteLine("vanished: Update");
    }
}
