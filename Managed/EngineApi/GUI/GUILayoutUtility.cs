using System.Collections.Generic;

namespace TavikEngine
{
    // The automatic layout's caches, one per script or window. The layout itself comes with the layout
    // groups; until then a pass begins an empty root group and lays out nothing.
    public partial class GUILayoutUtility
    {
        internal sealed class LayoutCache
        {
            internal List<Rect> rootGroup = new List<Rect>();
        }

        static Dictionary<int, LayoutCache> s_ScriptCaches = new Dictionary<int, LayoutCache>();
        static Dictionary<int, LayoutCache> s_WindowCaches = new Dictionary<int, LayoutCache>();
        static LayoutCache s_Current = new LayoutCache();

        internal static void SelectIDList(int ownerID, bool isWindow)
        {
            Dictionary<int, LayoutCache> caches = isWindow ? s_WindowCaches : s_ScriptCaches;
            LayoutCache cache;
            if (!caches.TryGetValue(ownerID, out cache))
            {
                cache = new LayoutCache();
                caches[ownerID] = cache;
            }
            s_Current = cache;
        }

        // On a layout event the root group starts empty.
        internal static void Begin(int instanceID)
        {
            SelectIDList(instanceID, false);
            if (Event.current.type == EventType.Layout)
                s_Current.rootGroup.Clear();
        }

        internal static void Layout()
        {
        }
    }
}
