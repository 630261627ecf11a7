using System.Runtime.InteropServices;

namespace TavikEngine
{
    // One particle as scripts read and write it; the engine keeps the energy in 1/1024 s steps and
    // the colour in 8 bits per channel.
    [StructLayout(LayoutKind.Sequential)]
    public struct Particle
    {
        private Vector3 m_Position;
        private Vector3 m_Velocity;
        private float m_Size;
        private float m_Energy;
        private Color m_Color;

        public Vector3 position { get { return m_Position; } set { m_Position = value; } }
        public Vector3 velocity { get { return m_Velocity; } set { m_Velocity = value; } }
        public float energy { get { return m_Energy; } set { m_Energy = value; } }
        public float size { get { return m_Size; } set { m_Size = value; } }
        public Color color { get { return m_Color; } set { m_Color = value; } }
    }

    // Creates, stores and drives the particles of its game object.
    public partial class ParticleEmitter : Component
    {
        public ParticleEmitter()
        {
        }

        public void ClearParticles()
        {
            INTERNAL_CALL_ClearParticles(this);
        }

        // A count drawn between the emission settings, truncated.
        public void Emit()
        {
            Emit2((int)Random.Range(minEmission, maxEmission));
        }

        public void Emit(int count)
        {
            Emit2(count);
        }

        public void Emit(Vector3 pos, Vector3 velocity, float size, float energy, Color color)
        {
            Emit3(pos, velocity, size, energy, color);
        }

        private void Emit2(int count)
        {
            INTERNAL_CALL_Emit2(this, count);
        }

        private void Emit3(Vector3 pos, Vector3 velocity, float size, float energy, Color color)
        {
            INTERNAL_CALL_Emit3(this, ref pos, ref velocity, size, energy, ref color);
        }
    }

    // Ages, colours and moves the particles of its game object's emitter.
    public partial class ParticleAnimator : Component
    {
        public ParticleAnimator()
        {
        }
    }

    // How a particle's quad is laid out.
    public enum ParticleRenderMode
    {
        Billboard = 0,
        StretchForward = 1,
        SortedBillboard = 2,
        Stretched = 3,
        HorizontalBillboard = 4,
        VerticalBillboard = 5,
    }

    // Draws the particles of its game object's emitter as textured quads.
    public partial class ParticleRenderer : Renderer
    {
        public ParticleRenderer()
        {
        }

        public float particleSizeLimit
        {
            get { return maxParticleSize; }
            set { maxParticleSize = value; }
        }

        public int uvAnimationColumns
        {
            get { return uvAnimationXTile; }
            set { uvAnimationXTile = value; }
        }
    }
}
