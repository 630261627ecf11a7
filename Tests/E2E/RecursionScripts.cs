using System;
using System.Collections.Generic;
using System.Reflection;
using TavikEngine;

// Recurses without end in Start, twice, each level doing the work its variant names before it goes
// deeper, and prints "recursion <variant> ends in: <exception>"; on the second frame it prints that
// it goes on, with work of every kind.
public class RunawayRecursion : MonoBehaviour
{
    public string variant = "";
    int m_Frames;

    void Say(string what)
    {
        Console.WriteLine("recursion " + variant + " " + what);
        Console.Out.Flush();
    }

    int Plain(int depth)
    {
        return Plain(depth + 1) + 1;
    }

    int Concat(int depth)
    {
        string text = "level " + depth;
        return Concat(depth + 1) + text.Length;
    }

    int Format(int depth)
    {
        string text = string.Format("{0}:{1}", depth, 2.5f);
        return Format(depth + 1) + text.Length;
    }

    int FloatText(float value)
    {
        string text = value.ToString();
        return FloatText(value + 1) + text.Length;
    }

    int Dictionaries(int depth)
    {
        Dictionary<int, string> table = new Dictionary<int, string>();
        table[depth] = "level";
        return Dictionaries(depth + 1) + table.Count;
    }

    static readonly MethodInfo s_Reflected = typeof(RunawayRecursion).GetMethod("Reflected");

    public int Reflected(int depth)
    {
        return (int)s_Reflected.Invoke(this, new object[] { depth + 1 }) + 1;
    }

    // The class library recurses, not the script: a chain of exceptions, each the inner one of the next.
    int Nested()
    {
        Exception chain = new Exception("innermost");
        for (int level = 0; level < 1000000; ++level)
            chain = new Exception("level", chain);
        return chain.ToString().Length;
    }

    int Recurse()
    {
        switch (variant)
        {
        case "plain": return Plain(0);
        case "concat": return Concat(0);
        case "format": return Format(0);
        case "float": return FloatText(0.5f);
        case "dictionary": return Dictionaries(0);
        case "reflection": return Reflected(0);
        case "nested": return Nested();
        }
        throw new ArgumentException("no variant " + variant);
    }

    void Start()
    {
        for (int round = 0; round < 2; ++round)
        {
            try
            {
                Say("returned: " + Recurse());
            }
            catch (Exception exception)
            {
                // Reflection wraps the exception once per level.
                Exception inner = exception;
                while (inner is TargetInvocationException && inner.InnerException != null)
                    inner = inner.InnerException;
                Say("ends in: " + inner.GetType().Name);
            }
        }
    }

    void Update()
    {
        if (++m_Frames != 2)
            return;
        Dictionary<string, float> table = new Dictionary<string, float>();
        table[string.Format("{0}", variant)] = 1.5f;
        Say("goes on: " + table[variant].ToString() + " " + transform.position + " " +
            s_Reflected.Name);
    }
}
