using System;
using System.Collections.Generic;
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
            // The private static method of that name taking that many parameters.
        static MethodInfo PrivateOverload(Type type, string name, int parameterCount)
        {
            foreach (MethodInfo method in type.GetMethods(BindingFlags.NonPublic | BindingFlags.Static))
            {
                if (method.Name == name && method.GetParameters().Length == parameterCount)
                    return method;
            }
            return null;
        }

        // Private calls that return a small value type, made by reflection in both forms (the described
        // signature and the extern with its out-parameter), give what the public call gives.
        [Test]
        void ValueTypeResultsSurviveReflection()
        {
            var texture = new Texture2D(2, 2);
            texture.SetPixel(1, 1, new Color(0.25f, 0.5f, 0.75f, 1f));
            texture.Apply();
            var turned = new GameObject("turned").transform;
            turned.position = new Vector3(1, 2, 3);
            turned.rotation = Quaternion.AngleAxis(90, Vector3.up);
            var curve = new AnimationCurve(new Keyframe(0.5f, 2f), new Keyframe(1f, 3f));
            var rotation = Quaternion.AngleAxis(30, Vector3.right);
            var cases = new[] {
                new { type = typeof(Texture2D), name = "INTERNAL_CALL_GetPixel", arguments = new object[] { texture, 1, 1 },
                      expected = (object)texture.GetPixel(1, 1) },
                new { type = typeof(Transform), name = "INTERNAL_CALL_TransformPoint", arguments = new object[] { turned, new Vector3(1, 0, 0) },
                      expected = (object)turned.TransformPoint(new Vector3(1, 0, 0)) },
                new { type = typeof(Quaternion), name = "INTERNAL_CALL_Inverse", arguments = new object[] { rotation },
                      expected = (object)Quaternion.Inverse(rotation) },
                new { type = typeof(Quaternion), name = "INTERNAL_CALL_AngleAxis", arguments = new object[] { 90f, Vector3.up },
                      expected = (object)Quaternion.AngleAxis(90f, Vector3.up) },
                new { type = typeof(AnimationCurve), name = "INTERNAL_CALL_GetKey_Internal", arguments = new object[] { curve, 1 },
                      expected = (object)curve[1] },
                new { type = typeof(Matrix4x4), name = "INTERNAL_CALL_Perspective", arguments = new object[] { 60f, 1f, 1f, 10f },
                      expected = (object)Matrix4x4.Perspective(60f, 1f, 1f, 10f) },
            };
            foreach (var call in cases)
            {
                MethodInfo described = PrivateOverload(call.type, call.name, call.arguments.Length);
                Assert.IsTrue(described != null && described.ReturnType == call.expected.GetType(), call.name);
                Assert.AreEqual(call.expected.ToString(), described.Invoke(null, (object[])call.arguments.Clone()).ToString(), call.name);

                MethodInfo extern_ = PrivateOverload(call.type, call.name, call.arguments.Length + 1);
                Assert.IsTrue(extern_ != null && extern_.ReturnType == typeof(void), call.name + " extern");
                var withResult = new List<object>(call.arguments);
                withResult.Add(null);
                object[] externArguments = withResult.ToArray();
                extern_.Invoke(null, externArguments);
                Assert.AreEqual(call.expected.ToString(), externArguments[call.arguments.Length].ToString(), call.name + " extern");
            }
        }

        // Properties of a value type, read and written by reflection through their accessors and read
        // through their externs, agree with direct reads.
        [Test]
        void ValueTypePropertiesSurviveReflection()
        {
            var turned = new GameObject("turned");
            turned.AddComponent("Rigidbody");
            var hinge = (HingeJoint)turned.AddComponent("HingeJoint");
            var motor = new JointMotor();
            motor.targetVelocity = 90;
            motor.force = 12;
            motor.freeSpin = true;
            var limits = new JointLimits();
            limits.min = 30;
            limits.max = -30;
            limits.maxBounce = 0.5f;
            Vector3 gravity = Physics.gravity;
            Color ambient = RenderSettings.ambientLight;
            var cases = new[] {
                new { owner = (object)turned.transform, type = typeof(Transform), name = "position", value = (object)new Vector3(1, 2, 3),
                      read = (Func<object>)(() => turned.transform.position) },
                new { owner = (object)turned.transform, type = typeof(Transform), name = "rotation", value = (object)Quaternion.AngleAxis(90, Vector3.up),
                      read = (Func<object>)(() => turned.transform.rotation) },
                new { owner = (object)hinge, type = typeof(HingeJoint), name = "motor", value = (object)motor,
                      read = (Func<object>)(() => hinge.motor) },
                new { owner = (object)hinge, type = typeof(HingeJoint), name = "limits", value = (object)limits,
                      read = (Func<object>)(() => hinge.limits) },
                new { owner = (object)null, type = typeof(Physics), name = "gravity", value = (object)new Vector3(0, -3, 1),
                      read = (Func<object>)(() => Physics.gravity) },
                new { owner = (object)null, type = typeof(RenderSettings), name = "ambientLight", value = (object)new Color(0.25f, 0.5f, 0.75f, 1),
                      read = (Func<object>)(() => RenderSettings.ambientLight) },
            };
            try
            {
                foreach (var row in cases)
                {
                    PropertyInfo property = row.type.GetProperty(row.name);
                    property.SetValue(row.owner, row.value, null);
                    Assert.AreEqual(row.value.ToString(), row.read().ToString(), row.name + " written by reflection");
                    Assert.AreEqual(row.read(), property.GetValue(row.owner, null), row.name + " read by reflection");

                    BindingFlags flags = BindingFlags.NonPublic | (row.owner == null ? BindingFlags.Static : BindingFlags.Instance);
                    MethodInfo extern_ = null;
                    foreach (MethodInfo method in row.type.GetMethods(flags))
                        if (method.Name == "get_" + row.name && method.GetParameters().Length == 1)
                            extern_ = method;
                    Assert.IsTrue(extern_ != null && extern_.ReturnType == typeof(void), row.name + " extern");
                    object[] result = new object[] { null };
                    extern_.Invoke(row.owner, result);
                    Assert.AreEqual(row.read(), result[0], row.name + " through its extern");
                }
            }
            finally
            {
                Physics.gravity = gravity;
                RenderSettings.ambientLight = ambient;
                TavikEngine.Object.DestroyImmediate(turned);
            }
        }
    }
}
