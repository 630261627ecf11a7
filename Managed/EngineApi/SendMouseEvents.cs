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

        public static void SendEvents()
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
                SendPress(pressed, channel);
                SendHover(hits[channel], channel);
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

        static void SendPress(MouseOverPair current, int channel)
        {
            MouseOverPair previous = mouseDownTargets[channel];
            if (MouseOverPair.Matches(current, previous))
            {
                if (MouseOverPair.IsValid(current))
                    current.SendMessage("OnPointerHeld");
            }
            else
            {
                if (MouseOverPair.IsValid(previous))
                    previous.SendMessage("OnPointerReleased");
                if (MouseOverPair.IsValid(current))
                {
                    current.SendMessage("OnPointerPressed");
                    current.SendMessage("OnPointerHeld");
                }
            }
            mouseDownTargets[channel] = current;
        }

        static void SendHover(MouseOverPair over, int channel)
        {
            MouseOverPair previous = mouseOverTargets[channel];
            if (MouseOverPair.Matches(over, previous))
            {
                if (MouseOverPair.IsValid(over))
                    over.SendMessage("OnPointerHovering");
            }
            else
            {
                if (MouseOverPair.IsValid(previous))
                    previous.SendMessage("OnPointerExited");
                if (MouseOverPair.IsValid(over))
                {
                    over.SendMessage("OnPointerEntered");
                    over.SendMessage("OnPointerHovering");
                }
            }
            mouseOverTargets[channel] = over;
        }
    }
}
