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

// Data/ViewAreaScene.json: reports the cells of the view area beside it, then counts ten frames.
public class ViewAreaReporter : MonoBehaviour
{
    int frames;

    void Start()
    {
        ViewArea area = (ViewArea)GetComponent(typeof(ViewArea));
        area.UpdateCellCounts();
        print("view area cells " + area.cellCounts.x + " " + area.cellCounts.y + " " + area.cellCounts.z + " of size " +
              area.cellSize);
    }

    void Update()
    {
        if (++frames == 10)
            print("ten frames played");
    }
}
