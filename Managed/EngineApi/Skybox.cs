namespace TavikEngine
{
    // The skybox material of the camera that carries this component.
    public partial class Skybox : Behaviour
    {
        public Skybox()
        {
        }
    }
}
