using System;
using System.IO;
using TavikEngine;
using ScriptArray = TavikScript.Lang.Array;

// One small text file on the device that keeps the title menu's remote-text switch between runs. Failures
// are not reported: a missing file reads as no lines, an unwritable one writes nothing.
public class TextFileStore : MonoBehaviour
{
    public const string DefaultFilePath = "RemoteText.txt";
    // The same text as the separator of the round line on the result screens.
    public const string FolderSeparator = "/";
    public const string FileName = "/RemoteText.txt";

    public static string filePath = DefaultFilePath;

    // On the device the file lies next to the application's data folder; elsewhere the path stays. A data
    // path without a folder (a bundle given relative to the working folder) keeps the path too: the default
    // one already lies next to the data folder then.
    public static void GetFolderPath()
    {
        filePath = FolderPathFor(Application.platform, Application.dataPath, filePath);
    }

    internal static string FolderPathFor(RuntimePlatform platform, string dataPath, string current)
    {
        int cut = dataPath.LastIndexOf(FolderSeparator, StringComparison.Ordinal);
        if (platform != RuntimePlatform.PhonePlayer || cut < 0)
            return current;
        return dataPath.Substring(0, cut) + FileName;
    }

    // Replaces the file's contents by the text; false when the file cannot be written.
    public static bool WriteText(string text)
    {
        try
        {
            using (StreamWriter writer = new StreamWriter(filePath, false))
                writer.Write(text);
            return true;
        }
        catch (Exception)
        {
            return false;
        }
    }

    // The file's lines; those read before a failure, none for a missing file.
    public static ScriptArray ReadLines()
    {
        ScriptArray lines = new ScriptArray();
        try
        {
            using (StreamReader reader = new StreamReader(filePath))
            {
                string line;
                while ((line = reader.ReadLine()) != null)
                    lines.Add(line);
            }
        }
        catch (Exception)
        {
        }
        return lines;
    }
}
