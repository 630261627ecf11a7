using System;
using System.Reflection;
using System.Runtime.InteropServices;
using TavikEngine;
using TavikTests;

namespace PhysicsTests
{
    public class JointTests
    {
        [Test]
        public void AMotorRoundTripsWithItsFreeSpinFlag()
        {
            using (SceneObjects scene = new SceneObjects())
            {
                HingeJoint hinge = (HingeJoint)scene.Make("hinge", Vector3.zero, "Rigidbody", "HingeJoint").GetComponent("HingeJoint");
                JointMotor motor = new JointMotor();
                motor.targetVelocity = 90;
                motor.force = 12;
                motor.freeSpin = true;
                hinge.motor = motor;
                JointMotor back = hinge.motor;
                Assert.AreEqual(90f, back.targetVelocity);
                Assert.AreEqual(12f, back.force);
                Assert.IsTrue(back.freeSpin);
                motor.freeSpin = false;
                hinge.motor = motor;
                Assert.IsFalse(hinge.motor.freeSpin);
                hinge.useMotor = true;
                Assert.IsTrue(hinge.useMotor);
            }
        }

        // A motor seen through its bytes: the free-spin flag at 8 and the padding after it.
        [StructLayout(LayoutKind.Explicit)]
        struct MotorBytes
        {
            [FieldOffset(0)] public JointMotor motor;
            [FieldOffset(8)] public int tail;
        }

        // Each switch through its binding: on, then off, each read back.
        [Test]
        public void HingeSwitchesRoundTrip()
        {
            using (SceneObjects scene = new SceneObjects())
            {
                HingeJoint hinge = (HingeJoint)scene.Make("hinge", Vector3.zero, "Rigidbody", "HingeJoint").GetComponent("HingeJoint");
                var cases = new[] {
                    new { name = "useLimits", write = (Action<bool>)(v => hinge.useLimits = v), read = (Func<bool>)(() => hinge.useLimits) },
                    new { name = "useSpring", write = (Action<bool>)(v => hinge.useSpring = v), read = (Func<bool>)(() => hinge.useSpring) },
                    new { name = "useMotor", write = (Action<bool>)(v => hinge.useMotor = v), read = (Func<bool>)(() => hinge.useMotor) },
                };
                foreach (var row in cases)
                    foreach (bool value in new[] { true, false, true })
                    {
                        row.write(value);
                        Assert.AreEqual(value, row.read(), row.name + " " + value);
                    }
                Assert.IsTrue(hinge.useLimits && hinge.useSpring && hinge.useMotor, "each switch is its own");
            }
        }

        // The limits switch reaches the joint: a door spun about its hinge stops at its limit with the
        // switch on and swings past it with the switch off.
        [Test]
        public void TheLimitsSwitchStopsTheDoor()
        {
            foreach (bool useLimits in new[] { true, false })
            {
                using (SceneObjects scene = new SceneObjects())
                {
                    Rigidbody door = scene.Body("door", Vector3.zero, 1);
                    HingeJoint hinge = (HingeJoint)door.gameObject.AddComponent("HingeJoint");
                    hinge.axis = Vector3.up;
                    JointLimits limits = new JointLimits();
                    limits.min = -20;
                    limits.max = 20;
                    hinge.limits = limits;
                    hinge.useLimits = useLimits;
                    door.angularVelocity = new Vector3(0, 4, 0);
                    NativePhysics.Step(60);
                    float turned = Quaternion.Angle(Quaternion.identity, door.rotation);
                    if (useLimits)
                        Assert.IsTrue(turned < 25, "stopped at the limit, turned " + turned);
                    else
                        Assert.IsTrue(turned > 40, "swung past the limit, turned " + turned);
                }
            }
        }

        // Only the flag's own byte is read, whatever the padding holds, and it comes back as 0 or 1.
        [Test]
        public void TheFreeSpinFlagIsReadAsItsByteAndWrittenAsZeroOrOne()
        {
            using (SceneObjects scene = new SceneObjects())
            {
                HingeJoint hinge = (HingeJoint)scene.Make("hinge", Vector3.zero, "Rigidbody", "HingeJoint").GetComponent("HingeJoint");
                int[,] cases = { { 0, 0 }, { 1, 1 }, { 2, 1 } };  // byte sent, byte read back
                for (int i = 0; i < cases.GetLength(0); ++i)
                {
                    MotorBytes sent = new MotorBytes();
                    sent.motor.targetVelocity = 10;
                    sent.tail = 0x7F7F7F00 | cases[i, 0];
                    hinge.motor = sent.motor;
                    MotorBytes back = new MotorBytes();
                    back.motor = hinge.motor;
                    Assert.AreEqual(cases[i, 1], back.tail & 0xFF, "flag byte " + cases[i, 0]);
                    Assert.AreEqual(10f, back.motor.targetVelocity);
                }
            }
        }

        [Test]
        public void LimitsAreStoredUnswappedAndKeepTheirHiddenFloats()
        {
            using (SceneObjects scene = new SceneObjects())
            {
                HingeJoint hinge = (HingeJoint)scene.Make("hinge", Vector3.zero, "Rigidbody", "HingeJoint").GetComponent("HingeJoint");
                JointLimits limits = new JointLimits();
                limits.min = 30;
                limits.max = -30;
                limits.minBounce = 0.25f;
                limits.maxBounce = 0.5f;
                FieldInfo minHardness = typeof(JointLimits).GetField("m_MinHardness", BindingFlags.NonPublic | BindingFlags.Instance);
                FieldInfo maxHardness = typeof(JointLimits).GetField("m_MaxHardness", BindingFlags.NonPublic | BindingFlags.Instance);
                object boxed = limits;
                minHardness.SetValue(boxed, 0.125f);
                maxHardness.SetValue(boxed, 0.75f);
                hinge.limits = (JointLimits)boxed;

                JointLimits read = hinge.limits;
                Assert.AreEqual(30f, read.min, "stored unswapped");
                Assert.AreEqual(-30f, read.max);
                read.max = 45;
                hinge.limits = read;
                JointLimits after = hinge.limits;
                Assert.AreEqual(30f, after.min);
                Assert.AreEqual(45f, after.max);
                Assert.AreEqual(0.25f, after.minBounce);
                Assert.AreEqual(0.5f, after.maxBounce);
                Assert.AreEqual(0.125f, (float)minHardness.GetValue(after));
                Assert.AreEqual(0.75f, (float)maxHardness.GetValue(after));
            }
        }

        [Test]
        public void VelocityAndAngleCannotBeSetAndAFixedJointHasOnlyJointMembers()
        {
            Assert.IsNull(typeof(HingeJoint).GetProperty("velocity").GetSetMethod());
            Assert.IsNull(typeof(HingeJoint).GetProperty("angle").GetSetMethod());
            BindingFlags own = BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Instance | BindingFlags.Static | BindingFlags.DeclaredOnly;
            foreach (MemberInfo member in typeof(FixedJoint).GetMembers(own))
                Assert.AreEqual(MemberTypes.Constructor, member.MemberType, member.Name);
            Assert.AreEqual(typeof(Joint), typeof(FixedJoint).BaseType);
        }

        [Test]
        public void TheConnectedBodyJoinsTheWorldOnNullAndReCreatesOnTheSameBody()
        {
            using (SceneObjects scene = new SceneObjects())
            {
                GameObject owner = scene.Make("hinge", Vector3.zero, "Rigidbody", "HingeJoint");
                HingeJoint hinge = owner.hingeJoint;
                Rigidbody other = scene.Body("other", new Vector3(0, 2, 0), 1);
                hinge.connectedBody = other;
                Assert.AreSame(other, hinge.connectedBody);
                hinge.connectedBody = other;
                Assert.AreSame(other, hinge.connectedBody);
                hinge.connectedBody = null;
                Assert.IsNull(hinge.connectedBody);
                hinge.axis = new Vector3(0, 0, 1);
                hinge.anchor = new Vector3(0, 1, 0);
                hinge.breakForce = 100;
                hinge.breakTorque = float.PositiveInfinity;
                Assert.AreEqual(new Vector3(0, 0, 1), hinge.axis);
                Assert.AreEqual(new Vector3(0, 1, 0), hinge.anchor);
                Assert.AreEqual(100f, hinge.breakForce);
                Assert.AreEqual(float.PositiveInfinity, hinge.breakTorque);
            }
        }

        // A body switched off and on again gets a new simulated body, which the joint knows only once
        // it is made again: setting the same connected body does that.
        [Test]
        public void SettingTheSameBodyAgainRebindsTheJoint()
        {
            foreach (bool setAgain in new bool[] { true, false })
                using (SceneObjects scene = new SceneObjects())
                {
                    Rigidbody held = scene.Body("held", Vector3.zero, 1);
                    FixedJoint joint = (FixedJoint)held.gameObject.AddComponent("FixedJoint");
                    Rigidbody other = scene.Body("other", new Vector3(2, 0, 0), 1);
                    joint.connectedBody = other;
                    NativePhysics.Step(1);
                    other.gameObject.active = false;
                    other.gameObject.active = true;
                    if (setAgain)
                        joint.connectedBody = other;
                    held.velocity = new Vector3(1, 0, 0);
                    NativePhysics.Step(10);
                    float towed = other.transform.position.x - 2;
                    Assert.AreEqual(setAgain, towed > 0.05f, "the other body follows only a rebound joint: " + towed);
                }
        }

        [Test]
        public void HingeJointGettersFindOnlyHinges()
        {
            using (SceneObjects scene = new SceneObjects())
            {
                GameObject hinged = scene.Make("hinged", Vector3.zero, "Rigidbody", "HingeJoint");
                GameObject fixedOnly = scene.Make("fixed", new Vector3(5, 0, 0), "Rigidbody", "FixedJoint");
                Assert.AreSame(hinged.GetComponent("HingeJoint"), hinged.hingeJoint);
                Assert.AreSame(hinged.hingeJoint, hinged.transform.hingeJoint);
                Assert.IsNull(fixedOnly.hingeJoint);
                Assert.IsNull(fixedOnly.transform.hingeJoint);
            }
            Transform orphan = (Transform)AssetUtility.CreateEngineObject("Transform");
            Assert.AreEqual("The component is not attached to any game object!",
                            Assert.Throws<TavikException>(() => { HingeJoint h = orphan.hingeJoint; }).Message);
            TavikEngine.Object.DestroyImmediate(orphan);
        }

        [Test]
        public void SpringAndCharacterJointSettingsRoundTrip()
        {
            using (SceneObjects scene = new SceneObjects())
            {
                SpringJoint spring = (SpringJoint)scene.Make("spring", Vector3.zero, "Rigidbody", "SpringJoint").GetComponent("SpringJoint");
                spring.spring = 5;
                spring.damper = 0.5f;
                spring.minDistance = 1;
                spring.maxDistance = 3;
                Assert.AreEqual(5f, spring.spring);
                Assert.AreEqual(0.5f, spring.damper);
                Assert.AreEqual(1f, spring.minDistance);
                Assert.AreEqual(3f, spring.maxDistance);

                CharacterJoint joint = (CharacterJoint)scene.Make("limb", new Vector3(5, 0, 0), "Rigidbody", "CharacterJoint").GetComponent("CharacterJoint");
                SoftJointLimit limit = new SoftJointLimit();
                limit.limit = 20;
                limit.bouncyness = 0.1f;
                limit.spring = 3;
                limit.damper = 0.2f;
                joint.swing1Limit = limit;
                SoftJointLimit read = joint.swing1Limit;
                Assert.AreEqual(20f, read.limit);
                Assert.AreEqual(0.1f, read.bouncyness);
                Assert.AreEqual(3f, read.spring);
                Assert.AreEqual(0.2f, read.damper);
                JointDrive drive = new JointDrive();
                drive.mode = JointDriveMode.Velocity;
                drive.positionSpring = 4;
                drive.positionDamper = 5;
                drive.maximumForce = 6;
                joint.rotationDrive = drive;
                Assert.AreEqual(drive, joint.rotationDrive);
                joint.swingAxis = new Vector3(1, 0, 0);
                Assert.AreEqual(new Vector3(1, 0, 0), joint.swingAxis);

                HingeJoint hinge = (HingeJoint)scene.Make("hinge", new Vector3(10, 0, 0), "Rigidbody", "HingeJoint").GetComponent("HingeJoint");
                JointSpring hingeSpring = new JointSpring();
                hingeSpring.spring = 7;
                hingeSpring.damper = 8;
                hingeSpring.targetPosition = 9;
                hinge.spring = hingeSpring;
                Assert.AreEqual(hingeSpring, hinge.spring);
            }
        }

        private struct AccessorRow
        {
            public string name;
            public Type type;
            public Action<object> set;
            public Func<object> get;
        }

        private static AccessorRow Accessor(string name, Type type, Action<object> set, Func<object> get)
        {
            AccessorRow accessor = new AccessorRow();
            accessor.name = name;
            accessor.type = type;
            accessor.set = set;
            accessor.get = get;
            return accessor;
        }

        // Each configurable-joint accessor gets a value unlike its default and unlike its neighbours'.
        // Each accessor is called directly and by reflection, which hands a value-type result over
        // differently from a direct call.
        [Test]
        public void EveryConfigurableJointAccessorRoundTrips()
        {
            using (SceneObjects scene = new SceneObjects())
            {
                ConfigurableJoint j = (ConfigurableJoint)scene.Make("joint", Vector3.zero, "Rigidbody", "ConfigurableJoint").GetComponent("ConfigurableJoint");
                AccessorRow[] accessors = new AccessorRow[]
                {
                    Accessor("xMotion", typeof(ConfigurableJointMotion), v => j.xMotion = (ConfigurableJointMotion)v, () => j.xMotion),
                    Accessor("yMotion", typeof(ConfigurableJointMotion), v => j.yMotion = (ConfigurableJointMotion)v, () => j.yMotion),
                    Accessor("zMotion", typeof(ConfigurableJointMotion), v => j.zMotion = (ConfigurableJointMotion)v, () => j.zMotion),
                    Accessor("angularXMotion", typeof(ConfigurableJointMotion), v => j.angularXMotion = (ConfigurableJointMotion)v, () => j.angularXMotion),
                    Accessor("angularYMotion", typeof(ConfigurableJointMotion), v => j.angularYMotion = (ConfigurableJointMotion)v, () => j.angularYMotion),
                    Accessor("angularZMotion", typeof(ConfigurableJointMotion), v => j.angularZMotion = (ConfigurableJointMotion)v, () => j.angularZMotion),
                    Accessor("linearLimit", typeof(SoftJointLimit), v => j.linearLimit = (SoftJointLimit)v, () => j.linearLimit),
                    Accessor("lowAngularXLimit", typeof(SoftJointLimit), v => j.lowAngularXLimit = (SoftJointLimit)v, () => j.lowAngularXLimit),
                    Accessor("highAngularXLimit", typeof(SoftJointLimit), v => j.highAngularXLimit = (SoftJointLimit)v, () => j.highAngularXLimit),
                    Accessor("angularYLimit", typeof(SoftJointLimit), v => j.angularYLimit = (SoftJointLimit)v, () => j.angularYLimit),
                    Accessor("angularZLimit", typeof(SoftJointLimit), v => j.angularZLimit = (SoftJointLimit)v, () => j.angularZLimit),
                    Accessor("targetPosition", typeof(Vector3), v => j.targetPosition = (Vector3)v, () => j.targetPosition),
                    Accessor("targetVelocity", typeof(Vector3), v => j.targetVelocity = (Vector3)v, () => j.targetVelocity),
                    Accessor("xDrive", typeof(JointDrive), v => j.xDrive = (JointDrive)v, () => j.xDrive),
                    Accessor("yDrive", typeof(JointDrive), v => j.yDrive = (JointDrive)v, () => j.yDrive),
                    Accessor("zDrive", typeof(JointDrive), v => j.zDrive = (JointDrive)v, () => j.zDrive),
                    Accessor("targetRotation", typeof(Quaternion), v => j.targetRotation = (Quaternion)v, () => j.targetRotation),
                    Accessor("targetAngularVelocity", typeof(Vector3), v => j.targetAngularVelocity = (Vector3)v, () => j.targetAngularVelocity),
                    Accessor("rotationDriveMode", typeof(RotationDriveMode), v => j.rotationDriveMode = (RotationDriveMode)v, () => j.rotationDriveMode),
                    Accessor("angularXDrive", typeof(JointDrive), v => j.angularXDrive = (JointDrive)v, () => j.angularXDrive),
                    Accessor("angularYZDrive", typeof(JointDrive), v => j.angularYZDrive = (JointDrive)v, () => j.angularYZDrive),
                    Accessor("slerpDrive", typeof(JointDrive), v => j.slerpDrive = (JointDrive)v, () => j.slerpDrive),
                    Accessor("projectionMode", typeof(JointProjectionMode), v => j.projectionMode = (JointProjectionMode)v, () => j.projectionMode),
                    Accessor("projectionDistance", typeof(float), v => j.projectionDistance = (float)v, () => j.projectionDistance),
                    Accessor("projectionAngle", typeof(float), v => j.projectionAngle = (float)v, () => j.projectionAngle),
                    Accessor("configuredInWorldSpace", typeof(bool), v => j.configuredInWorldSpace = (bool)v, () => j.configuredInWorldSpace),
                };
                System.Collections.Generic.List<string> covered = new System.Collections.Generic.List<string>();
                int seed = 1;
                foreach (AccessorRow accessor in accessors)
                {
                    object value = Sample(accessor.type, seed);
                    accessor.set(value);
                    Assert.AreEqual(value, accessor.get(), accessor.name);
                    PropertyInfo property = typeof(ConfigurableJoint).GetProperty(accessor.name);
                    Assert.AreEqual(value, property.GetValue(j, null), accessor.name + " read by reflection");
                    object other = Sample(accessor.type, seed + 3);
                    property.SetValue(j, other, null);
                    Assert.AreEqual(other, accessor.get(), accessor.name + " written by reflection");
                    seed += 5;
                    covered.Add(accessor.name);
                }
                foreach (PropertyInfo property in typeof(ConfigurableJoint).GetProperties(BindingFlags.Public | BindingFlags.Instance | BindingFlags.DeclaredOnly))
                    Assert.IsTrue(covered.Contains(property.Name), property.Name + " is tried");
            }
        }

        // Every projection mode a script can name is one the simulation takes: reloading the live
        // joint and rebuilding it in world space neither refuses the values nor loses the joint.
        [Test]
        public void EveryProjectionModeKeepsTheJointAlive()
        {
            foreach (JointProjectionMode mode in Enum.GetValues(typeof(JointProjectionMode)))
                using (SceneObjects scene = new SceneObjects())
                {
                    Rigidbody held = scene.Body("held", Vector3.zero, 1);
                    ConfigurableJoint joint = (ConfigurableJoint)held.gameObject.AddComponent("ConfigurableJoint");
                    joint.xMotion = ConfigurableJointMotion.Locked;
                    NativeLog.TakeReports();
                    joint.projectionMode = mode;
                    joint.projectionDistance = 0.5f;
                    joint.configuredInWorldSpace = true;
                    Assert.AreEqual("", NativeLog.TakeReports(), mode.ToString());
                    held.velocity = new Vector3(1, 0, 0);
                    NativePhysics.Step(10);
                    Assert.IsTrue(Math.Abs(held.transform.position.x) < 0.05f,
                                  mode + ": the locked axis holds, at " + held.transform.position.x);
                }
        }

        private static object Sample(Type type, int seed)
        {
            float f = seed;
            if (type == typeof(float))
                return f + 0.5f;
            if (type == typeof(bool))
                return true;
            if (type == typeof(Vector3))
                return new Vector3(f, f + 1, f + 2);
            if (type == typeof(Quaternion))
                return new Quaternion(0, 0.6f, 0, 0.8f);
            if (type == typeof(ConfigurableJointMotion))
                return (ConfigurableJointMotion)(seed % 2);
            if (type == typeof(RotationDriveMode))
                return RotationDriveMode.Slerp;
            if (type == typeof(JointProjectionMode))
                return JointProjectionMode.PositionOnly;
            if (type == typeof(SoftJointLimit))
            {
                SoftJointLimit limit = new SoftJointLimit();
                limit.limit = f;
                limit.bouncyness = f + 1;
                limit.spring = f + 2;
                limit.damper = f + 3;
                return limit;
            }
            if (type == typeof(JointDrive))
            {
                JointDrive drive = new JointDrive();
                drive.mode = JointDriveMode.PositionAndVelocity;
                drive.positionSpring = f;
                drive.positionDamper = f + 1;
                drive.maximumForce = f + 2;
                return drive;
            }
            throw new ArgumentException("no sample for " + type.Name);
        }

        [Test]
        public void ADestroyedJointRaisesBeforeAnyChange()
        {
            GameObject owner = new GameObject("doomed");
            owner.AddComponent("Rigidbody");
            HingeJoint hinge = (HingeJoint)owner.AddComponent("HingeJoint");
            TavikEngine.Object.DestroyImmediate(hinge);
            Assert.AreEqual("", Assert.Throws<NullReferenceException>(() => { hinge.motor = new JointMotor(); }).Message);
            Assert.AreEqual("", Assert.Throws<NullReferenceException>(() => { JointLimits l = hinge.limits; }).Message);
            Assert.AreEqual("", Assert.Throws<NullReferenceException>(() => { hinge.connectedBody = null; }).Message);
            TavikEngine.Object.DestroyImmediate(owner);
        }

        // A body held by a joint to the world, spun for half a second at a step of 0.02 s and at a shorter
        // one. Each row: a setting through its binding, then how far the body turned with it, against how
        // far it turns without it.
        [Test]
        public void CharacterJointLimitsStopTheTurnTheyBound()
        {
            float savedStep = Time.fixedDeltaTime;
            Func<float, SoftJointLimit> limit = degrees => { SoftJointLimit l = new SoftJointLimit(); l.limit = degrees; return l; };
            var rows = new[] {
                new { name = "highTwistLimit", spin = new Vector3(2, 0, 0), open = 120f, bound = 5f,
                      set = (Action<CharacterJoint, float>)((j, v) => j.highTwistLimit = limit(v)),
                      read = (Func<CharacterJoint, float>)(j => j.highTwistLimit.limit) },
                new { name = "lowTwistLimit", spin = new Vector3(-2, 0, 0), open = -120f, bound = -5f,
                      set = (Action<CharacterJoint, float>)((j, v) => j.lowTwistLimit = limit(v)),
                      read = (Func<CharacterJoint, float>)(j => j.lowTwistLimit.limit) },
                new { name = "swing2Limit", spin = new Vector3(0, 0, 2), open = 120f, bound = 5f,
                      set = (Action<CharacterJoint, float>)((j, v) => j.swing2Limit = limit(v)),
                      read = (Func<CharacterJoint, float>)(j => j.swing2Limit.limit) },
            };
            try
            {
                foreach (float step in new[] { 0.02f, 0.0125f })
                    foreach (var row in rows)
                    {
                        float[] turned = new float[2];
                        for (int bound = 0; bound < 2; ++bound)
                            using (SceneObjects scene = new SceneObjects())
                            {
                                Time.fixedDeltaTime = step;
                                Rigidbody body = scene.Body("limb", Vector3.zero, 1);
                                body.angularDrag = 0;
                                CharacterJoint joint = (CharacterJoint)body.gameObject.AddComponent("CharacterJoint");
                                joint.axis = new Vector3(1, 0, 0);
                                joint.swingAxis = new Vector3(0, 1, 0);
                                joint.lowTwistLimit = limit(-120);
                                joint.highTwistLimit = limit(120);
                                joint.swing1Limit = limit(120);
                                joint.swing2Limit = limit(120);
                                float value = bound == 1 ? row.bound : row.open;
                                row.set(joint, value);
                                Assert.AreEqual(value, row.read(joint), row.name + " reads back");
                                Quaternion start = body.rotation;
                                body.angularVelocity = row.spin;
                                NativePhysics.Step((int)Math.Ceiling(0.5 / step));
                                turned[bound] = Quaternion.Angle(start, body.rotation);
                            }
                        string what = row.name + " at " + step + " s: " + turned[1] + " against " + turned[0] + " degrees";
                        Assert.IsTrue(turned[0] > 40, what);
                        Assert.IsTrue(turned[1] < 20, what);
                    }
            }
            finally
            {
                Time.fixedDeltaTime = savedStep;
            }
        }

        // A hinge's angle follows its body as it turns about the hinge's axis, at two step lengths.
        [Test]
        public void TheHingeAngleFollowsTheTurnAboutItsAxis()
        {
            float savedStep = Time.fixedDeltaTime;
            try
            {
                foreach (float step in new[] { 0.02f, 0.0125f })
                    foreach (float spin in new[] { 1f, -1f })
                        using (SceneObjects scene = new SceneObjects())
                        {
                            Time.fixedDeltaTime = step;
                            Rigidbody body = scene.Body("door", Vector3.zero, 1);
                            body.angularDrag = 0;
                            HingeJoint hinge = (HingeJoint)body.gameObject.AddComponent("HingeJoint");
                            hinge.axis = new Vector3(0, 1, 0);
                            Assert.IsTrue(Math.Abs(hinge.angle) < 0.5f, "at rest: " + hinge.angle);
                            Quaternion start = body.rotation;
                            body.angularVelocity = new Vector3(0, spin, 0);
                            NativePhysics.Step((int)Math.Ceiling(0.5 / step));
                            float turned = Quaternion.Angle(start, body.rotation);
                            string what = "spin " + spin + " at " + step + " s: angle " + hinge.angle + ", turned " + turned;
                            Assert.IsTrue(turned > 20, what);
                            Assert.IsTrue(Math.Abs(Math.Abs(hinge.angle) - turned) < 2, what);
                        }
            }
            finally
            {
                Time.fixedDeltaTime = savedStep;
            }
        }
    }
}
