using System;

namespace TavikEngine
{
    // On OnRenderObject: the render queues before which the script draws, once at each; without it
    // the script draws once, at queue 2501.
    [AttributeUsage(AttributeTargets.Method)]
    public sealed class RenderBeforeQueues : Attribute
    {
        public int[] queues;

        public RenderBeforeQueues(params int[] queues)
        {
            this.queues = queues;
        }
    }
}
