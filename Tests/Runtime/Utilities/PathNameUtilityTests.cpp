/*
 * Checks the string path helpers: joining with one slash, removing or reading the last component,
 * dropping an extension, and matching a path prefix by whole components. Each case pairs an input
 * with its expected output.
 */
#include "Runtime/Utilities/PathNameUtility.h"

#include <gtest/gtest.h>

namespace
{
struct PathCase
{
    std::string input;
    std::string expected;
};

TEST(PathNameUtility, AppendPathNameJoinsWithOneSlash)
{
    // A slash on both sides of the join collapses to one, and an empty side returns the other
    // unchanged.
    EXPECT_EQ(AppendPathName("a/", "/b"), "a/b");
    EXPECT_EQ(AppendPathName("", "b"), "b");
    EXPECT_EQ(AppendPathName("a", ""), "a");
    EXPECT_EQ(AppendPathName("a", "b"), "a/b");
    EXPECT_EQ(AppendPathName("a/", "b"), "a/b");
    EXPECT_EQ(AppendPathName("a", "/b"), "a/b");
}

TEST(PathNameUtility, ComponentsAndExtensions)
{
    // With a trailing slash the last component is empty, so deleting it just drops the slash.
    const PathCase deleteLast[] = {{"dir/sub/file", "dir/sub"}, {"file", ""}, {"dir/", "dir"}};
    for (const PathCase& c : deleteLast)
        EXPECT_EQ(DeleteLastPathNameComponent(c.input), c.expected) << c.input;

    const PathCase last[] = {{"dir/sub/file", "file"}, {"file", "file"}, {"dir/", ""}};
    for (const PathCase& c : last)
        EXPECT_EQ(GetLastPathNameComponent(c.input), c.expected) << c.input;

    // A dot inside a directory name is no extension, and only the last extension is removed.
    const PathCase extension[] = {
        {"dir.old/file", "dir.old/file"}, {"dir/file.tar.gz", "dir/file.tar"}, {"file.txt", "file"}, {"file", "file"}};
    for (const PathCase& c : extension)
        EXPECT_EQ(DeletePathNameExtension(c.input), c.expected) << c.input;
}

TEST(PathNameUtility, StartsWithPathAtComponentBoundaries)
{
    // Matching ignores case and must end at a slash or the end of the path, so "database" fails;
    // an empty prefix matches anything.
    EXPECT_TRUE(StartsWithPath("data/levels", "Data"));
    EXPECT_TRUE(StartsWithPath("Data", "data"));
    EXPECT_TRUE(StartsWithPath("anything", ""));
    EXPECT_FALSE(StartsWithPath("database", "Data"));
    EXPECT_FALSE(StartsWithPath("Dat", "Data"));
    EXPECT_FALSE(StartsWithPath("other/levels", "Data"));
}
} // namespace
