#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Tests/Support/BundlePlay.h"
#include "Tests/Support/GoldenImage.h"
#include "Tests/Support/RunProcess.h"
#include "Tests/Support/TestBundle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

struct Rgb
{
    int r, g, b;
};

std::ostream& operator<<(std::ostream& out, const Rgb& colour)
{
    return out << "(" << colour.r << ", " << colour.g << ", " << colour.b << ")";
}

// The bundle of a description under Tests/E2E/Data, built by the pack tool and played by the player;
// frame 2 (or the frame asked for) of the 320x480 surface is read back from its screenshot.
class RenderedScene : public testing::Test
{
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 480;

    fs::path root;
    std::vector<uint8_t> pixels;
    std::string playerOutput;

    void SetUp() override
    {
        root = FreshTestFolder("tavik-scene");
        fs::create_directories(root / "Data");
    }
    void TearDown() override { fs::remove_all(root); }

    // Builds and plays the description; a step that fails is a fatal failure. A scene with scripts
    // names the file its description expects this folder's script assembly under.
    void PlayAndCapture(const std::string& description, const std::string& scriptAssembly = "", int frame = 2,
                        const std::string& replay = "")
    {
        std::vector<std::vector<uint8_t>> shots;
        ASSERT_NO_FATAL_FAILURE(PlayAndCaptureFrames(description, scriptAssembly, {frame}, replay, shots));
        pixels = shots.front();
    }

    // The same with a screenshot of each frame asked for, in that order; the player runs to the last.
    void PlayAndCaptureFrames(const std::string& description, const std::string& scriptAssembly,
                              const std::vector<int>& frames, const std::string& replay,
                              std::vector<std::vector<uint8_t>>& shots)
    {
        CopyManagedAssemblies((root / "Data").string());
        if (!scriptAssembly.empty())
            fs::copy_file(TAVIK_TEST_FIXTURE_ASSEMBLY, root / "Data" / scriptAssembly);
        const ProcessResult pack =
            RunProcess(TAVIK_BINARY_DIR "/Tools/Pack/tavik_pack",
                       {"build", TAVIK_SOURCE_DIR "/Tests/E2E/Data/" + description, "-o", (root / "Data").string()},
                       {"MONO_THREADS_SUSPEND=preemptive"});
        ASSERT_EQ(pack.exitStatus, 0) << pack.output << pack.errors;
        const int last = *std::max_element(frames.begin(), frames.end());
        std::vector<std::string> arguments = {"--bundle", root.string(), "--headless", "--fixed-dt", "0.033",
                                              "--frames", std::to_string(last + 1)};
        for (const int frame : frames)
            arguments.insert(arguments.end(), {"--screenshot", std::to_string(frame) + ":" + ShotPath(frame)});
        if (!replay.empty())
        {
            std::ofstream(root / "input.replay") << replay;
            arguments.insert(arguments.end(), {"--replay", (root / "input.replay").string()});
        }
        const ProcessResult play = RunProcess(TAVIK_PLAYER_PATH, arguments, {"SDL_AUDIODRIVER=dummy"}, 60);
        ASSERT_EQ(play.exitStatus, 0) << play.output << play.errors;
        playerOutput = play.output + play.errors;
        shots.clear();
        for (const int frame : frames)
        {
            int width = 0;
            int height = 0;
            shots.emplace_back();
            ASSERT_TRUE(ReadPngFile(ShotPath(frame), shots.back(), width, height)) << "frame " << frame;
            ASSERT_EQ(width, kWidth);
            ASSERT_EQ(height, kHeight);
        }
    }

    std::string ShotPath(int frame) const { return (root / ("frame" + std::to_string(frame) + ".png")).string(); }

    // Pixel (x, y) counted from the top left.
    Rgb At(int x, int y) const
    {
        const uint8_t* pixel = &pixels[(static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4];
        return {pixel[0], pixel[1], pixel[2]};
    }

    // Within the RGB565 surface's rounding of an 8-bit value.
    static testing::AssertionResult Near(const Rgb& actual, const Rgb& expected, const std::string& where)
    {
        const int off = std::max({std::abs(actual.r - expected.r), std::abs(actual.g - expected.g),
                                  std::abs(actual.b - expected.b)});
        if (off <= 8)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << where << ": " << actual << ", expected " << expected;
    }
};

// 0..1 to 0..255, as the surface's colour is written.
Rgb ToBytes(float r, float g, float b)
{
    auto byte = [](float value) { return static_cast<int>(std::lround(std::clamp(value, 0.0F, 1.0F) * 255.0F)); };
    return {byte(r), byte(g), byte(b)};
}

// The camera of LitCube.json clears to this colour.
const Rgb kLitCubeBackground = ToBytes(0.1F, 0.6F, 0.5F);

// What LitCube.json places and how it lights it.
struct LitCubeScene
{
    const Quaternionf sunRotation{0.2578342F, 0.084186F, -0.0225576F, 0.9622502F};
    const Quaternionf cubeRotation{-0.1677313F, 0.254887F, 0.0449435F, 0.9512512F};
    const float sunIntensity = 0.5F; // a white light
    const float ambient = 0.2F;
    const float materialColour[3] = {1.0F, 0.9F, 0.8F};
    // The warm squares of the checker; the texel at column 2, row 2 is one.
    const float warmTexel[3] = {1.0F, 0.8F, 0.2F};

    // The front face (local -z), lit per vertex: the device ambient is half the scene ambient, the
    // light adds N.L x its colour, both times the material colour (ambient and diffuse); the stage
    // doubles texture x lit colour.
    Rgb FrontFaceOnWarmSquare() const { return FrontFaceOn(warmTexel); }

    Rgb FrontFaceOn(const float (&texel)[3]) const
    {
        const Vector3f towardsSun = -(sunRotation * Vector3f(0, 0, 1));
        const Vector3f normal = cubeRotation * Vector3f(0, 0, -1);
        const float diffuse = std::max(0.0F, Dot(normal, towardsSun));
        float lit[3];
        for (int channel = 0; channel < 3; ++channel)
        {
            const float primary =
                std::min(1.0F, (0.5F * ambient + diffuse * sunIntensity) * materialColour[channel]);
            lit[channel] = 2.0F * texel[channel] * primary;
        }
        return ToBytes(lit[0], lit[1], lit[2]);
    }
};

TEST_F(RenderedScene, LitCubeShowsTheBackgroundInItsCornersAndTheLitCheckerInItsCentre)
{
    ASSERT_NO_FATAL_FAILURE(PlayAndCapture("LitCube.json"));
    EXPECT_TRUE(Near(At(0, 0), kLitCubeBackground, "top left"));
    EXPECT_TRUE(Near(At(kWidth - 1, 0), kLitCubeBackground, "top right"));
    EXPECT_TRUE(Near(At(0, kHeight - 1), kLitCubeBackground, "bottom left"));
    EXPECT_TRUE(Near(At(kWidth - 1, kHeight - 1), kLitCubeBackground, "bottom right"));
    // The camera looks through the middle of the front face's warm square at column 2, row 2 of the
    // checker (texture coordinates 0.62, 0.63; the squares span quarters).
    EXPECT_TRUE(Near(At(kWidth / 2, kHeight / 2), LitCubeScene().FrontFaceOnWarmSquare(), "centre"));
    EXPECT_TRUE(MatchesGoldenImage("Tests/E2E/Goldens/LitCube.png", pixels, kWidth, kHeight, {8, 0.005}));
}

// LitCube.json's scene with a script (TexturePainter, TextureScripts.cs) that repaints the checker
// when it starts, through the texture's pixel calls: every texel's channels turn round (r takes b, g
// takes r, b takes g) and the bottom row turns white; the texture is uploaded again.
TEST_F(RenderedScene, AScriptRepaintsTheCubesTexture)
{
    fs::copy_file(TAVIK_TEST_FIXTURE_ASSEMBLY, root / "Data" / "TextureScripts.dll");
    ASSERT_NO_FATAL_FAILURE(PlayAndCapture("PaintedCube.json"));
    EXPECT_TRUE(Near(At(0, 0), kLitCubeBackground, "top left"));
    EXPECT_TRUE(Near(At(kWidth - 1, kHeight - 1), kLitCubeBackground, "bottom right"));
    // The warm texel (1.0, 0.8, 0.2) turned round, where the camera looks through the front face.
    const float turnedWarmTexel[3] = {0.2F, 1.0F, 0.8F};
    EXPECT_TRUE(Near(At(kWidth / 2, kHeight / 2), LitCubeScene().FrontFaceOn(turnedWarmTexel), "centre"));
    EXPECT_TRUE(MatchesGoldenImage("Tests/E2E/Goldens/PaintedCube.png", pixels, kWidth, kHeight, {8, 0.005}));
}

// Two always-per-pixel point lights (one extra additive pass each), exp2 fog, a pixel-lit floor and
// cube, a cube mirrored by a negative x scale (its faces wind the other way and must still face out),
// and a half-transparent vertex-lit cube in queue 3000 drawn over them.
TEST_F(RenderedScene, FoggedLightsMatchesItsGolden)
{
    ASSERT_NO_FATAL_FAILURE(PlayAndCapture("FoggedLights.json"));
    // Fog colours what is drawn, never the cleared background.
    const Rgb background = ToBytes(0.05F, 0.05F, 0.2F);
    EXPECT_TRUE(Near(At(0, 0), background, "top left"));
    EXPECT_TRUE(Near(At(kWidth - 1, 0), background, "top right"));
    EXPECT_TRUE(MatchesGoldenImage("Tests/E2E/Goldens/FoggedLights.png", pixels, kWidth, kHeight, {8, 0.005}));
}

// A cylinder skinned to two bones, the upper one turned 40 degrees about z at the joint: the lower half
// stands straight, the upper half leans to the left, blended around the joint.
TEST_F(RenderedScene, BentTwoBoneCylinderMatchesItsGolden)
{
    ASSERT_NO_FATAL_FAILURE(PlayAndCapture("BentCylinder.json"));
    const Rgb background = ToBytes(0.15F, 0.15F, 0.3F);
    EXPECT_TRUE(Near(At(0, 0), background, "top left"));
    EXPECT_TRUE(Near(At(kWidth - 1, kHeight - 1), background, "bottom right"));
    // Where the straight cylinder's top would be, the bent one leaves the background.
    EXPECT_TRUE(Near(At(kWidth / 2, 120), background, "above the joint, on the axis"));

    // On the axis below the joint the surface faces the camera (normal -z, undeformed): lit per vertex
    // with half the scene ambient plus N.L of the sun, times the material colour; no texture stage.
    const Quaternionf sunRotation(0.2578342F, 0.084186F, -0.0225576F, 0.9622502F);
    const Vector3f towardsSun = -(sunRotation * Vector3f(0, 0, 1));
    const float diffuse = std::max(0.0F, Dot(Vector3f(0, 0, -1), towardsSun));
    const float material[3] = {1.0F, 0.6F, 0.3F};
    float lit[3];
    for (int channel = 0; channel < 3; ++channel)
        lit[channel] = std::min(1.0F, (0.5F * 0.2F + diffuse * 0.5F) * material[channel]);
    EXPECT_TRUE(Near(At(kWidth / 2, 310), ToBytes(lit[0], lit[1], lit[2]), "front of the lower half"));
    EXPECT_TRUE(MatchesGoldenImage("Tests/E2E/Goldens/BentCylinder.png", pixels, kWidth, kHeight, {8, 0.005}));
}

// A script builds its game object's mesh from code (ScriptedMeshScripts.cs): an orange and a teal
// triangle making a quad, and above it a triangle with red, green and blue corners; an unlit shader
// draws the vertex colours. The script also switches off the renderer of a cube in front of the quad.
TEST_F(RenderedScene, ScriptBuiltMeshShowsItsVertexColours)
{
    ASSERT_NO_FATAL_FAILURE(PlayAndCapture("ScriptedMesh.json", "ScriptedMesh.dll"));
    EXPECT_NE(playerOutput.find("scripted mesh: 9 vertices, 3 triangles"), std::string::npos) << playerOutput;
    for (const char* managedClass : {"Mesh", "BoneWeight"})
        EXPECT_EQ(playerOutput.find("Mono Class " + std::string(managedClass) + " couldn't be found!"), std::string::npos)
            << managedClass;
    const Rgb background = ToBytes(0.1F, 0.1F, 0.3F);
    EXPECT_TRUE(Near(At(0, 0), background, "top left"));
    EXPECT_TRUE(Near(At(kWidth - 1, kHeight - 1), background, "bottom right"));
    // The orthographic camera shows 2 units above and below its axis over 240 pixels: world (x, y)
    // lands on pixel (160 + 120 x, 240 - 120 y). The centroids of the flat triangles lie where the
    // switched-off cube would have covered them.
    EXPECT_TRUE(Near(At(120, 280), ToBytes(1.0F, 0.5F, 0.0F), "orange triangle, lower left"));
    EXPECT_TRUE(Near(At(200, 200), ToBytes(0.0F, 0.6F, 0.6F), "teal triangle, upper right"));
    // The centroid of the third triangle (0, 1.4) mixes its three corners equally.
    EXPECT_TRUE(Near(At(160, 72), ToBytes(1.0F / 3, 1.0F / 3, 1.0F / 3), "centre of the colour triangle"));
    EXPECT_TRUE(
        MatchesGoldenImage("Tests/E2E/Goldens/ScriptedMesh.png", pixels, kWidth, kHeight, {8, 0.005}));
}

// Three cubes drawn with the materials a script (MaterialScripts.cs) changes at the start: the lit one
// gets a new main colour, the second the flat shader found by name and a colour copied from a new
// material, and the third shows the global colour its shader reads.
TEST_F(RenderedScene, ScriptChangedMaterialsMatchTheirGolden)
{
    ASSERT_NO_FATAL_FAILURE(PlayAndCapture("MaterialSwap.json", "MaterialScripts.dll"));
    EXPECT_TRUE(Near(At(0, 0), ToBytes(0.15F, 0.15F, 0.2F), "top left"));

    // The lit cube's front face, turned as LitCube's cube and lit per vertex by the same sun and
    // ambient, without a texture stage: the primary colour is the pixel.
    const LitCubeScene scene;
    const Vector3f towardsSun = -(scene.sunRotation * Vector3f(0, 0, 1));
    const float diffuse = std::max(0.0F, Dot(scene.cubeRotation * Vector3f(0, 0, -1), towardsSun));
    const float tint[3] = {0.2F, 0.4F, 1.0F};
    float lit[3];
    for (int channel = 0; channel < 3; ++channel)
        lit[channel] = std::min(1.0F, (0.5F * scene.ambient + diffuse * scene.sunIntensity) * tint[channel]);
    EXPECT_TRUE(Near(At(140, 125), ToBytes(lit[0], lit[1], lit[2]), "front of the lit cube"));

    // Unlit: the constant colour is the pixel, the same on every face.
    EXPECT_TRUE(Near(At(kWidth / 2, kHeight / 2), ToBytes(1.0F, 0.6F, 0.2F), "the cube with the swapped shader"));
    EXPECT_TRUE(Near(At(kWidth / 2, 360), ToBytes(0.4F, 1.0F, 0.4F), "the cube in the global colour"));
    EXPECT_TRUE(MatchesGoldenImage("Tests/E2E/Goldens/MaterialSwap.png", pixels, kWidth, kHeight, {8, 0.005}));
}

// A cube placed 2 below its rig, posed by a script (AnimationScripts.cs) from a clip on its first
// frame: the clip at 0.5 moves the cube to (0, 1, 0) halfway along its line, turns it halfway to 90
// degrees about (1, 1, 0), and sets the script's float halfway to 8. The camera sits 6 units in
// front of the origin with a 60 degree field of view: y = 1 lands at row 240 - 240 / (6 tan 30).
TEST_F(RenderedScene, AClipSampledByAScriptPosesTheCubeAndItsField)
{
    ASSERT_NO_FATAL_FAILURE(PlayAndCapture("SampledClip.json", "AnimationScripts.dll"));
    const Rgb background = ToBytes(0.15F, 0.15F, 0.2F);
    EXPECT_TRUE(Near(At(0, 0), background, "top left"));
    const int posedRow = static_cast<int>(std::lround(240.0 - 240.0 / (6.0 * std::tan(M_PI / 6.0))));
    EXPECT_FALSE(Near(At(kWidth / 2, posedRow), background, "where the clip puts the cube"));
    const int authoredRow = static_cast<int>(std::lround(240.0 + 2.0 * 240.0 / (6.0 * std::tan(M_PI / 6.0))));
    EXPECT_TRUE(Near(At(kWidth / 2, authoredRow), background, "where the cube stood before"));
    EXPECT_NE(playerOutput.find("glow after posing: 4"), std::string::npos) << playerOutput;
    EXPECT_TRUE(MatchesGoldenImage("Tests/E2E/Goldens/SampledClip.png", pixels, kWidth, kHeight, {8, 0.005}));
}

// A half-size cube that an animation component swings from x = -1.5 to 1.5 and back each second while
// its material's green rises from 0.2 to 1 and falls again; an event at 0.5 s is logged by a script
// (AnimationScripts.cs) once per pass. Frame 30 (t = 0.99) shows the cube near the left end, dim;
// frame 45 (t = 1.485) near the right end, bright.
TEST_F(RenderedScene, AnAnimationComponentPlaysItsClipWithEventsAndAMaterialCurve)
{
    CopyManagedAssemblies((root / "Data").string());
    fs::copy_file(TAVIK_TEST_FIXTURE_ASSEMBLY, root / "Data" / "AnimationScripts.dll");
    const ProcessResult pack =
        RunProcess(TAVIK_BINARY_DIR "/Tools/Pack/tavik_pack",
                   {"build", TAVIK_SOURCE_DIR "/Tests/E2E/Data/PlayedClip.json", "-o", (root / "Data").string()},
                   {"MONO_THREADS_SUSPEND=preemptive"});
    ASSERT_EQ(pack.exitStatus, 0) << pack.output << pack.errors;
    const ProcessResult play =
        RunProcess(TAVIK_PLAYER_PATH,
                   {"--bundle", root.string(), "--headless", "--fixed-dt", "0.033", "--frames", "60", "--screenshot",
                    "30:" + (root / "left.png").string(), "--screenshot", "45:" + (root / "right.png").string()},
                   {"SDL_AUDIODRIVER=dummy", "MONO_THREADS_SUSPEND=preemptive"}, 60);
    ASSERT_EQ(play.exitStatus, 0) << play.output << play.errors;
    const std::string output = play.output + play.errors;

    std::vector<double> beats;
    const std::string marker = "beat half of Swing at ";
    for (size_t at = output.find(marker); at != std::string::npos; at = output.find(marker, at + 1))
        beats.push_back(std::stod(output.substr(at + marker.size())));
    ASSERT_EQ(beats.size(), 2u) << output;
    EXPECT_NEAR(beats[0], 0.5, 0.05) << "the first pass";
    EXPECT_NEAR(beats[1], 1.5, 0.05) << "the second pass";

    // The lit face keeps the material's green-to-red ratio: about 0.2 at the left end, about 1 at the right.
    struct Shot
    {
        const char* name;
        const char* golden;
        int faceX;
        double minRatio;
        double maxRatio;
    };
    const Shot shots[] = {{"left.png", "Tests/E2E/Goldens/PlayedClipLeft.png", 55, 0.1, 0.35},
                          {"right.png", "Tests/E2E/Goldens/PlayedClipRight.png", 265, 0.8, 1.1}};
    for (const Shot& shot : shots)
    {
        int width = 0;
        int height = 0;
        ASSERT_TRUE(ReadPngFile((root / shot.name).string(), pixels, width, height)) << shot.name;
        ASSERT_EQ(width, kWidth);
        const Rgb face = At(shot.faceX, kHeight / 2);
        ASSERT_GT(face.r, 40) << shot.name << " " << face;
        const double ratio = static_cast<double>(face.g) / face.r;
        EXPECT_GE(ratio, shot.minRatio) << shot.name << " " << face;
        EXPECT_LE(ratio, shot.maxRatio) << shot.name << " " << face;
        EXPECT_TRUE(MatchesGoldenImage(shot.golden, pixels, kWidth, kHeight, {8, 0.005})) << shot.name;
    }
}

// A flat red cube of the level, and two more in flat colours that a script (DrawingScripts.cs) draws:
// a blue one queued each frame with Graphics.DrawMesh, and a green one drawn after the camera's
// rendering with Graphics.DrawMeshNow into the bottom-left quarter that GL.Viewport selects, over a
// depth buffer that GL.Clear emptied. The camera sits 6 units in front of the origin with a 60 degree
// field of view, so x = 1.2 lands 0.52 of the half-width off centre.
TEST_F(RenderedScene, ScriptDrawnMeshesMatchTheirGolden)
{
    ASSERT_NO_FATAL_FAILURE(PlayAndCapture("ImmediateDrawing.json", "DrawingScripts.dll"));
    EXPECT_TRUE(Near(At(0, 0), ToBytes(0.15F, 0.15F, 0.2F), "top left"));
    EXPECT_TRUE(Near(At(77, 240), ToBytes(0.9F, 0.2F, 0.2F), "the level's cube"));
    EXPECT_TRUE(Near(At(243, 240), ToBytes(0.2F, 0.4F, 1.0F), "the queued cube"));
    EXPECT_TRUE(Near(At(80, 360), ToBytes(0.3F, 0.9F, 0.3F), "the cube drawn now into the bottom-left quarter"));
    EXPECT_TRUE(Near(At(240, 360), ToBytes(0.15F, 0.15F, 0.2F), "the bottom-right quarter"));
    EXPECT_TRUE(MatchesGoldenImage("Tests/E2E/Goldens/ImmediateDrawing.png", pixels, kWidth, kHeight, {8, 0.005}));
}

// The lit checker cube with a script on its camera (ViewScripts.cs) that, in its Start, changes the
// camera's background and field of view and the sun's colour and intensity.
TEST_F(RenderedScene, TheScriptsCameraAndLightChangesShowInTheFirstFrames)
{
    ASSERT_NO_FATAL_FAILURE(PlayAndCapture("ScriptedView.json", "ViewScripts.dll"));
    EXPECT_NE(playerOutput.find("restyled: fov 52, sun Directional 0.8"), std::string::npos) << playerOutput;

    // The background is the script's, not the stored one.
    const Rgb background = ToBytes(0.6F, 0.2F, 0.1F);
    EXPECT_TRUE(Near(At(0, 0), background, "top left"));
    EXPECT_TRUE(Near(At(kWidth - 1, kHeight - 1), background, "bottom right"));

    // The narrower view keeps the centre on the front face's warm checker square: lit per vertex with
    // half the scene ambient plus N.L times the sun's new colour and intensity, times the material
    // colour; the stage doubles texture times lit colour.
    const Quaternionf sunRotation(0.2578342F, 0.084186F, -0.0225576F, 0.9622502F);
    const Quaternionf cubeRotation(-0.1677313F, 0.254887F, 0.0449435F, 0.9512512F);
    const Vector3f towardsSun = -(sunRotation * Vector3f(0, 0, 1));
    const float diffuse = std::max(0.0F, Dot(cubeRotation * Vector3f(0, 0, -1), towardsSun));
    const float sunColour[3] = {1.0F, 0.5F, 0.25F};
    const float material[3] = {1.0F, 0.9F, 0.8F};
    const float warmTexel[3] = {1.0F, 0.8F, 0.2F};
    float lit[3];
    for (int channel = 0; channel < 3; ++channel)
    {
        const float primary = std::min(1.0F, (0.5F * 0.2F + diffuse * 0.8F * sunColour[channel]) * material[channel]);
        lit[channel] = 2.0F * warmTexel[channel] * primary;
    }
    EXPECT_TRUE(Near(At(kWidth / 2, kHeight / 2), ToBytes(lit[0], lit[1], lit[2]), "centre"));
    EXPECT_TRUE(MatchesGoldenImage("Tests/E2E/Goldens/ScriptedView.png", pixels, kWidth, kHeight, {8, 0.005}));
}
} // namespace

namespace
{
// A text mesh in the built-in default font, centred 0.6 above the origin, drawn by its mesh
// renderer with the font's material: white glyphs blended by the glyph texture's alpha over the
// cleared background, nothing else.
TEST_F(RenderedScene, ATextMeshInTheBuiltInFontMatchesItsGolden)
{
    ASSERT_NO_FATAL_FAILURE(PlayAndCapture("TextMesh.json"));
    const Rgb background = ToBytes(0.1F, 0.2F, 0.4F);
    EXPECT_TRUE(Near(At(0, 0), background, "top left"));
    EXPECT_TRUE(Near(At(kWidth - 1, kHeight - 1), background, "bottom right"));
    EXPECT_TRUE(Near(At(kWidth / 2, kHeight - 40), background, "below the text"));
    // Every pixel lies between the background and white; the glyphs' full strokes are white.
    int white = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const Rgb pixel = At(x, y);
            ASSERT_GE(pixel.b + 8, background.b) << x << "," << y;
            ASSERT_LE(std::abs((pixel.r - background.r) * (255 - background.b) -
                               (pixel.b - background.b) * (255 - background.r)),
                      8 * 255 * 2)
                << x << "," << y << " is not a blend of the background and white";
            white += pixel.r > 247 && pixel.g > 247 && pixel.b > 247 ? 1 : 0;
        }
    EXPECT_GT(white, 500);
    EXPECT_TRUE(MatchesGoldenImage("Tests/E2E/Goldens/TextMesh.png", pixels, kWidth, kHeight, {8, 0.005}));
}
} // namespace

namespace
{
// The camera's GUI layer over its cleared background: a GUITexture 200 x 80 pixels at (0.5, 0.75) whose
// 8 x 8 texture has a two-texel red frame around white, drawn nine-sliced with borders of 2 (the frame
// stays two pixels thick); a pixel-correct GUIText in the built-in font centred at (0.5, 0.4), and a
// scaled one at (0.1, 0.2). The default colour (0.5 grey) doubled leaves the texture's colours.
TEST_F(RenderedScene, GUIElementsOverAClearedCameraMatchTheirGolden)
{
    ASSERT_NO_FATAL_FAILURE(PlayAndCapture("GUIElements.json"));
    const Rgb background = ToBytes(0.1F, 0.2F, 0.4F);
    const Rgb red = ToBytes(1, 0, 0);
    const Rgb white = ToBytes(1, 1, 1);
    EXPECT_TRUE(Near(At(0, 0), background, "top left"));
    EXPECT_TRUE(Near(At(kWidth - 1, kHeight - 1), background, "bottom right"));
    // The panel spans x 60..260 and, from the top, y 80..160.
    EXPECT_TRUE(Near(At(59, 120), background, "left of the panel"));
    EXPECT_TRUE(Near(At(60, 120), red, "left frame"));
    EXPECT_TRUE(Near(At(61, 120), red, "left frame, second pixel"));
    EXPECT_TRUE(Near(At(62, 120), white, "inside"));
    EXPECT_TRUE(Near(At(160, 80), red, "top frame"));
    EXPECT_TRUE(Near(At(160, 82), white, "below the top frame"));
    EXPECT_TRUE(Near(At(259, 159), red, "bottom right corner"));
    EXPECT_TRUE(Near(At(260, 160), background, "beyond the corner"));
    // The caption's glyphs are white around the screen's centre line at 288 from the top.
    int captionWhite = 0;
    for (int y = 268; y < 308; ++y)
        for (int x = 100; x < 220; ++x)
            captionWhite += At(x, y).r > 247 && At(x, y).b > 247 ? 1 : 0;
    EXPECT_GT(captionWhite, 200);
    EXPECT_TRUE(MatchesGoldenImage("Tests/E2E/Goldens/GUIElements.png", pixels, kWidth, kHeight, {8, 0.005}));
}

// GUIElements.json's scene with a script (GUIRestyler, GUIElementScripts.cs) that, on start, sets the
// caption's text and the panel's colour to (0.5, 0.25, 0.5, 0.5) and its inset to a 120 x 120 square
// around its position: the doubled colour keeps red and white's red and blue and halves white's green.
TEST_F(RenderedScene, AScriptSetsAGUITextAndAGUITexture)
{
    ASSERT_NO_FATAL_FAILURE(PlayAndCapture("GUIScripted.json", "GUIElementScripts.dll"));
    EXPECT_NE(playerOutput.find("restyled: Set by a script, panel 120 x 120"), std::string::npos) << playerOutput;
    const Rgb background = ToBytes(0.1F, 0.2F, 0.4F);
    const Rgb red = ToBytes(1, 0, 0);
    const Rgb tinted = ToBytes(1, 0.5F, 1);
    // The panel spans x 100..220 and, from the top, y 60..180.
    EXPECT_TRUE(Near(At(99, 120), background, "left of the panel"));
    EXPECT_TRUE(Near(At(100, 120), red, "left frame"));
    EXPECT_TRUE(Near(At(102, 120), tinted, "inside"));
    EXPECT_TRUE(Near(At(160, 60), red, "top frame"));
    EXPECT_TRUE(Near(At(160, 59), background, "above the panel"));
    EXPECT_TRUE(Near(At(219, 179), red, "bottom right corner"));
    EXPECT_TRUE(Near(At(220, 180), background, "beyond the corner"));
    EXPECT_TRUE(Near(At(70, 120), background, "where the stored panel began"));
    // The new caption is one line, wider than the stored "Tavik 58" lines, white on the centre line.
    int captionWhite = 0;
    for (int y = 278; y < 298; ++y)
        for (int x = 90; x < 230; ++x)
            captionWhite += At(x, y).r > 247 && At(x, y).b > 247 ? 1 : 0;
    EXPECT_GT(captionWhite, 150);
    EXPECT_TRUE(MatchesGoldenImage("Tests/E2E/Goldens/GUIScripted.png", pixels, kWidth, kHeight, {8, 0.005}));
}

// A script sets five zigzag positions of a line every frame (LineScripts.cs), red to blue, 0.2 wide;
// another moves a trail's object on a circle of radius 0.8 around (0, -1) for 40 frames. The
// orthographic camera puts world (x, y) on pixel (160 + 120 x, 240 - 120 y).
TEST_F(RenderedScene, ALineAndATrailFaceTheCamera)
{
    ASSERT_NO_FATAL_FAILURE(PlayAndCapture("LinesAndTrails.json", "LineScripts.dll", 40));
    const Rgb background = ToBytes(0.1F, 0.1F, 0.3F);
    EXPECT_TRUE(Near(At(0, 0), background, "top left"));
    // The middle point (0, 1) of five at two keys: the 16.8 cursor stands at 2 x 16380, fraction
    // 127, so red 255 - 127 = 128 and blue 126.
    EXPECT_TRUE(Near(At(160, 120), Rgb{128, 0, 126}, "centre line at the middle point"));
    // The ribbon is 0.2 wide: 12 pixels either side of the centre line, nothing beyond.
    EXPECT_TRUE(Near(At(160, 112), Rgb{128, 0, 126}, "inside the ribbon"));
    EXPECT_TRUE(Near(At(160, 100), background, "outside the ribbon"));
    EXPECT_TRUE(MatchesGoldenImage("Tests/E2E/Goldens/LinesAndTrails.png", pixels, kWidth, kHeight, {8, 0.005}));
}

// A script draws a label, a box, a button and two toggles with the built-in skin, a 2:1 picture stretched,
// cropped and fitted into 80 x 80 squares, one of the skin's pictures, a nine-sliced button whose label
// is cut at its content and a text field's style with a selection (GUIControlScripts.cs); the skin's
// pictures are drawn at build time. A tap on the button clicks it once.
TEST_F(RenderedScene, TheBuiltinSkinDrawsTheBasicControlsClippedTextAndASelection)
{
    ASSERT_NO_FATAL_FAILURE(PlayAndCapture("GUIControls.json", "GUIControlScripts.dll", 8,
                                           "3 touch began 1 160 136\n5 touch ended 1 160 136\n"));
    size_t clicks = 0;
    for (size_t at = playerOutput.find(": clicked"); at != std::string::npos; at = playerOutput.find(": clicked", at + 1))
        ++clicks;
    EXPECT_EQ(clicks, 1U) << playerOutput;
    EXPECT_NE(playerOutput.find("controls 5: clicked"), std::string::npos) << playerOutput;
    const Rgb background = ToBytes(0.15F, 0.2F, 0.3F);
    // Stretched, the picture's left column (red below, yellow above) meets the square's left edge; cropped
    // to its middle half, green and white; fitted, it leaves 20-pixel bands above and below.
    EXPECT_TRUE(Near(At(22, 280), ToBytes(1, 0, 0), "stretched, bottom left"));
    EXPECT_TRUE(Near(At(22, 220), ToBytes(1, 1, 0), "stretched, top left"));
    EXPECT_TRUE(Near(At(122, 280), ToBytes(0, 1, 0), "cropped, bottom left"));
    EXPECT_TRUE(Near(At(122, 220), ToBytes(1, 1, 1), "cropped, top left"));
    EXPECT_TRUE(Near(At(260, 225), background, "above the fitted picture"));
    EXPECT_TRUE(Near(At(222, 268), ToBytes(1, 0, 0), "fitted, bottom left"));
    EXPECT_TRUE(Near(At(260, 275), background, "below the fitted picture"));
    // The long label is cut at the button's content (x 26 to 134): light text inside, none in the padding.
    int inside = 0;
    int outside = 0;
    for (int y = 362; y < 394; ++y)
        for (int x = 20; x < 140; ++x)
            if (At(x, y).r > 200 && At(x, y).g > 200)
                ++(x >= 26 && x < 134 ? inside : outside);
    EXPECT_GT(inside, 30);
    EXPECT_EQ(outside, 0);
    // The selection, in the skin's selection colour (0.5, 0.5, 1), spans characters 2 to 9 only.
    int selected = 0;
    int selectedRight = 0;
    for (int y = 410; y < 438; ++y)
        for (int x = 20; x < 300; ++x)
            if (Near(At(x, y), ToBytes(0.5F, 0.5F, 1), ""))
                ++(x < 160 ? selected : selectedRight);
    EXPECT_GT(selected, 50);
    EXPECT_EQ(selectedRight, 0);
    EXPECT_TRUE(MatchesGoldenImage("Tests/E2E/Goldens/GUIControls.png", pixels, kWidth, kHeight, {8, 0.005}));
}
} // namespace

namespace
{
// GUILayoutScripts.cs's layout showcase: a title, three buttons, a two-column grid of five buttons and a
// label, each below the last, the buttons stretched across the screen between the skin's margins.
TEST_F(RenderedScene, AutomaticLayoutStacksLabelsButtonsAndAGrid)
{
    ASSERT_NO_FATAL_FAILURE(PlayAndCapture("GUILayout.json", "GUILayoutScripts.dll", 4));
    EXPECT_EQ(playerOutput.find("Exception"), std::string::npos) << playerOutput;
    EXPECT_TRUE(MatchesGoldenImage("Tests/E2E/Goldens/GUILayout.png", pixels, kWidth, kHeight, {8, 0.005}));
}

// GUILayoutScripts.cs's field showcase: a tap focuses the text field, whose editor then selects
// characters 2 to 9; the password field below shows one mask character per character.
TEST_F(RenderedScene, ATextFieldShowsItsSelectionAndAPasswordFieldItsMask)
{
    ASSERT_NO_FATAL_FAILURE(PlayAndCapture("TextFields.json", "GUILayoutScripts.dll", 8,
                                           "3 touch began 1 160 62\n5 touch ended 1 160 62\n"));
    EXPECT_EQ(playerOutput.find("Exception"), std::string::npos) << playerOutput;
    EXPECT_TRUE(MatchesGoldenImage("Tests/E2E/Goldens/TextFields.png", pixels, kWidth, kHeight, {8, 0.005}));
}

// GUIWindowScripts.cs: a laid-out window at (40, 40), 240 x 300, holding a row, two columns, a scroll view
// and an area; a touch grabs its title bar on frame 3 and drags it 20 right and 80 down by frame 6.
TEST_F(RenderedScene, AWindowDraggedByItsTitleBarMovesWithItsContents)
{
    std::vector<std::vector<uint8_t>> shots;
    ASSERT_NO_FATAL_FAILURE(PlayAndCaptureFrames("Windows.json", "GUIWindowScripts.dll", {2, 8},
                                                 "3 touch began 1 100 50\n"
                                                 "4 touch moved 1 110 80\n"
                                                 "5 touch moved 1 115 110\n"
                                                 "6 touch moved 1 120 130\n"
                                                 "7 touch ended 1 120 130\n",
                                                 shots));
    EXPECT_EQ(playerOutput.find("Exception"), std::string::npos) << playerOutput;
    // The script keeps the rectangle each Window call returns: the grab point stays under the finger.
    EXPECT_NE(playerOutput.find("window 2: 40,40 240x300"), std::string::npos) << playerOutput;
    EXPECT_NE(playerOutput.find("window 8: 60,120 240x300"), std::string::npos) << playerOutput;
    const Rgb background = ToBytes(0.15F, 0.2F, 0.3F);
    pixels = shots[0];
    EXPECT_FALSE(Near(At(50, 45), background, "")) << "the title bar before the drag";
    EXPECT_TRUE(Near(At(50, 430), background, "below the window before the drag"));
    EXPECT_TRUE(MatchesGoldenImage("Tests/E2E/Goldens/WindowBeforeDrag.png", pixels, kWidth, kHeight, {8, 0.005}));
    pixels = shots[1];
    EXPECT_TRUE(Near(At(50, 45), background, "where the title bar was"));
    EXPECT_FALSE(Near(At(70, 410), background, "")) << "the window's foot after the drag";
    EXPECT_TRUE(MatchesGoldenImage("Tests/E2E/Goldens/WindowAfterDrag.png", pixels, kWidth, kHeight, {8, 0.005}));
}
} // namespace

namespace
{
// A camera turned 30 degrees right and 20 up under a six-sided sky that its script (SkyScripts.cs) sets
// through the render settings at start; after the rendering the script draws a 4 x 4 texture (a yellow
// ring around magenta) into a 128-pixel square on the left with Graphics.DrawTexture's defaults.
// The view's centre looks mostly along +z, its top edge (30 degrees higher) mostly up, its right edge
// (21 degrees further right) mostly along +x; each sky face is drawn unlit in its pass's colour.
TEST_F(RenderedScene, AScriptSetSkyAndADrawnTextureMatchTheirGolden)
{
    ASSERT_NO_FATAL_FAILURE(PlayAndCapture("ScriptedSky.json", "SkyScripts.dll"));
    EXPECT_TRUE(Near(At(kWidth / 2, kHeight / 2), ToBytes(0.2F, 0.4F, 0.9F), "+z face at the centre"));
    EXPECT_TRUE(Near(At(kWidth / 2, 4), ToBytes(0.95F, 0.95F, 0.8F), "+y face at the top"));
    EXPECT_TRUE(Near(At(kWidth - 4, kHeight / 2), ToBytes(0.9F, 0.5F, 0.2F), "+x face on the right"));
    // Colour 0.5 doubled by the GUI texture material leaves the texels' own colours.
    EXPECT_TRUE(Near(At(24, kHeight / 2), ToBytes(1.0F, 1.0F, 0.0F), "the texture's ring"));
    EXPECT_TRUE(Near(At(80, kHeight / 2), ToBytes(1.0F, 0.0F, 1.0F), "the texture's middle"));
    EXPECT_TRUE(Near(At(8, kHeight / 2), ToBytes(0.2F, 0.4F, 0.9F), "left of the texture"));
    EXPECT_TRUE(MatchesGoldenImage("Tests/E2E/Goldens/ScriptedSky.png", pixels, kWidth, kHeight, {8, 0.005}));
}
} // namespace

namespace
{
// LightEffects.json: a camera at z -10 with flare and halo layers; a point light (1, 0.8, 0.4) of range 2
// at (-1, 2, 0) with a halo (strength 0.5: size 1, colour 0.5 times the light's) and a flare whose first
// element, the light's colour times a 4 x 4 disc texture (white inside, 0.25 grey rim), covers the
// light; a green lens flare at (2, -2, 0) behind a box collider. At start a script (FlareScripts.cs) gives
// the flare to a light (1, 0.2, 1) at (2.5, 3.5, 0) and takes it from one at (-2.5, -3.5, 0). Flares add to
// the background (0, 0, 0.2).
TEST_F(RenderedScene, HalosAndFlaresShowUnlessBehindAColliderOrTakenByAScript)
{
    ASSERT_NO_FATAL_FAILURE(PlayAndCapture("LightEffects.json", "FlareScripts.dll", 20));
    const Rgb background = ToBytes(0, 0, 0.2F);
    EXPECT_TRUE(Near(At(0, 0), background, "top left"));
    // The light projects to (118, 157): the flare's white texels are fully faded in after 10 frames.
    EXPECT_TRUE(Near(At(85, 130), ToBytes(1, 0.8F, 0.6F), "flare inside, off the halo"));
    EXPECT_TRUE(Near(At(70, 90), ToBytes(0.25F, 0.2F, 0.3F), "flare rim"));
    // Ten units away the halo (size 1) has its full colour, added at its centre.
    EXPECT_TRUE(Near(At(118, 157), ToBytes(1.5F, 1.2F, 0.8F), "halo centre over the flare"));
    // The lens flare's ray crosses the wall: nothing where it would show.
    EXPECT_TRUE(Near(At(243, 323), background, "hidden lens flare"));
    // The lights of the script's change project to (264, 94) and (56, 386).
    EXPECT_TRUE(Near(At(264, 94), ToBytes(1, 0.2F, 1), "flare given by the script"));
    EXPECT_TRUE(Near(At(56, 386), background, "flare taken by the script"));
    EXPECT_TRUE(MatchesGoldenImage("Tests/E2E/Goldens/LightEffects.png", pixels, kWidth, kHeight, {8, 0.005}));
}
} // namespace

namespace
{
// The collision count a CollisionCounter (ParticleCollisionScripts.cs) logged for an object, -1 if none.
int LoggedCollisions(const std::string& output, const std::string& object, const std::string& other)
{
    const std::string prefix = "collisions " + object + " ";
    const size_t at = output.find(prefix);
    if (at == std::string::npos)
        return -1;
    const size_t count = at + prefix.size();
    const size_t end = output.find(" from ", count);
    if (end == std::string::npos || output.compare(end + 6, other.size(), other) != 0)
        return -1;
    return std::stoi(output.substr(count, end - count));
}

// ParticleCollisions.json: 30 particles a second of size 0.5, living 2 s, fall from y 3 onto a box-collider
// floor at y 0 and bounce at half speed; the renderer plays a 4 x 2 sheet of distinct colours (top row
// magenta, cyan, white, orange, then red, green, blue, yellow) once over the life, and the animator colours
// every particle (1, 0.5, 1). A script on the system and one on the floor count the collision messages.
TEST_F(RenderedScene, ParticlesShowTheirSheetTilesAndTellBothObjectsOfTheirCollisions)
{
    ASSERT_NO_FATAL_FAILURE(PlayAndCapture("ParticleCollisions.json", "ParticleCollisionScripts.dll", 40));
    const Rgb background = ToBytes(0, 0, 0.2F);
    EXPECT_TRUE(Near(At(10, 10), background, "top left"));
    // Young particles near the emitter show the first frames: magenta and cyan, times the vertex colour.
    EXPECT_TRUE(Near(At(60, 140), ToBytes(1, 0, 1), "a first-frame particle"));
    EXPECT_TRUE(Near(At(155, 180), ToBytes(0, 0.5F, 1), "a second-frame particle"));
    // Older ones on the floor: the white tile times the vertex colour.
    EXPECT_TRUE(Near(At(100, 300), ToBytes(1, 0.5F, 1), "a third-frame particle"));
    EXPECT_TRUE(MatchesGoldenImage("Tests/E2E/Goldens/ParticleCollisions.png", pixels, kWidth, kHeight, {8, 0.005}));

    const int onSystem = LoggedCollisions(playerOutput, "Sparks", "Floor");
    const int onFloor = LoggedCollisions(playerOutput, "Floor", "Sparks");
    EXPECT_GT(onSystem, 0) << playerOutput;
    EXPECT_EQ(onSystem, onFloor) << playerOutput;

    // A second run draws the same picture, byte for byte.
    const std::vector<uint8_t> first = pixels;
    fs::remove(root / "Data" / "ParticleCollisionScripts.dll");
    ASSERT_NO_FATAL_FAILURE(PlayAndCapture("ParticleCollisions.json", "ParticleCollisionScripts.dll", 40));
    EXPECT_TRUE(first == pixels);
}
} // namespace
