using System.Collections;
using TavikEngine;

// Opening the help screen from a menu: a hidden copy of the help prefab becomes the menu's child, the menu
// fades out, and the copy shows itself a second later. The menu stays busy until the help screen closes.
public static class MenuHelpScreen
{
    public static IEnumerator Open(MonoBehaviour menu, GameObject helpPrefab)
    {
        GameObject copy = (GameObject)Object.Instantiate(helpPrefab, Vector3.zero, Quaternion.identity);
        copy.active = false;
        copy.transform.parent = menu.transform;
        MenuScreenFade.Add(menu.gameObject, false, 0.95f, 0f);
        yield return new WaitForSeconds(1.0f);
        copy.active = true;
    }
}
