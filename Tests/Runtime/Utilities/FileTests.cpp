/*
 * Tests File helpers inside a fresh temporary directory that the fixture makes File's current
 * directory, so relative names in each test resolve there. SetUp saves the previous current
 * directory and TearDown restores it before deleting the tree with rm -rf. Relative names go
 * through File's current-directory value, as PathToAbsolutePath, IsFileCreated, GetFileLength and
 * OpenFileWithPath show. File::Read takes an offset per call, returns the byte count read, and the
 * pipe test shows it seeks only when the offset differs from the current position.
 */
#include "Runtime/Utilities/File.h"
#include "Tests/Support/CaptureOutput.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
class FileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the XXXXXX in place, so afterwards pattern holds the created
        // directory's path.
        char pattern[] = "/tmp/tavik-file-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Directory = pattern;
        // Saved before switching so TearDown can restore it; tests that change it themselves
        // switch back to m_Directory.
        m_SavedDirectory = File::GetCurrentDirectory();
        File::SetCurrentDirectory(m_Directory);
    }

    void TearDown() override
    {
        File::SetCurrentDirectory(m_SavedDirectory);
        // Single quotes keep the path one shell argument; the assert fails the test if removal
        // fails.
        std::string command = "rm -rf '" + m_Directory + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    void WriteFile(const std::string& name, const std::string& content)
    {
        // Uses an absolute path so setup does not depend on File's current directory; binary mode
        // keeps bytes such as NUL and newline as written.
        FILE* file = std::fopen((m_Directory + "/" + name).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(content.data(), 1, content.size(), file);
        std::fclose(file);
    }

    std::string m_Directory;
    std::string m_SavedDirectory;
};

TEST_F(FileTest, RelativePathsResolveAgainstTheCurrentDirectory)
{
    // The directory need not exist: resolution only joins the current directory and the name, and
    // an absolute name is returned unchanged.
    File::SetCurrentDirectory("/app/Data");
    EXPECT_EQ(PathToAbsolutePath("mainData"), "/app/Data/mainData");
    EXPECT_EQ(PathToAbsolutePath("/abs/file"), "/abs/file");
    File::SetCurrentDirectory(m_Directory);

    WriteFile("present", "12345");
    EXPECT_TRUE(IsFileCreated("present"));
    EXPECT_FALSE(IsFileCreated("missing"));
    ASSERT_EQ(mkdir((m_Directory + "/folder").c_str(), 0700), 0);
    // A directory by that name still counts as not created, not only a missing name.
    EXPECT_FALSE(IsFileCreated("folder"));

    EXPECT_EQ(GetFileLength("present"), 5);
    // A missing file reports length 0.
    EXPECT_EQ(GetFileLength("missing"), 0);
    FILE* file = OpenFileWithPath("present", File::kReadPermission);
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_EQ(OpenFileWithPath("missing", File::kReadPermission), nullptr);
}

TEST_F(FileTest, ReadStringFromFile)
{
    // An embedded NUL and newline must survive, and the read replaces the earlier "old" content
    // entirely.
    WriteFile("text", std::string("a\0b\nc", 5));
    std::string content = "old";
    ASSERT_TRUE(ReadStringFromFile(&content, "text"));
    EXPECT_EQ(content, std::string("a\0b\nc", 5));
    EXPECT_FALSE(ReadStringFromFile(&content, "missing"));
}

TEST_F(FileTest, PositionedReads)
{
    WriteFile("data", "0123456789abcdefghij");
    File file;
    ASSERT_TRUE(file.Open("data", File::kReadPermission));
    EXPECT_EQ(file.GetFileLength(), 20);
    char buffer[32] = {};
    EXPECT_EQ(file.Read(5, buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 3), "567");
    // Reading 3 bytes at offset 5 leaves the position at 8.
    EXPECT_EQ(file.GetPosition(), 8);
    EXPECT_EQ(file.Read(15, buffer, 10), 5); // a short read at the end is no error
    EXPECT_EQ(std::string(buffer, 5), "fghij");
    EXPECT_EQ(file.Read(0, buffer, 2), 2);
    EXPECT_EQ(std::string(buffer, 2), "01");
    file.Close();
    // After Close the path is empty and the length reads -1.
    EXPECT_EQ(file.GetPath(), "");
    EXPECT_EQ(file.GetFileLength(), -1);
    EXPECT_FALSE(file.Open("missing", File::kReadPermission));
}

TEST_F(FileTest, SequentialReadsDoNotSeek)
{
    // A pipe cannot seek: reads succeed only while they follow each other.
    const std::string pipe = m_Directory + "/pipe";
    // Opening a FIFO blocks until both ends are open, so the writer runs on its own thread while
    // this thread opens it for reading.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::thread writer([&pipe] {
        const int fd = open(pipe.c_str(), O_WRONLY);
        const char data[] = "0123456789abcdefghij";
        EXPECT_EQ(write(fd, data, 20), 20);
        close(fd);
    });
    File file;
    ASSERT_TRUE(file.Open("pipe", File::kReadPermission));
    char buffer[16];
    EXPECT_EQ(file.Read(0, buffer, 10), 10);
    EXPECT_EQ(file.Read(10, buffer, 5), 5);
    EXPECT_EQ(std::string(buffer, 5), "abcde");
    // Offset 2 is behind the current position 15, so a seek is needed, fails on the pipe, and the
    // position then reads -1.
    EXPECT_EQ(file.Read(2, buffer, 5), 0); // going back needs a seek, which fails on a pipe
    EXPECT_EQ(file.GetPosition(), -1);
    file.Close();
    writer.join();
}

TEST(File, ReadWithoutAnOpenFileIsReported)
{
    File file;
    char buffer[4];
    // Reading without an open file returns 0 and prints an error naming the reporting source.
    const std::string output = CaptureStdout([&] { EXPECT_EQ(file.Read(0, buffer, 4), 0); });
    EXPECT_EQ(output, "Reading failed because the file was not opened (Filename: Runtime/Utilities/File Line: 324)\n");
}
} // namespace
