namespace TavikEngine
{
    // Projects a material onto the objects inside its frustum.
    public partial class Projector : Behaviour
    {
        public Projector()
        {
        }

        public bool isOrthographic
        {
            get { return orthographic; }
            set { orthographic = value; }
        }

        public float orthoSize
        {
            get { return orthographicSize; }
            set { orthographicSize = value; }
        }
    }
}
