// A .NET peer for the binary save tests: classes with the same names and fields as the test
// records (in another namespace and assembly, some with their fields in another order, one with a
// field the records lack), read and written with BinaryFormatter.
//
//   PeerGame.exe echo <in> <typed-out> <untyped-out> <dump-out>
//       reads <in>, writes its dump, and writes the object again with and without member types
//   PeerGame.exe sample <dir>
//       writes save.bin, levels.bin and every.bin built here, each with its .txt dump
//
// A dump lists every field (sorted by name, skipping optional ones) with numbers as bit patterns
// and strings as UTF-8 hex, so that it compares exactly with the test's own dump.
using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Linq;
using System.Reflection;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

namespace Peer.Saves {

public enum StartMethod { SceneDefault = 0, BasedOnPrevious = 1, EnteredHere = 2 }

[Serializable] public struct Vec3 { public float z; public float x; public float y; }

[Serializable] public class ScriptData { public string data; public int objectID; }

[Serializable] public class LevelData {
    public List<ScriptData> allScriptData = new List<ScriptData>();
    public int sceneNumber;
    public string sceneName = "";
    public int navMesh;
    public string activeLists = "";
    public string localVariablesData = "";
}

[Serializable] public class MainData {
    public int currentPlayerID;
    public float timeScale = 1f;
    public string previousSceneName = "";
    public string runtimeVariablesData = "";
    public bool isGivingItem;
    public bool cursorIsOff;
    public int musicTimeSamples;
    public List<ScriptData> persistentScriptData = new List<ScriptData>();
    [OptionalField] public int peerOnly = 5;
}

[Serializable] public class PlayerData {
    public int playerID;
    public int currentScene = -1;
    public string currentSceneName = "";
    public float playerLocX;
    public float playerLocY;
    public string inventoryData = "";
    public List<ScriptData> playerScriptData = new List<ScriptData>();
    public int tempPlayerStart;
    public StartMethod tempTeleportPlayerStartMethod;
}

[Serializable] public class SaveData {
    public MainData mainData = new MainData();
    public List<PlayerData> playerData = new List<PlayerData>();
}

[Serializable] public class Everything {
    public bool flag;
    public int number;
    public float ratio;
    public double precise;
    public string text;
    public string nothing;
    public List<int> ints = new List<int>();
    public List<string> texts = new List<string>();
    public int[] intArray;
    public string[] textArray;
    public float[] floatArray;
    public List<double> doubleList = new List<double>();
    public bool[] flags;
    public Vec3 where;
    public List<Vec3> path = new List<Vec3>();
    public StartMethod method;
    public StartMethod other;
    public ScriptData[] scripts;
    public List<ScriptData> sparse = new List<ScriptData>();
    public LevelData level;
    public LevelData noLevel;
}

static class Program {
    static int Main(string[] args) {
        try {
            if (args.Length == 5 && args[0] == "echo") {
                object o;
                using (var f = File.OpenRead(args[1])) o = new BinaryFormatter().Deserialize(f);
                File.WriteAllText(args[4], Dump(o));
                Write(o, args[2], FormatterTypeStyle.TypesAlways);
                Write(o, args[3], FormatterTypeStyle.TypesWhenNeeded);
                return 0;
            }
            if (args.Length == 2 && args[0] == "sample") {
                Sample(args[1]);
                return 0;
            }
            Console.Error.WriteLine("usage: echo <in> <typed> <untyped> <dump> | sample <dir>");
            return 2;
        } catch (Exception e) {
            Console.Error.WriteLine(e.ToString());
            return 1;
        }
    }

    static void Write(object o, string path, FormatterTypeStyle style) {
        var bf = new BinaryFormatter();
        bf.TypeFormat = style;
        using (var f = File.Create(path)) bf.Serialize(f, o);
    }

    static void Save(object o, string dir, string name) {
        Write(o, Path.Combine(dir, name + ".bin"), FormatterTypeStyle.TypesAlways);
        File.WriteAllText(Path.Combine(dir, name + ".txt"), Dump(o));
    }

    static void Sample(string dir) {
        var save = new SaveData();
        save.mainData.currentPlayerID = 3;
        save.mainData.runtimeVariablesData = "0:1|1:*PIPE*x|2:" + new string('v', 300);
        save.mainData.persistentScriptData.Add(new ScriptData { objectID = 11, data = "" });
        for (int p = 0; p < 5; ++p) {
            var pd = new PlayerData { playerID = p, playerLocX = p * 0.1f, inventoryData = p % 2 == 0 ? "" : "4:1" };
            pd.tempTeleportPlayerStartMethod = (StartMethod)(p % 3);
            for (int i = 0; i < p; ++i) pd.playerScriptData.Add(new ScriptData { objectID = i, data = "d" + i });
            save.playerData.Add(pd);
        }
        Save(save, dir, "save");

        var levels = new List<LevelData>();
        for (int l = 0; l < 6; ++l) {
            var level = new LevelData { sceneNumber = l, sceneName = "Room " + l };
            for (int i = 0; i < l * 3; ++i) level.allScriptData.Add(new ScriptData { objectID = 100 + i, data = i % 2 == 0 ? "1:0" : null });
            levels.Add(level);
        }
        levels.Add(null);
        Save(levels, dir, "levels");

        var e = new Everything {
            flag = true, number = -123456, ratio = float.Epsilon, precise = Math.PI, text = "Gr\u00fc\u00dfe \u2713 \U0001D11E",
            intArray = new int[] { 5, -5 }, textArray = new string[] { "", null, "x" }, floatArray = new float[0],
            flags = new bool[] { false, true }, where = new Vec3 { x = 1, y = -2, z = 0.5f },
            method = StartMethod.EnteredHere, other = (StartMethod)77, scripts = new ScriptData[300],
            level = new LevelData { sceneName = "Inner" }
        };
        for (int i = 0; i < 33; ++i) e.ints.Add(i * i);
        e.texts.Add("same"); e.texts.Add("same"); e.texts.Add(null);
        e.doubleList.Add(double.MaxValue);
        e.path.Add(new Vec3 { x = 3 }); e.path.Add(new Vec3 { y = 4 }); e.path.Add(new Vec3 { z = 5 });
        e.scripts[299] = new ScriptData { objectID = 299, data = "last" };
        for (int i = 0; i < 5; ++i) e.sparse.Add(i == 2 ? new ScriptData { objectID = 2 } : null);
        Save(e, dir, "every");
    }

    static string Dump(object o) {
        var sb = new StringBuilder();
        Dump(o, sb);
        return sb.ToString();
    }

    static void Dump(object o, StringBuilder sb) {
        if (o == null) { sb.Append("null"); return; }
        if (o is bool) { sb.Append((bool)o ? "b:1" : "b:0"); return; }
        if (o is int) { sb.Append("i:").Append(((int)o).ToString(CultureInfo.InvariantCulture)); return; }
        if (o is float) { sb.Append("f:").Append(BitConverter.ToUInt32(BitConverter.GetBytes((float)o), 0).ToString("X8")); return; }
        if (o is double) { sb.Append("d:").Append(BitConverter.DoubleToInt64Bits((double)o).ToString("X16")); return; }
        if (o is Enum) { sb.Append("e:").Append(Convert.ToInt32(o).ToString(CultureInfo.InvariantCulture)); return; }
        if (o is string) {
            sb.Append("s:").Append(BitConverter.ToString(Encoding.UTF8.GetBytes((string)o)).Replace("-", ""));
            return;
        }
        var list = o as IList;
        if (list != null) {
            sb.Append("[");
            for (int i = 0; i < list.Count; ++i) {
                if (i > 0) sb.Append(",");
                Dump(list[i], sb);
            }
            sb.Append("]");
            return;
        }
        var fields = o.GetType().GetFields(BindingFlags.Public | BindingFlags.Instance)
                         .Where(f => f.GetCustomAttributes(typeof(OptionalFieldAttribute), false).Length == 0)
                         .OrderBy(f => f.Name, StringComparer.Ordinal);
        sb.Append("{");
        bool first = true;
        foreach (var f in fields) {
            if (!first) sb.Append(",");
            first = false;
            sb.Append(f.Name).Append("=");
            Dump(f.GetValue(o), sb);
        }
        sb.Append("}");
    }
}

}
