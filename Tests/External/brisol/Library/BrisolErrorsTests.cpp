/*
 * Tests for the parse error log. Each AddParseError call prints the message to stdout, but
 * GetParseErrors keeps only one record per message and line, sorted by line and then by message.
 * SetParseErrorMarker and HasParseErrorsSinceMarker report whether any error arrived after a given
 * point.
 */
#include "External/brisol/Library/BrisolErrors.h"

#include "Tests/Support/CaptureOutput.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
size_t CountRecords(const std::string& message)
{
    size_t count = 0;
    for (const Brisol::ParseError& error : Brisol::GetParseErrors())
        count += error.message == message ? 1 : 0;
    return count;
}

size_t CountOccurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    // Searching again from at + 1 counts overlapping matches as well, so "aa" is found twice in
    // "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(ParseErrors, RepeatedErrorIsLoggedEachTimeAndRecordedOnce)
{
    const std::string output = CaptureStdout([] {
        Brisol::AddParseError("repeated error", 7, Brisol::kParseErrorSyntax);
        Brisol::AddParseError("repeated error", 7, Brisol::kParseErrorSyntax);
    });
    EXPECT_EQ(CountOccurrences(output, "Brisol error: repeated error"), 2u);
    EXPECT_NE(output.find("(Filename: External/brisol/Library/BrisolErrors Line: 33)"), std::string::npos);
    // The two identical calls print twice but leave a single record.
    EXPECT_EQ(CountRecords("repeated error"), 1u);

    CaptureStdout([] { Brisol::AddParseError("repeated error", 8, Brisol::kParseErrorSyntax); });
    EXPECT_EQ(CountRecords("repeated error"), 2u);
}

TEST(ParseErrors, RecordsAreOrderedByLineThenMessage)
{
    CaptureStdout([] {
        Brisol::AddParseError("order b", 3, 0);
        Brisol::AddParseError("order a", 3, 0);
        Brisol::AddParseError("order c", -1, 6);
    });
    std::string seen;
    for (const Brisol::ParseError& error : Brisol::GetParseErrors())
        if (error.message.rfind("order ", 0) == 0)
            seen += error.message.back();
    EXPECT_EQ(seen, "cab");
}

TEST(ParseErrors, MarkerTellsWhetherErrorsCameSince)
{
    Brisol::SetParseErrorMarker();
    EXPECT_FALSE(Brisol::HasParseErrorsSinceMarker());
    CaptureStdout([] { Brisol::AddParseError("after marker", -1, 0); });
    EXPECT_TRUE(Brisol::HasParseErrorsSinceMarker());
    Brisol::SetParseErrorMarker();
    EXPECT_FALSE(Brisol::HasParseErrorsSinceMarker());
}
} // namespace
