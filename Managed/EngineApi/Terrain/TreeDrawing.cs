using System;

namespace TavikEngine
{
    // How the tree renderer turns its lists into draws: the wind bend of a tree, full-mesh trees in the
    // main and the shadow-caster pass, the billboard meshes whose quads the billboard shader spreads
    // along the camera's axes, and the back-to-front order of a leaf's quads.
    public partial class TreeRenderer
    {
        public const string BendMatrixProperty = "_BendMatrix";
        public const string ColorProperty = "_Color";
        public const string SoftVegetationProperty = "_SoftVegetationFactor";
        public const string ScaleProperty = "_TreeScale";
        public const string CameraRightProperty = "_CameraRight";
        public const string CameraUpProperty = "_CameraUp";
        public const string CameraPositionProperty = "_CameraPosition";
        public const string TreeDistanceProperty = "_TreeDistance";

        // A lean about x and z from two noise fields drifting with time; bend 0 leaves the tree upright.
        public static void GetWindMatrix(Vector3 position, float bend, float time, ref Matrix4x4 matrix)
        {
            float ax = (float)(2.0 * Mathf.PerlinNoise((float)(position.x * 0.02 - time * 0.3), (float)(position.x * 0.005)) - 1.0);
            float ay = (float)(2.0 * Mathf.PerlinNoise((float)(position.z * 0.005), (float)(position.z * 0.02 - time * 0.23)) - 1.0);
            float gx = (float)(ax * (double)Mathf.PerlinNoise((float)(position.x * 0.22 - time * 0.7), (float)(position.x * 9.005)));
            float gy = (float)(ay * (double)Mathf.PerlinNoise((float)(position.z * 0.22 - time * 0.8), (float)(position.z * 9.005)));
            ax = Mathf.SmoothStep(0f, 1f, ax);
            ay = Mathf.SmoothStep(0f, 1f, ay);
            ax = (float)(ax * 23.0 + gx * 5.0);
            ay = (float)(ay * 22.0 + gy * 4.3);
            matrix = Matrix4x4.TRS(Vector3.zero, Quaternion.Euler((float)(ax * (double)bend), 0f, (float)(ay * (double)bend)),
                                   Vector3.one);
        }

        public MaterialPropertyBlock GetBillboardProperties(Camera camera)
        {
            Transform view = camera.transform;
            Vector3 up = view.InverseTransformDirection(Vector3.up);
            up.z = 0f;
            up = Vector3.Normalize(view.TransformDirection(up));
            Vector3 right = Vector3.Normalize(Vector3.Cross(-view.forward, up));
            Vector3 c = view.position;
            MaterialPropertyBlock block = new MaterialPropertyBlock();
            block.AddVector(Shader.PropertyToID(CameraRightProperty), new Vector4(right.x, right.y, right.z, 0f));
            block.AddVector(Shader.PropertyToID(CameraUpProperty), new Vector4(up.x, up.y, up.z, 0f));
            block.AddVector(Shader.PropertyToID(CameraPositionProperty), new Vector4(c.x, c.y, c.z, 1f));
            block.AddVector(Shader.PropertyToID(TreeDistanceProperty), new Vector4(sqrTreeDistance, 0f, 0f, 0f));
            return block;
        }

        Color TreeColor(TreeInstance instance)
        {
            Color color = instance.color;
            return applyLightmapColor ? color * instance.lightmapColor : color;
        }

        // Four vertices a tree, all at its middle; the second uv set holds each corner's offset.
        public void GenerateBillboardMesh(Mesh mesh, TreeInstance[] instances, bool withTriangles)
        {
            int count = instances.Length;
            Vector3[] vertices = new Vector3[4 * count];
            Vector2[] uv = new Vector2[4 * count];
            Vector2[] corners = new Vector2[4 * count];
            Color[] colors = new Color[4 * count];
            for (int i = 0; i < count; i++)
            {
                TreeInstance instance = instances[i];
                TreeDatabase.Prototype prototype = database.prototypes[instance.prototypeIndex];
                float halfWidth = (float)((double)prototype.width * instance.widthScale * 0.5);
                float halfHeight = (float)((double)prototype.height * instance.heightScale * 0.5);
                Vector3 centre = GetTreePosition(instance) + new Vector3(0f, halfHeight, 0f);
                Rect rect = billboardAtlas.GetUVRect(instance.prototypeIndex);
                Color color = TreeColor(instance);
                for (int k = 0; k < 4; k++)
                {
                    vertices[4 * i + k] = centre;
                    colors[4 * i + k] = color;
                }
                uv[4 * i] = new Vector2(rect.xMin, 0f);
                uv[4 * i + 1] = new Vector2(rect.xMax, 0f);
                uv[4 * i + 2] = new Vector2(rect.xMin, 1f);
                uv[4 * i + 3] = new Vector2(rect.xMax, 1f);
                corners[4 * i] = new Vector2(-halfWidth, -halfHeight);
                corners[4 * i + 1] = new Vector2(halfWidth, -halfHeight);
                corners[4 * i + 2] = new Vector2(-halfWidth, halfHeight);
                corners[4 * i + 3] = new Vector2(halfWidth, halfHeight);
            }
            mesh.Clear();
            mesh.vertices = vertices;
            mesh.uv = uv;
            mesh.uv2 = corners;
            mesh.colors = colors;
            if (!withTriangles)
                return;
            int[] triangles = new int[6 * count];
            for (int i = 0; i < count; i++)
                SetQuad(triangles, i, i);
            mesh.triangles = triangles;
        }

        static void SetQuad(int[] triangles, int slot, int quad)
        {
            int v = 4 * quad;
            triangles[6 * slot] = v;
            triangles[6 * slot + 1] = v + 1;
            triangles[6 * slot + 2] = v + 2;
            triangles[6 * slot + 3] = v + 2;
            triangles[6 * slot + 4] = v + 1;
            triangles[6 * slot + 5] = v + 3;
        }

        // Quads farther from the camera's side first; above or below the leaf (cell 4) in instance order.
        public static void SortBillboardTriangles(TreeBinaryTree leaf, int cell)
        {
            int count = leaf.instances.Length;
            int[] order = new int[count];
            for (int i = 0; i < count; i++)
                order[i] = i;
            if (cell != 4)
            {
                float[] keys = new float[count];
                Vector3 direction = CameraRegion.SortDirections[cell];
                for (int i = 0; i < count; i++)
                    keys[i] = Vector3.Dot(leaf.instances[i].position, direction);
                Array.Sort(keys, order);
            }
            int[] triangles = new int[6 * count];
            for (int i = 0; i < count; i++)
                SetQuad(triangles, i, order[i]);
            leaf.leafMesh.triangles = triangles;
        }

        float SoftVegetationFactor()
        {
            return QualitySettings.softVegetation ? 0.7f : 0.525f;
        }

        static Vector4 Scale(TreeInstance instance)
        {
            return new Vector4(instance.widthScale, instance.heightScale, instance.widthScale, 1f);
        }

        // Near the billboard distance the tree flattens along the view towards its billboard (2 % of
        // its depth at the far end of the cross-fade) and stops casting and receiving shadows.
        void DrawFullTree(TreeInstance instance, int pass, Quaternion faceRotation, Camera camera, int layer,
                          MaterialPropertyBlock block)
        {
            Vector3 treePosition = GetTreePosition(instance);
            TreeDatabase.Prototype prototype = database.prototypes[instance.prototypeIndex];
            float distance = Mathf.Sqrt(instance.temporaryDistance);
            float fade = 1f;
            if (!Mathf.Approximately(crossFadeLength, 0f))
                fade = Mathf.SmoothStep(0f, 1f, (float)(((double)billboardDistance + crossFadeLength - distance) / crossFadeLength));
            Matrix4x4 bend = Matrix4x4.identity;
            GetWindMatrix(treePosition, (float)((double)fade * prototype.bendFactor), Time.time, ref bend);
            if (prototype.materials == null || pass >= prototype.materials.Length)
                return;
            block.Clear();
            block.AddMatrix(Shader.PropertyToID(BendMatrixProperty), bend);
            Color color = prototype.colors[pass] * instance.color;
            if (applyLightmapColor)
                color = color * instance.lightmapColor;
            block.AddColor(Shader.PropertyToID(ColorProperty), color);
            block.AddFloat(Shader.PropertyToID(SoftVegetationProperty), SoftVegetationFactor());
            block.AddVector(Shader.PropertyToID(ScaleProperty), Scale(instance));
            float halfHeight = (float)((double)prototype.height * instance.heightScale * 0.5);
            Matrix4x4 matrix = Matrix4x4.TRS(treePosition + new Vector3(0f, halfHeight, 0f), faceRotation,
                                             Vector3.Lerp(new Vector3(1f, 1f, 0.02f), Vector3.one, fade)) *
                               Matrix4x4.TRS(Vector3.zero, Quaternion.Inverse(faceRotation), Vector3.one) *
                               Matrix4x4.TRS(new Vector3(0f, -halfHeight, 0f), Quaternion.identity, Vector3.one);
            bool shadows = !(fade < 1f);
            Graphics.DrawMesh(prototype.mesh, matrix, prototype.materials[pass], layer, camera, pass, block, shadows, shadows);
        }

        void DrawShadowCaster(TreeInstance instance, int pass, Camera camera, int layer, MaterialPropertyBlock block)
        {
            Vector3 treePosition = GetTreePosition(instance);
            TreeDatabase.Prototype prototype = database.prototypes[instance.prototypeIndex];
            Matrix4x4 bend = Matrix4x4.identity;
            GetWindMatrix(treePosition, prototype.bendFactor, Time.time, ref bend);
            if (prototype.materials == null || pass >= prototype.materials.Length)
                return;
            block.Clear();
            block.AddMatrix(Shader.PropertyToID(BendMatrixProperty), bend);
            block.AddFloat(Shader.PropertyToID(SoftVegetationProperty), SoftVegetationFactor());
            block.AddVector(Shader.PropertyToID(ScaleProperty), Scale(instance));
            float halfHeight = (float)((double)prototype.height * instance.heightScale * 0.5);
            Matrix4x4 matrix = Matrix4x4.TRS(treePosition + new Vector3(0f, halfHeight, 0f), Quaternion.identity, Vector3.one) *
                               Matrix4x4.TRS(new Vector3(0f, -halfHeight, 0f), Quaternion.identity, Vector3.one);
            Graphics.DrawMesh(prototype.mesh, matrix, prototype.materials[pass], layer, camera, pass, block, true, true);
        }
    }
}
