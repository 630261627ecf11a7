namespace TavikEngine
{
    // Sends pointer messages to what lies under the pointer, on two channels: GUI elements (0) and
    // physics objects (1). Each call is one pass; the press and the hover of the previous pass are
    // kept per channel. Whoever wants the messages calls SendEvents once a frame.
    public class SendMouseEvents
    {
        const int GUIChannel = 0;
        const int PhysicsChannel = 1;
        const int IgnoreRaycastLayerBit = 4;

        // A game object and the camera it was found through; both non-null when valid.
        public struct MouseOverPair
        {
            public GameObject target;
            public Camera camera;

            public MouseOverPair(GameObject target, Camera camera)
            {
                this.target = target;
                this.camera = camera;
            }

            public void SendMessage(string name)
            {
                target.SendMessage(name, null, SendMessageOptions.DontRequireReceiver);
            }

            public static bool Matches(MouseOverPair a, MouseOverPair b)
            {
                return a.target == b.target && a.camera == b.camera;
            }

            public static bool IsValid(MouseOverPair pair)
            {
                return pair.target != null && pair.camera != null;
            }
        }

        static MouseOverPair[] mouseOverTargets = { new MouseOverPair(), new MouseOverPair() };
        static MouseOverPair[] mouseDownTargets = { new MouseOverPair(), new MouseOverPair() };
        static bool sending;

        // A call from a handler of the running pass does nothing: that pass sends what is due, and a
        // second pass inside it would send the changes the first has not recorded yet again.
        public static void SendEvents()
        {
            if (sending)
                return;
            sending = true;
            try
            {
                SendPass();
            }
            finally
            {
                sending = false;
            }
        }

        static void SendPass()
        {
            MouseOverPair[] hits = { new MouseOverPair(), new MouseOverPair() };
            Vector3 pointer = Input.mousePosition;
            if (!GUIUtility.mouseUsed)
            {
                foreach (Camera camera in Camera.allCameras)
                {
                    if (camera.pixelRect.Contains(pointer))
                        HitTest(camera, pointer, hits);
                }
            }
            bool down = Input.GetMouseButtonDown(0);
            bool held = Input.GetMouseButton(0);
            for (int channel = 0; channel < hits.Length; ++channel)
            {
                MouseOverPair pressed = down ? hits[channel] : held ? mouseDownTargets[channel] : new MouseOverPair();
                SendChange(pressed, mouseDownTargets, channel, "OnPointerHeld", "OnPointerReleased",
                           "OnPointerPressed");
                SendChange(hits[channel], mouseOverTargets, channel, "OnPointerHovering", "OnPointerExited",
                           "OnPointerEntered");
            }
        }

        // Later cameras overwrite what earlier ones found.
        static void HitTest(Camera camera, Vector3 pointer, MouseOverPair[] hits)
        {
            GUILayer layer = (GUILayer)camera.GetComponent(typeof(GUILayer));
            if (layer != null)
            {
                GUIElement element = layer.HitTest(pointer);
                if (element != null)
                    hits[GUIChannel] = new MouseOverPair(element.gameObject, camera);
            }

            RaycastHit hit;
            Ray ray = camera.ScreenPointToRay(pointer);
            if (Physics.Raycast(ray, out hit, camera.farClipPlane, camera.cullingMask & ~IgnoreRaycastLayerBit))
            {
                Rigidbody body = hit.rigidbody;
                GameObject target = body != null ? body.gameObject : hit.collider.gameObject;
                hits[PhysicsChannel] = new MouseOverPair(target, camera);
            }
            else if (camera.clearFlags == CameraClearFlags.Skybox || camera.clearFlags == CameraClearFlags.SolidColor)
            {
                // A camera that clears hides whatever earlier cameras found behind it.
                hits[PhysicsChannel] = new MouseOverPair();
            }
        }

        // One channel's press or hover: `stay` goes to a pair that is still the kept one; a change sends `leave`
        // to the kept pair, then `enter` and `stay` to the new one, which is kept.
        static void SendChange(MouseOverPair current, MouseOverPair[] kept, int channel, string stay, string leave,
                               string enter)
        {
            MouseOverPair previous = kept[channel];
            bool same = MouseOverPair.Matches(current, previous);
            if (!same && MouseOverPair.IsValid(previous))
                previous.SendMessage(leave);
            if (MouseOverPair.IsValid(current) && !same)
                current.SendMessage(enter);
            // The target's handlers may have destroyed it.
            if (MouseOverPair.IsValid(current))
                current.SendMessage(stay);
            kept[channel] = current;
        }
    }
}
