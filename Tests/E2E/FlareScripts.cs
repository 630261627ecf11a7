using TavikEngine;

// Data/LightEffects.json: gives one light the flare asset and takes it from another when the game starts.
public class FlareSwitcher : MonoBehaviour
{
    public Flare flare;
    public Light gainer;
    public Light loser;

    void Start()
    {
        gainer.flare = flare;
        loser.flare = null;
        Debug.Log("flares switched: " + (gainer.flare == flare) + " " + (loser.flare == null));
    }
}
