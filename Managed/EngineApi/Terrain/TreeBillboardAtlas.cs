namespace TavikEngine
{
    // One image of every tree prototype of a terrain, side by side in one render texture, as seen from
    // the current camera's angle; billboards take their texture coordinates from the cells. Rendered
    // with a hidden orthographic camera when the camera's pitch and yaw have both moved. Without
    // render textures or vertex programs it is an empty, unsupported shell.
    public class TreeBillboardAtlas
    {
        const HideFlags HiddenUnsaved = (HideFlags)13;
        const string TextureName = "Tree billboard atlas";
        const string CameraName = "Tree billboard camera";
        public const string CutoffFactorProperty = "_CutoffFactor";
        public const string BendMatrixProperty = "_BendMatrix";

        public RenderTexture texture;
        public Camera camera;
        public Rect[] uvRects;
        public TreeDatabase database;
        public bool isSupported;
        public float lastPitch = float.PositiveInfinity;
        public float lastYaw = float.PositiveInfinity;
        public int cellHeight = 256;
        public int maxWidth = 2048;

        public TreeBillboardAtlas(TreeDatabase database)
        {
            if (!SystemInfo.supportsRenderTextures || !SystemInfo.supportsVertexPrograms)
                return;
            isSupported = true;
            this.database = database;
            TreeDatabase.Prototype[] prototypes = database.prototypes;
            uvRects = new Rect[prototypes.Length];
            float total = 0f;
            foreach (TreeDatabase.Prototype prototype in prototypes)
                total = (float)(total + ((double)cellHeight * prototype.widthToHeight + 1.0));
            int textureWidth = Mathf.Min(maxWidth, Mathf.ClosestPowerOfTwo(Mathf.RoundToInt(total)));
            float texel = (float)(1.0 / textureWidth);
            float x = 0f;
            for (int i = 0; i < prototypes.Length; i++)
            {
                float width = (float)((double)cellHeight * prototypes[i].widthToHeight / total);
                uvRects[i] = new Rect((float)(x + (double)texel), 0f, (float)(width - 2.0 * texel), 1f);
                x = (float)(x + (double)width);
            }

            texture = new RenderTexture(textureWidth, cellHeight, 16);
            texture.name = TextureName;
            texture.isPowerOfTwo = true;
            texture.useMipMap = true;
            texture.mipMapBias = -1f;
            texture.hideFlags = HiddenUnsaved;

            GameObject holder = new GameObject(CameraName);
            camera = (Camera)holder.AddComponent(typeof(Camera));
            camera.targetTexture = texture;
            camera.clearFlags = (CameraClearFlags)2;
            camera.backgroundColor = new Color(0.2f, 0.2f, 0.2f, 0f);
            camera.isOrthographic = true;
            camera.cullingMask = 0;
            camera.enabled = false;
            holder.hideFlags = HiddenUnsaved;
        }

        public Rect GetUVRect(int prototypeIndex)
        {
            return uvRects[prototypeIndex];
        }

        // Renders again only when both the pitch and the yaw moved by 0.1 degree or more since the last
        // rendering, or when the device lost the texture.
        public void Render(Camera camera, Light[] lights)
        {
            Vector3 angles = camera.transform.eulerAngles;
            if (texture.IsCreated())
            {
                if (!float.IsPositiveInfinity(lastPitch) && Mathf.Abs(Mathf.DeltaAngle(lastPitch, angles.x)) < 0.1f)
                    return;
                if (!float.IsPositiveInfinity(lastYaw) && Mathf.Abs(Mathf.DeltaAngle(lastYaw, angles.y)) < 0.1f)
                    return;
            }
            lastPitch = angles.x;
            lastYaw = angles.y;
            this.camera.transform.eulerAngles = new Vector3(angles.x, angles.y, 0f);
            Camera current = Camera.current;
            this.camera.rect = new Rect(0f, 0f, 1f, 1f);
            this.camera.clearFlags = (CameraClearFlags)2;
            this.camera.RenderDontRestore();
            TreeDatabase.Prototype[] prototypes = database.prototypes;
            for (int i = 0; i < prototypes.Length; i++)
                RenderPrototype(camera, lights, uvRects[i], prototypes[i]);
            Camera.SetupCurrent(current);
        }

        // The camera argument is not used: the prototype is drawn by the hidden camera into its cell.
        public void RenderPrototype(Camera camera, Light[] lights, Rect rect, TreeDatabase.Prototype prototype)
        {
            if (prototype.billboardMaterials == null)
                return;
            Transform view = this.camera.transform;
            view.position = new Vector3(0f, (float)(prototype.height * 0.5), 0f);
            view.Translate(Vector3.back * (float)(((double)prototype.height + prototype.width) * 2.0));
            this.camera.clearFlags = (CameraClearFlags)4;
            this.camera.rect = rect;
            this.camera.aspect = prototype.widthToHeight;
            this.camera.orthographicSize = (float)(prototype.height * 0.5);
            this.camera.RenderDontRestore();
            Graphics.SetupVertexLights(lights);
            for (int i = 0; i < prototype.billboardMaterials.Length; i++)
            {
                Material material = prototype.billboardMaterials[i];
                material.color = prototype.colors[i];
                material.SetFloat(CutoffFactorProperty, prototype.cutoffScale[i]);
                material.SetMatrix(BendMatrixProperty, Matrix4x4.identity);
                for (int pass = 0; pass < material.passCount; pass++)
                {
                    material.SetPass(pass);
                    Graphics.DrawMeshNow(prototype.mesh, Vector3.zero, Quaternion.identity, i);
                }
            }
        }

        public void Cleanup()
        {
            if (camera != null)
                Object.DestroyImmediate(camera.gameObject);
            Object.DestroyImmediate(texture);
        }
    }
}
