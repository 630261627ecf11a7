using System;
using TavikEngine;

// Data/TerrainProbe.json: the player has no native terrain engine, so making terrain data fails
// with the runtime's missing-method error, which a script can catch.
public class TerrainProbe : MonoBehaviour
{
    void Start()
    {
        try
        {
            TerrainData data = new TerrainData();
            print("terrain data made " + (data != null));
        }
        catch (Exception error)
        {
            print("terrain data refused: " + error.GetType().FullName);
        }
    }
}
