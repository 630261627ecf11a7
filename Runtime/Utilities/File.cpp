/*
 * Wraps C stdio for binary files, resolving relative paths against a current directory that is
 * stored here. File tracks its read position so that sequential Reads skip the seek, and sets it
 * to -1 after a failed seek or read, which makes the next Read seek again. The free functions
 * open, measure and read whole files through the same path resolution.
 */
#include "Runtime/Utilities/File.h"

#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <sys/stat.h>

namespace
{
std::string gCurrentDirectory;

// Any other permission opens with "wb", which creates the file or truncates it.
const char* ModeForPermission(File::Permission permission)
{
    if (permission == File::kReadPermission)
        return "rb";
    if (permission == File::kReadWritePermission)
        return "r+b";
    return "wb";
}
} // namespace

File::~File()
{
    // Callers close their files; a handle left open is closed here rather than leaked.
    if (m_File != nullptr)
        std::fclose(m_File);
}

bool File::Open(const std::string& path, Permission permission)
{
    // Closing first means that reopening a File does not leak the previous handle.
    Close();
    m_Path = path;
    m_File = OpenFileWithPath(path, permission);
    m_Position = 0;
    return m_File != nullptr;
}

int File::Read(int position, void* buffer, int size)
{
    if (m_File == nullptr)
    {
        DebugStringToFile("Reading failed because the file was not opened", 0, "Runtime/Utilities/File", 324,
                          kLogModeError);
        return 0;
    }
    // Seeks only when the request differs from the tracked position, so after a failure, -1 forces
    // a seek for any non-negative position.
    if (position != m_Position)
    {
        if (std::fseek(m_File, position, SEEK_SET) != 0)
        {
            m_Position = -1;
            return 0;
        }
        m_Position = position;
    }
    const size_t wanted = size > 0 ? static_cast<size_t>(size) : 0;
    const size_t count = std::fread(buffer, 1, wanted, m_File);
    // A short read at end of file is not an error: asking for 100 bytes with 40 left returns 40
    // and advances the position by 40.
    if (count < wanted && std::ferror(m_File) != 0)
    {
        m_Position = -1;
        return 0;
    }
    m_Position += static_cast<int>(count);
    return static_cast<int>(count);
}

void File::Close()
{
    if (m_File != nullptr)
    {
        if (std::fclose(m_File) != 0)
            DebugStringToFile("Closing file " + m_Path, 0, "Runtime/Utilities/File", 246, kLogModeError);
        m_File = nullptr;
    }
    m_Path.clear();
}

int File::GetFileLength()
{
    if (m_File == nullptr)
        return -1;
    // The stdio position is saved and restored so that the tracked m_Position stays valid.
    const long position = std::ftell(m_File);
    std::fseek(m_File, 0, SEEK_END);
    const long length = std::ftell(m_File);
    std::fseek(m_File, position, SEEK_SET);
    return static_cast<int>(length);
}

const std::string& File::GetCurrentDirectory()
{
    return gCurrentDirectory;
}

void File::SetCurrentDirectory(const std::string& path)
{
    gCurrentDirectory = path;
}

std::string PathToAbsolutePath(const std::string& path)
{
    if (!path.empty() && path.front() == '/')
        return path;
    return AppendPathName(gCurrentDirectory, path);
}

bool IsFileCreated(const std::string& path)
{
    struct stat status;
    if (stat(PathToAbsolutePath(path).c_str(), &status) != 0)
        return false;
    // These are the POSIX file-type mask and the regular-file value, so directories report false.
    return (status.st_mode & 0xF000) == 0x8000;
}

FILE* OpenFileWithPath(const std::string& path, File::Permission permission)
{
    return std::fopen(PathToAbsolutePath(path).c_str(), ModeForPermission(permission));
}

int GetFileLength(const std::string& path)
{
    FILE* file = OpenFileWithPath(path, File::kReadPermission);
    // A file that cannot be opened reports length 0, the same as an empty file.
    if (file == nullptr)
        return 0;
    std::fseek(file, 0, SEEK_END);
    const long length = std::ftell(file);
    std::fclose(file);
    return static_cast<int>(length);
}

bool ReadStringFromFile(std::string* output, const std::string& path)
{
    FILE* file = OpenFileWithPath(path, File::kReadPermission);
    if (file == nullptr)
        return false;
    std::fseek(file, 0, SEEK_END);
    const long length = std::ftell(file);
    if (length < 0)
    {
        std::fclose(file);
        return false;
    }
    std::fseek(file, 0, SEEK_SET);
    // The string is sized to the file and then read into directly; a short read clears it and
    // returns false.
    output->resize(static_cast<size_t>(length));
    const size_t count = std::fread(output->data(), 1, output->size(), file);
    std::fclose(file);
    if (count != static_cast<size_t>(length))
    {
        output->clear();
        return false;
    }
    return true;
}
