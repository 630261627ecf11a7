using System;
using System.Reflection;
using System.Threading;
using TavikEngine;
using TavikTests;

namespace NetworkingTests
{
    public class NetworkingTests
    {
        const BindingFlags Any = BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Static |
                                 BindingFlags.Instance;

        // Each internal call by its registered name, with the arguments that cross; the result is the
        // returned value, or with an out argument the value written there.
        struct Row
        {
            public string call;
            public Func<object> run;
            public string expected;
        }

        static readonly NetworkView View = new NetworkView();

        static object Invoke(Type type, object receiver, string name, object[] arguments, int outIndex)
        {
            MethodInfo method = null;
            foreach (MethodInfo candidate in type.GetMethods(Any))
            {
                if (candidate.Name == name && candidate.GetParameters().Length == arguments.Length)
                    method = candidate;
            }
            if (method == null)
                throw new AssertionException("no member " + type.Name + "::" + name);
            try
            {
                object result = method.Invoke(receiver, arguments);
                return outIndex >= 0 ? arguments[outIndex] : result;
            }
            catch (TargetInvocationException error)
            {
                throw error.InnerException;
            }
        }

        static Row R(Type type, string name, string expected, params object[] arguments)
        {
            return ROut(type, null, name, -1, expected, arguments);
        }

        static Row RIn(Type type, object receiver, string name, string expected, params object[] arguments)
        {
            return ROut(type, receiver, name, -1, expected, arguments);
        }

        static Row ROut(Type type, object receiver, string name, int outIndex, string expected, params object[] arguments)
        {
            Row row;
            row.call = type.Name + "::" + name;
            row.run = () => Invoke(type, receiver, name, arguments, outIndex);
            row.expected = expected;
            return row;
        }

        static Row Direct(string call, Func<object> run, string expected)
        {
            Row row;
            row.call = call;
            row.run = run;
            row.expected = expected;
            return row;
        }

        static string Describe(object value)
        {
            if (value == null)
                return "null";
            if (value is string)
                return "\"" + value + "\"";
            if (value is Array)
                return value.GetType().Name.Replace("[]", "") + "[" + ((Array)value).Length + "]";
            if (value is NetworkViewID)
            {
                string fields = "";
                foreach (FieldInfo field in typeof(NetworkViewID).GetFields(Any))
                    fields += (fields.Length == 0 ? "" : ",") + field.GetValue(value);
                return "id " + fields;
            }
            if (value is NetworkPlayer)
                return "player " + value;
            if (value is bool)
                return (bool)value ? "true" : "false";
            if (value is double)
                return "double " + value;
            if (value is float)
                return "float " + value;
            return value.ToString();
        }

        static string Outcome(Row row)
        {
            try
            {
                return Describe(row.run());
            }
            catch (NullReferenceException error)
            {
                return "raises null reference \"" + error.Message + "\"";
            }
        }

        const string Raises = "raises null reference \"\"";

        static BitStream StreamWithNativeStream()
        {
            BitStream stream = new BitStream();
            typeof(BitStream).GetField("m_Ptr", Any).SetValue(stream, new IntPtr(1));
            return stream;
        }

        static Row[] AllCalls()
        {
            Type player = typeof(NetworkPlayer);
            Type id = typeof(NetworkViewID);
            Type ping = typeof(Ping);
            Type view = typeof(NetworkView);
            Type network = typeof(Network);
            Type bits = typeof(BitStream);
            Type master = typeof(MasterServer);
            NetworkViewID zero = new NetworkViewID();
            NetworkPlayer first = new NetworkPlayer();
            Ping probe = new Ping("10.0.0.1");
            BitStream stream = StreamWithNativeStream();
            GameObject prefab = new GameObject("prefab");
            return new Row[] {
                R(player, "INTERNAL_CALL_Internal_GetIPAddress", "\"\"", 3),
                R(player, "INTERNAL_CALL_Internal_GetPort", "0", 3),
                R(player, "INTERNAL_CALL_Internal_GetExternalIP", "\"127.0.0.1\""),
                R(player, "INTERNAL_CALL_Internal_GetExternalPort", "0"),
                R(player, "INTERNAL_CALL_Internal_GetLocalIP", "\"127.0.0.1\""),
                R(player, "INTERNAL_CALL_Internal_GetLocalPort", "0"),
                R(player, "INTERNAL_CALL_Internal_GetPlayerIndex", "0"),

                Direct("NetworkViewID::get_unassigned", () => NetworkViewID.unassigned, "id 0,0,0"),
                R(id, "INTERNAL_CALL_Internal_IsMine", "false", zero),
                ROut(id, null, "INTERNAL_CALL_Internal_GetOwner", 1, "player 0", zero, NetworkPlayer.unassigned),
                R(id, "INTERNAL_CALL_Internal_GetString", "\"\"", zero),
                R(id, "INTERNAL_CALL_Internal_Compare", "false", zero, zero),

                Direct("Ping::.ctor", () => new Ping("10.0.0.2").ip, "\"10.0.0.2\""),
                RIn(ping, probe, "get_ip", "\"10.0.0.1\""),
                RIn(ping, probe, "get_isDone", "false"),
                RIn(ping, probe, "get_time", "-1"),
                R(ping, "INTERNAL_CALL_DestroyPing", "null", probe),
                RIn(ping, probe, "get_isDone", "false"),

                R(view, "INTERNAL_CALL_Internal_RPC", Raises, View, "Jump", RPCMode.All, new object[0]),
                R(view, "INTERNAL_CALL_Internal_RPC_Target", Raises, View, "Jump", first, new object[0]),
                RIn(view, View, "set_observed", Raises, (Component)null),
                RIn(view, View, "get_observed", Raises),
                RIn(view, View, "set_stateSynchronization", Raises, NetworkStateSynchronization.Unreliable),
                RIn(view, View, "get_stateSynchronization", Raises),
                R(view, "INTERNAL_CALL_Internal_SetViewID", Raises, View, zero),
                ROut(view, null, "INTERNAL_CALL_Internal_GetViewID", 1, Raises, View, zero),
                RIn(view, View, "set_group", Raises, 3),
                RIn(view, View, "get_group", Raises),
                R(view, "INTERNAL_CALL_SetScope", Raises, View, first, true),
                R(view, "INTERNAL_CALL_Find", "null", zero),

                R(network, "INTERNAL_CALL_InitializeServer", "NoError", 32, 25000),
                R(network, "set_incomingPassword", "null", "secret"),
                R(network, "get_incomingPassword", "\"\""),
                R(network, "INTERNAL_CALL_InitializeSecurity", "null"),
                R(network, "INTERNAL_CALL_Internal_ConnectToSingleIP", "NoError", "10.0.0.1", 25000, 0, "pw"),
                R(network, "INTERNAL_CALL_Internal_ConnectToIPs", "NoError", new string[] { "10.0.0.1", "10.0.0.2" }, 1, 0, "pw"),
                R(network, "INTERNAL_CALL_Internal_ConnectToIPs", "NoError", null, 1, 0, null),
                R(network, "INTERNAL_CALL_Disconnect", "null", 200),
                R(network, "INTERNAL_CALL_CloseConnection", "null", first, true),
                R(network, "get_connections", "NetworkPlayer[0]"),
                R(network, "INTERNAL_CALL_Internal_GetPlayer", "0"),
                ROut(network, null, "INTERNAL_CALL_Internal_AllocateViewID", 0, "id 0,0,0", NetworkViewID.unassigned),
                R(network, "INTERNAL_CALL_Instantiate", "null", prefab, Vector3.zero, Quaternion.identity, 0),
                R(network, "INTERNAL_CALL_Destroy", "null", zero),
                R(network, "INTERNAL_CALL_DestroyPlayerObjects", "null", first),
                R(network, "INTERNAL_CALL_Internal_RemoveRPCs", "null", first, zero, 0xFFFFFFFFu),
                R(network, "get_isClient", "false"),
                R(network, "get_isServer", "false"),
                R(network, "get_peerType", "Disconnected"),
                R(network, "INTERNAL_CALL_SetLevelPrefix", "null", 4),
                R(network, "INTERNAL_CALL_GetLastPing", "0", first),
                R(network, "INTERNAL_CALL_GetAveragePing", "0", first),
                R(network, "set_sendRate", "null", 15f),
                R(network, "get_sendRate", "float 0"),
                R(network, "set_isMessageQueueRunning", "null", true),
                R(network, "get_isMessageQueueRunning", "false"),
                R(network, "INTERNAL_CALL_SetReceivingEnabled", "null", first, 1, true),
                R(network, "INTERNAL_CALL_Internal_SetSendingGlobal", "null", 1, true),
                R(network, "INTERNAL_CALL_Internal_SetSendingSpecific", "null", first, 1, true),
                ROut(network, null, "INTERNAL_CALL_Internal_GetTime", 0, "double 0", 5.0),
                R(network, "set_minimumAllocatableViewIDs", "null", 50),
                R(network, "get_minimumAllocatableViewIDs", "0"),
                R(network, "set_useNat", "null", true),
                R(network, "get_useNat", "false"),
                R(network, "set_natFacilitatorIP", "null", "10.0.0.3"),
                R(network, "get_natFacilitatorIP", "\"dummy-system-address\""),
                R(network, "set_natFacilitatorPort", "null", 50005),
                R(network, "get_natFacilitatorPort", "0"),
                R(network, "INTERNAL_CALL_TestConnection", "Undetermined", true),
                R(network, "INTERNAL_CALL_TestConnectionNAT", "Undetermined"),
                R(network, "set_connectionTesterIP", "null", "10.0.0.4"),
                R(network, "get_connectionTesterIP", "\"dummy-system-address\""),
                R(network, "set_connectionTesterPort", "null", 10735),
                R(network, "get_connectionTesterPort", "0"),
                R(network, "INTERNAL_CALL_HavePublicAddress", "false"),
                R(network, "set_maxConnections", "null", 8),
                R(network, "get_maxConnections", "0"),
                R(network, "set_proxyIP", "null", "10.0.0.5"),
                R(network, "get_proxyIP", "\"127.0.0.1\""),
                R(network, "set_proxyPort", "null", 8080),
                R(network, "get_proxyPort", "0"),
                R(network, "set_useProxy", "null", true),
                R(network, "get_useProxy", "false"),
                R(network, "set_proxyPassword", "null", "secret"),
                R(network, "get_proxyPassword", "\"\""),

                ROut(bits, null, "INTERNAL_CALL_Serializeb", 1, "1", stream, 5),
                ROut(bits, null, "INTERNAL_CALL_Serializeb", 1, "0", stream, 0),
                ROut(bits, null, "INTERNAL_CALL_Serializec", 1, "x", stream, 'x'),
                ROut(bits, null, "INTERNAL_CALL_Serializes", 1, "-7", stream, (short)-7),
                ROut(bits, null, "INTERNAL_CALL_Serializei", 1, "5", stream, 5),
                ROut(bits, null, "INTERNAL_CALL_Serializef", 1, "float 2.5", stream, 2.5f, 0.1f),
                ROut(bits, null, "INTERNAL_CALL_Serializeq", 1, "(0.0, 0.0, 0.0, 1.0)", stream, Quaternion.identity, 0.1f),
                ROut(bits, null, "INTERNAL_CALL_Serializev", 1, "(1.0, 2.0, 3.0)", stream, new Vector3(1, 2, 3), 0.1f),
                ROut(bits, null, "INTERNAL_CALL_Serializen", 1, "id 0,0,0", stream, zero),
                RIn(bits, stream, "get_isReading", "false"),
                RIn(bits, stream, "get_isWriting", "false"),
                ROut(bits, null, "INTERNAL_CALL_Serialize", 1, "\"kept\"", stream, "kept"),

                R(master, "set_ipAddress", "null", "10.0.0.6"),
                R(master, "get_ipAddress", "\"127.0.0.1\""),
                R(master, "set_port", "null", 23466),
                R(master, "get_port", "0"),
                R(master, "INTERNAL_CALL_RequestHostList", "null", "game"),
                R(master, "INTERNAL_CALL_RegisterHost", "null", "game", "name", "comment"),
                R(master, "INTERNAL_CALL_UnregisterHost", "null"),
                R(master, "INTERNAL_CALL_ClearHostList", "null"),
                R(master, "INTERNAL_CALL_PollHostList", "HostData[0]"),
                R(master, "set_updateRate", "null", 10),
                R(master, "get_updateRate", "0"),
                R(master, "set_dedicatedServer", "null", true),
                R(master, "get_dedicatedServer", "false"),
            };
        }

        [Test]
        public void EveryCallAnswersWithTheFixedValueOfItsFamily()
        {
            string failures = "";
            foreach (Row row in AllCalls())
            {
                string outcome = Outcome(row);
                if (outcome != row.expected)
                    failures += "\n" + row.call + ": expected " + row.expected + " but was " + outcome;
            }
            Assert.AreEqual("", failures);
        }

        [Test]
        public void NetworkViewGettersAreNullAndRaiseWithoutAGameObject()
        {
            GameObject holder = new GameObject("holder");
            Assert.IsNull(holder.networkView, "game object");
            Assert.IsNull(holder.transform.networkView, "component");

            Transform orphan = (Transform)AssetUtility.CreateEngineObject("Transform");
            Assert.AreEqual("The component is not attached to any game object!",
                            Assert.Throws<TavikException>(() => { NetworkView v = orphan.networkView; }).Message);
            TavikEngine.Object.DestroyImmediate(orphan);
            TavikEngine.Object.DestroyImmediate(holder);
        }

        [Test]
        public void APingNeverFinishesAndADestroyedOneRaisesForItsRecord()
        {
            Ping ping = new Ping("10.0.0.1");
            for (int wait = 0; wait < 5; ++wait)
            {
                Assert.AreEqual("10.0.0.1", ping.ip);
                Assert.IsFalse(ping.isDone, "isDone");
                Assert.AreEqual(-1, ping.time, "time");
                Thread.Sleep(20);
            }
            ping.DestroyPing();
            Assert.IsFalse(ping.isDone, "isDone after DestroyPing");
            ping.DestroyPing();
            Assert.AreEqual("", Assert.Throws<NullReferenceException>(() => { int t = ping.time; }).Message, "time");
            Assert.AreEqual("", Assert.Throws<NullReferenceException>(() => { string i = ping.ip; }).Message, "ip");
        }

        [Test]
        public void ViewIdsNeverCompareEqualWhilePlayersDo()
        {
            NetworkViewID id = Network.AllocateViewID();
            NetworkViewID same = id;
            Assert.IsFalse(id == same, "==");
            Assert.IsTrue(id != same, "!=");
            Assert.IsFalse(id.Equals(id), "Equals");
            Assert.IsFalse(id.isMine, "isMine");
            Assert.AreEqual("0", id.owner.ToString(), "owner");
            Assert.AreEqual("", id.ToString());

            Assert.IsTrue(new NetworkPlayer() == new NetworkPlayer(), "default players");
            Assert.IsTrue(new NetworkPlayer().Equals(new NetworkPlayer()), "Equals");
            Assert.IsFalse(new NetworkPlayer().Equals(null), "null");
            Assert.IsTrue(NetworkPlayer.unassigned != new NetworkPlayer(), "unassigned");
            Assert.AreEqual("-1", NetworkPlayer.unassigned.ToString());

            NetworkPlayer made = new NetworkPlayer("10.0.0.1", 25000);
            Assert.IsTrue(NativeLog.TakeReports().Length > 0, "the constructor logs an error");
            Assert.AreEqual("0", made.ToString(), "index");
            Assert.AreEqual("127.0.0.1", made.ipAddress);
            Assert.AreEqual(0, made.port);
            Assert.AreEqual("", NetworkPlayer.unassigned.ipAddress, "another player's address");
            Assert.AreEqual("127.0.0.1", made.externalIP);
        }

        [Test]
        public void EmptyArraysAreNewOnEveryCall()
        {
            NetworkPlayer[] connections = Network.connections;
            Assert.AreEqual(0, connections.Length);
            Assert.IsFalse(object.ReferenceEquals(connections, Network.connections), "a new array");
            HostData[] hosts = MasterServer.PollHostList();
            Assert.IsNotNull(hosts, "never null");
            Assert.AreEqual(0, hosts.Length);
        }

        // The constant a parameterless overload passes to the overload taking one argument, read from
        // its code: it cannot be seen from outside, as the native side drops it.
        static int ForwardedConstant(MethodInfo method)
        {
            byte[] code = method.GetMethodBody().GetILAsByteArray();
            int start = 0;
            while (start < code.Length && code[start] == 0x00)
                ++start;
            if (code[start] == 0x20)
                return BitConverter.ToInt32(code, start + 1);
            if (code[start] >= 0x16 && code[start] <= 0x1E)
                return code[start] - 0x16;
            if (code[start] == 0x1F)
                return (sbyte)code[start + 1];
            throw new AssertionException(method.Name + " does not start by loading a constant");
        }

        [Test]
        public void ShortOverloadsPassTheirDefaults()
        {
            Assert.AreEqual(200, ForwardedConstant(typeof(Network).GetMethod("Disconnect", Type.EmptyTypes)), "timeout");
            Assert.AreEqual(0, ForwardedConstant(typeof(Network).GetMethod("TestConnection", Type.EmptyTypes)),
                            "forceTest is false");
            Network.Disconnect();
            Assert.AreEqual(ConnectionTesterStatus.Undetermined, Network.TestConnection());
        }

        [Test]
        public void StreamsAndObjectsThatDoNotExistRaiseANullReference()
        {
            BitStream stream = StreamWithNativeStream();
            bool flag = true;
            stream.Serialize(ref flag);
            Assert.IsTrue(flag, "a bool survives");
            NetworkPlayer player = NetworkPlayer.unassigned;
            stream.Serialize(ref player);
            Assert.AreEqual("-1", player.ToString(), "a player survives");

            BitStream made = new BitStream();
            int value = 5;
            Assert.AreEqual("", Assert.Throws<NullReferenceException>(() => made.Serialize(ref value)).Message, "int");
            Assert.AreEqual("", Assert.Throws<NullReferenceException>(() => made.Serialize(ref flag)).Message, "bool");
            Assert.AreEqual("", Assert.Throws<NullReferenceException>(() => { bool r = made.isReading; }).Message);

            GameObject gone = new GameObject("gone");
            TavikEngine.Object.DestroyImmediate(gone);
            Assert.AreEqual("", Assert.Throws<NullReferenceException>(
                                    () => Network.Instantiate(gone, Vector3.zero, Quaternion.identity, 0)).Message);
            Assert.AreEqual("", Assert.Throws<NullReferenceException>(
                                    () => Network.Instantiate(null, Vector3.zero, Quaternion.identity, 0)).Message);
            Assert.AreEqual("", Assert.Throws<NullReferenceException>(() => { NetworkViewID v = View.viewID; }).Message);
            Assert.IsNull(new NetworkMessageInfo().networkView, "a message's view");
        }

        [Test]
        public void DestroyingAGameObjectWithoutAViewLogsAnError()
        {
            GameObject plain = new GameObject("plain");
            Network.Destroy(plain);
            Assert.IsTrue(NativeLog.TakeReports().Contains("plain"), "the error names the object");
            Network.Destroy((GameObject)null);
            Assert.AreEqual("", NativeLog.TakeReports(), "null does nothing");
            TavikEngine.Object.DestroyImmediate(plain);
        }
    }
}
