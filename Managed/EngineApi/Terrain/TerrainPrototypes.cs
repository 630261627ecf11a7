namespace TavikEngine
{
    // How detail objects of one prototype are drawn; a patch keeps one generated mesh per mode.
    public enum DetailRenderMode
    {
        Billboard = 0,
        VertexLit = 1,
        Grass = 2
    }

    // What changed in a terrain's data, as its users are told.
    [System.Flags]
    public enum TerrainChangedFlags
    {
        Heightmap = 1,
        TreePrototypes = 2,
        TreesAndDetails = 4,
        DelayedHeightmapUpdate = 32,
        FlushImmediately = 64
    }

    // A kind of tree: the game object drawn for it and how far the wind bends it.
    public sealed class TreePrototype
    {
        internal GameObject m_Prefab;
        internal float m_BendFactor;

        public GameObject prefab { get { return m_Prefab; } set { m_Prefab = value; } }
        public float bendFactor { get { return m_BendFactor; } set { m_BendFactor = value; } }
    }

    // A kind of grass or detail object: a mesh prefab or a texture, its colours, size range and
    // wind response. The native terrain reads the fields by position.
    public sealed class DetailPrototype
    {
        internal GameObject m_Prototype = null;
        internal Texture2D m_PrototypeTexture = null;
        internal Color m_HealthyColor = new Color(0.2627451f, 0.9764706f, 0.16470589f, 1f);
        internal Color m_DryColor = new Color(0.8039216f, 0.7372549f, 0.101960786f, 1f);
        internal float m_MinWidth = 1f;
        internal float m_MaxWidth = 2f;
        internal float m_MinHeight = 1f;
        internal float m_MaxHeight = 2f;
        internal float m_NoiseSpread = 0.1f;
        internal float m_BendFactor = 0.1f;
        internal float m_LightFactor = 1f;
        internal bool m_UsePrototypeMesh = false;
        internal DetailRenderMode m_RenderMode = DetailRenderMode.Grass;
        internal bool m_UseSecondColourSet = false;

        public GameObject prototype { get { return m_Prototype; } set { m_Prototype = value; } }
        public Texture2D prototypeTexture { get { return m_PrototypeTexture; } set { m_PrototypeTexture = value; } }
        public Color healthyColor { get { return m_HealthyColor; } set { m_HealthyColor = value; } }
        public Color dryColor { get { return m_DryColor; } set { m_DryColor = value; } }
        public float minWidth { get { return m_MinWidth; } set { m_MinWidth = value; } }
        public float maxWidth { get { return m_MaxWidth; } set { m_MaxWidth = value; } }
        public float minHeight { get { return m_MinHeight; } set { m_MinHeight = value; } }
        public float maxHeight { get { return m_MaxHeight; } set { m_MaxHeight = value; } }
        public float noiseSpread { get { return m_NoiseSpread; } set { m_NoiseSpread = value; } }
        public float bendFactor { get { return m_BendFactor; } set { m_BendFactor = value; } }
        public float lightFactor { get { return m_LightFactor; } set { m_LightFactor = value; } }
        public bool usePrototypeMesh { get { return m_UsePrototypeMesh; } set { m_UsePrototypeMesh = value; } }
        public DetailRenderMode renderMode { get { return m_RenderMode; } set { m_RenderMode = value; } }
        public bool useSecondColourSet { get { return m_UseSecondColourSet; } set { m_UseSecondColourSet = value; } }
    }

    // A splat layer: its texture and the world size one repeat of it covers.
    public sealed class SplatPrototype
    {
        internal Texture2D m_Texture;
        internal Vector2 m_TileSize = new Vector2(15f, 15f);

        public Texture2D texture { get { return m_Texture; } set { m_Texture = value; } }
        public Vector2 tileSize { get { return m_TileSize; } set { m_TileSize = value; } }
    }
}
