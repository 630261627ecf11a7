using System;
using System.Reflection;
using TavikEngine;
using TavikTests;

namespace DrawingTests
{
    // The private binding methods, which any script can reach by reflection: a constructor call
    // with a null receiver raises instead of crashing or making an object nothing holds.
    class ReflectedBindingsTests
    {
        ReflectedBindingsTests()
        {
            DrawingCheck.OpenDevice();
        }

        static object CallPrivate(Type type, string name, params object[] arguments)
        {
            MethodInfo method = type.GetMethod(name, BindingFlags.NonPublic | BindingFlags.Static);
            Assert.IsTrue(method != null, name);
            try
            {
                return method.Invoke(null, arguments);
            }
            catch (TargetInvocationException error)
            {
                throw error.InnerException;
            }
        }

        [Test]
        void ConstructorCallsRefuseANullReceiver()
        {
            var calls = new[] {
                new { type = typeof(Texture2D), name = "INTERNAL_CALL_Internal_Create", arguments = new object[] { null, 4, 4, TextureFormat.ARGB32, false } },
                new { type = typeof(Cubemap), name = "INTERNAL_CALL_Internal_Create", arguments = new object[] { null, 4, TextureFormat.ARGB32, false } },
                new { type = typeof(RenderTexture), name = "INTERNAL_CALL_Internal_CreateRenderTexture", arguments = new object[] { null } },
                new { type = typeof(Mesh), name = "INTERNAL_CALL_Internal_Create", arguments = new object[] { null } },
                new { type = typeof(Material), name = "INTERNAL_CALL_Internal_CreateWithString", arguments = new object[] { null, "Shader \"x\" { SubShader { Pass { } } }" } },
                new { type = typeof(Material), name = "INTERNAL_CALL_Internal_CreateWithShader", arguments = new object[] { null, Shader.Find("VertexLit") } },
                new { type = typeof(Material), name = "INTERNAL_CALL_Internal_CreateWithMaterial", arguments = new object[] { null, null } },
                new { type = typeof(MaterialPropertyBlock), name = "INTERNAL_CALL_InitBlock", arguments = new object[] { null } },
                new { type = typeof(GameObject), name = "INTERNAL_CALL_Internal_CreateGameObject", arguments = new object[] { null, "loose" } },
            };
            foreach (var call in calls)
                Assert.Throws<NullReferenceException>(() => CallPrivate(call.type, call.name, call.arguments),
                                                      call.type.Name + "." + call.name);
        }
    }
}
