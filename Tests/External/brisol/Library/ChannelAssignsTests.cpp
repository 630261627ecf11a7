/*
 * Tests how a ChannelAssigns maps vertex components (targets) to shader channels (sources). A
 * fresh object has no bindings. Bind accepts only certain source and target pairs, and for any
 * other pair it prints a Brisol error and records a parse error. Unbind clears a target's source
 * but leaves the source bit set, and MergeWith lets the other object's bindings win. Output is
 * caught with CaptureStdout, so a refused binding shows both as printed text and as an unchanged
 * target map.
 */
#include "External/brisol/Library/BrisolErrors.h"
#include "External/brisol/Library/ChannelAssigns.h"
#include "Tests/Support/CaptureOutput.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using Brisol::ChannelAssigns;

// Builds the exact line the error reporter prints, including the filename and line it embeds, so
// the expected text must change if the reporter's text does.
std::string ErrorLine(const std::string& message)
{
    return "Brisol error: " + message + " (Filename: External/brisol/Library/BrisolErrors Line: 33)\n";
}

// Every component starts with source -1, and both bitmaps start at zero.
TEST(ChannelAssignsTest, StartsUnbound)
{
    const ChannelAssigns assigns;
    for (int component = 0; component < kVertexCompCount; ++component)
        EXPECT_EQ(assigns.GetSourceForTarget(static_cast<VertexComponent>(component)), -1);
    EXPECT_EQ(assigns.GetTargetMap(), 0u);
    EXPECT_EQ(assigns.GetSourceMap(), 0u);
    EXPECT_TRUE(assigns.IsEmpty());
}

TEST(ChannelAssignsTest, AllowedAndRefusedPairs)
{
    struct Case
    {
        int source;
        int target;
        bool allowed;
    };
    // Each case gives a source, a target and whether Bind should accept the pair. Targets 29 and
    // -3 lie outside the component range and must be refused. kShaderChannelNone may go to an
    // attribute slot but not to the vertex component.
    const Case cases[] = {
        {kShaderChannelVertex, kVertexCompVertex, true},     {kShaderChannelNormal, kVertexCompNormal, true},
        {kShaderChannelColor, kVertexCompColor, true},       {kShaderChannelTexCoord0, kVertexCompTexCoord, true},
        {kShaderChannelTexCoord1, kVertexCompTexCoord0, true}, {kShaderChannelTangent, kVertexCompTexCoord7, true},
        {kShaderChannelTangent, kVertexCompAttrib0, true},   {kShaderChannelNone, kVertexCompAttrib15, true},
        {kShaderChannelNormal, kVertexCompTexCoord0, false}, {kShaderChannelVertex, kVertexCompNormal, false},
        {kShaderChannelColor, kVertexCompVertex, false},     {kShaderChannelTexCoord0, kVertexCompColor, false},
        {kShaderChannelTexCoord0, kVertexCompNone, false},   {kShaderChannelNone, kVertexCompVertex, false},
        {kShaderChannelVertex, 29, false},                   {kShaderChannelVertex, -3, false},
    };
    for (const Case& c : cases)
    {
        ChannelAssigns assigns;
        const std::string output = CaptureStdout([&] {
            assigns.Bind(static_cast<ShaderChannel>(c.source), static_cast<VertexComponent>(c.target));
        });
        // An accepted pair sets some bit in the target map and prints nothing. A refused pair
        // leaves the map at zero and prints the error line.
        EXPECT_EQ(assigns.GetTargetMap() != 0, c.allowed) << c.source << " to " << c.target;
        EXPECT_EQ(output.empty(), c.allowed) << output;
        if (c.allowed)
        {
            EXPECT_EQ(assigns.GetSourceForTarget(static_cast<VertexComponent>(c.target)), c.source);
            // The source map holds one bit per bound source channel, so source 2 gives 1u << 2 =
            // 4. A negative source adds no bit and leaves the map at zero.
            EXPECT_EQ(assigns.GetSourceMap(), c.source >= 0 ? 1u << c.source : 0u);
        }
    }
}

TEST(ChannelAssignsTest, RefusedBindingRecordsAParseError)
{
    ChannelAssigns assigns;
    // SetParseErrorMarker opens a window, and HasParseErrorsSinceMarker then reports whether any
    // error was recorded after it.
    Brisol::SetParseErrorMarker();
    const std::string output = CaptureStdout([&] { assigns.Bind(kShaderChannelNormal, kVertexCompTexCoord0); });
    // The message names the source by its channel name and the target by its number, so
    // kVertexCompTexCoord0 prints as 5.
    EXPECT_EQ(output, ErrorLine("Invalid channel binding (NORMAL to 5)"));
    EXPECT_TRUE(Brisol::HasParseErrorsSinceMarker());
    EXPECT_EQ(CaptureStdout([&] { assigns.Bind(kShaderChannelNone, kVertexCompNormal); }),
              ErrorLine("Invalid channel binding (<none> to 3)"));
    // Setting the marker again starts a new window, so the errors above no longer count.
    Brisol::SetParseErrorMarker();
    EXPECT_FALSE(Brisol::HasParseErrorsSinceMarker());
}

TEST(ChannelAssignsTest, UnbindKeepsTheUsedChannels)
{
    ChannelAssigns assigns;
    assigns.Bind(kShaderChannelTexCoord1, kVertexCompTexCoord1);
    assigns.Unbind(kVertexCompTexCoord1);
    // The test expects unbinding out-of-range component 40 to leave the bindings as they were.
    assigns.Unbind(static_cast<VertexComponent>(40));
    EXPECT_EQ(assigns.GetSourceForTarget(kVertexCompTexCoord1), -1);
    EXPECT_EQ(assigns.GetTargetMap(), 0u);
    // Unbind clears only the target side, so the source map still marks TexCoord1 as used.
    EXPECT_EQ(assigns.GetSourceMap(), 1u << kShaderChannelTexCoord1);
}

TEST(ChannelAssignsTest, MergeTakesTheOthersBindings)
{
    // A component bound in both takes the other's source; the rest of both stays.
    ChannelAssigns other;
    other.Bind(kShaderChannelVertex, kVertexCompVertex);
    other.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);
    other.Bind(kShaderChannelNormal, kVertexCompAttrib0);

    ChannelAssigns assigns;
    assigns.Bind(kShaderChannelTexCoord1, kVertexCompTexCoord0);
    assigns.Bind(kShaderChannelColor, kVertexCompColor);
    assigns.MergeWith(other);
    EXPECT_EQ(assigns.GetSourceForTarget(kVertexCompVertex), kShaderChannelVertex);
    // TexCoord0 was bound to TexCoord1 here and to TexCoord0 in other; after the merge it holds
    // other's source.
    EXPECT_EQ(assigns.GetSourceForTarget(kVertexCompTexCoord0), kShaderChannelTexCoord0); // the other's source
    EXPECT_EQ(assigns.GetSourceForTarget(kVertexCompColor), kShaderChannelColor);
    EXPECT_EQ(assigns.GetSourceForTarget(kVertexCompAttrib0), kShaderChannelNormal);
}

TEST(ChannelAssignsTest, ChannelNamesAreLookedUpWithoutRegardToCase)
{
    // "texcoord2" is not a known name, and it gives kShaderChannelNone just as the empty string
    // does.
    EXPECT_EQ(Brisol::GetShaderChannelFromName("texcoord1"), kShaderChannelTexCoord1);
    EXPECT_EQ(Brisol::GetShaderChannelFromName("Vertex"), kShaderChannelVertex);
    EXPECT_EQ(Brisol::GetShaderChannelFromName("TANGENT"), kShaderChannelTangent);
    EXPECT_EQ(Brisol::GetShaderChannelFromName("texcoord2"), kShaderChannelNone);
    EXPECT_EQ(Brisol::GetShaderChannelFromName(""), kShaderChannelNone);
}
} // namespace
