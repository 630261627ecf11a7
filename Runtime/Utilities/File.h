#pragma once

#include <cstdio>
#include <string>

// A stdio file with positioned reads. Relative paths resolve against the engine's current directory.
class File
{
public:
    enum Permission
    {
        kReadPermission = 0,
        kWritePermission = 1,
        kReadWritePermission = 2,
    };

    File() = default;
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Closes any open file first; true when a stream was opened.
    bool Open(const std::string& path, Permission permission);
    // Reads up to size bytes at position; seeks only when position differs from the current one.
    // Returns the count read, 0 on failure (the current position then becomes -1).
    int Read(int position, void* buffer, int size);
    void Close();
    // -1 when no file is open.
    int GetFileLength();

    bool IsOpen() const { return m_File != nullptr; }
    int GetPosition() const { return m_Position; }
    const std::string& GetPath() const { return m_Path; }

    static const std::string& GetCurrentDirectory();
    static void SetCurrentDirectory(const std::string& path);

private:
    int m_Position = 0;
    std::string m_Path;
    FILE* m_File = nullptr;
};

// The path itself when absolute, otherwise the path under the current directory.
std::string PathToAbsolutePath(const std::string& path);
// True when the path names an existing regular file.
bool IsFileCreated(const std::string& path);
// Opens the absolute path with the permission's mode ("rb", "wb" or "r+b"); null on failure.
FILE* OpenFileWithPath(const std::string& path, File::Permission permission);
// 0 when the file cannot be opened.
int GetFileLength(const std::string& path);
// The whole file; false and an empty string when it cannot be read completely.
bool ReadStringFromFile(std::string* output, const std::string& path);
