namespace TavikEngine
{
    // The physics world as a whole: its settings, ray and shape queries, and pairs of colliders that
    // pass through each other.
    public partial class Physics
    {
        public Physics()
        {
        }

        public static float bounceThresholdAlias
        {
            get { return bounceThreshold; }
            set { bounceThreshold = value; }
        }
    }
}
