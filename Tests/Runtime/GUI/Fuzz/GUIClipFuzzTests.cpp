/*
 * Drives the GUI clip stack with seeded random sequences of Begin, Push, Pop, End, SetMatrix,
 * Reapply and EndThroughException calls, and checks each step against ClipModel, which tracks only
 * the stack depth, the GUI matrix and the message a call must log. RecordMessage is installed as
 * the log preprocessor, so every message logged during a step lands in gMessages and can be
 * compared with the model's single message, or with none. After every step the test checks several
 * things: the depth, that no clip has a negative size, that each clip lies in its parent, that the
 * matrix matches exactly, and that the mouse stays finite. Under the identity matrix it also
 * checks that Clip undoes Unclip and that drag deltas stay whole. Each assertion names the seed,
 * step, operation and type, so a failure can be replayed.
 */
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/Support/EngineSetup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace
{
// Cleared before each operation, so its size counts only the messages of the current step.
std::vector<std::string> gMessages;
// Only the message text is kept; the other arguments are ignored.
void RecordMessage(std::string& message, int, std::string&, int&, int, const Object*)
{
    gMessages.push_back(message);
}

// What the clip stack must do, reduced to the entry count, the GUI matrix and the messages.
struct ClipModel
{
    // The depth GUIClip::GetStack() must report; Begin makes it one, the root clip.
    size_t entries = 0;
    // Stays false until the first Begin; until then the test issues nothing but Begin.
    bool begun = false;
    // Only Begin and an accepted SetMatrix change it.
    Matrix4x4f matrix;

    // The message the operation must log, empty for none.
    std::string Begin()
    {
        // Begin replaces any stack, even one left open mid-pass, with the single root, and it
        // never logs.
        entries = 1;
        begun = true;
        matrix.SetIdentity();
        return "";
    }
    std::string Push()
    {
        // Only an empty stack refuses a push; a stack holding just the root accepts it.
        if (entries == 0)
            return "GUIClip pushing empty stack not allowed.";
        ++entries;
        return "";
    }
    std::string Pop()
    {
        // The root is never popped: with one entry or none the call logs and the depth stays.
        if (entries <= 1)
            return "Invalid GUIClip stack popping";
        --entries;
        return "";
    }
    std::string End(int type)
    {
        // Types 11 and 12 end silently at any depth, and on an empty stack the depth stays zero;
        // for example depth 3 with type 12 gives depth 2 and no message.
        if (entries == 1 || type == 11 || type == 12)
        {
            entries = entries > 0 ? entries - 1 : 0;
            return "";
        }
        // More than one entry with another type: only the top goes, so depth 3 with type 4 leaves
        // 2, and the message carries the type.
        if (entries > 1)
        {
            --entries;
            return "GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced "
                   "(type:" + std::to_string(type) + ")";
        }
        // Reached only on an empty stack with a type other than 11 or 12; the depth stays zero.
        return "GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced (type:" +
               std::to_string(type) + ")";
    }
    std::string SetMatrix(const Matrix4x4f& m, bool invertible)
    {
        // The caller says whether the matrix is invertible; the model does not examine it.
        if (!invertible)
            return "Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you "
                   "scale by 0 on Z-axis?";
        matrix = m;
        return "";
    }
};

// A child starts at or after its parent's origin; what it shows lies inside the parent (a child
// wholly past the parent's far edge keeps its start there, with no size).
bool Inside(const Rectf& child, const Rectf& parent)
{
    // The 0.01 slack absorbs float rounding at the far edges; a zero width or height skips that
    // axis's far-edge check.
    return child.x >= parent.x && child.y >= parent.y &&
           (child.width == 0.0F || child.x + child.width <= parent.x + parent.width + 0.01F) &&
           (child.height == 0.0F || child.y + child.height <= parent.y + parent.height + 0.01F);
}

// 100 seeds of 500 steps each; the model is rebuilt and the stack cleared for every seed, so no
// seed inherits another's state.
TEST(GUIClipFuzz, RandomSequencesFollowTheModel)
{
    EnsureClassesRegistered();
    RegisterLogPreprocessor(&RecordMessage);
    // Types 11 and 12 reach the model's silent End path.
    const int kTypes[] = {0, 1, 2, 3, 4, 5, 6, 8, 11, 12};
    for (unsigned seed = 1; seed <= 100; ++seed)
    {
        std::mt19937 random(seed);
        // Coordinates run negative and past a parent's far side, and sizes down to -20, so pushes
        // land partly or wholly outside their parents.
        std::uniform_real_distribution<float> coordinate(-300.0F, 600.0F);
        std::uniform_real_distribution<float> size(-20.0F, 400.0F);
        // 0 Begin, 1 and 2 Push (twice the weight), 3 Pop, 4 End, 5 SetMatrix, 6 Reapply, 7
        // EndThroughException.
        std::uniform_int_distribution<int> operation(0, 7);
        ClipModel model;
        // Clears any stack left by an earlier seed or test so that an empty model matches.
        GUIClip::EndThroughException();
        for (int step = 0; step < 500; ++step)
        {
            const int type = kTypes[random() % std::size(kTypes)];
            InputEvent event;
            event.type = type;
            event.mousePosition = Vector2f(coordinate(random), coordinate(random));
            // A fixed delta lets the final check compare it with exact expected values.
            event.delta = Vector2f(5.0F, -3.0F);
            gMessages.clear();
            std::string expected;
            const int op = model.begun ? operation(random) : 0;
            switch (op)
            {
            case 0:
                // Every Begin sets the absolute scroll, to zero three times in four; the model
                // tracks no coordinates, so the scroll changes nothing it expects.
                GUIClip::SetAbsoluteGUIScroll(random() % 4 == 0 ? Vector2f(coordinate(random), coordinate(random))
                                                                : Vector2f());
                GUIClip::Begin(event, type);
                expected = model.Begin();
                break;
            case 1:
            case 2:
                // The scroll argument here ranges from -30 to 60 per axis; the model only counts
                // the new entry.
                GUIClip::Push(event, type, Rectf(coordinate(random), coordinate(random), size(random), size(random)),
                              Vector2f(coordinate(random) / 10.0F, coordinate(random) / 10.0F),
                              Vector2f(coordinate(random), 0.0F), random() % 2 == 0);
                expected = model.Push();
                break;
            case 3:
                GUIClip::Pop(event, type);
                expected = model.Pop();
                break;
            case 4:
                GUIClip::End(type);
                expected = model.End(type);
                break;
            case 5:
            {
                Matrix4x4f m;
                // One matrix in three has zero Z scale, which must be refused; the X scale is 1, 2
                // or 3.
                const bool flat = random() % 3 == 0;
                m.SetScale(Vector3f(1.0F + static_cast<float>(random() % 3), 1.0F, flat ? 0.0F : 1.0F));
                m.SetPosition(Vector3f(coordinate(random) / 10.0F, 0.0F, 0.0F));
                GUIClip::SetMatrix(event, type, m);
                expected = model.SetMatrix(m, !flat);
                break;
            }
            case 6:
                // The model expects Reapply to log nothing and to leave both the depth and the
                // matrix alone.
                GUIClip::Reapply(event, type);
                break;
            default:
                // The whole stack goes silently; begun stays true, so later pops, pushes and ends
                // run on an empty stack and must log as the model says.
                GUIClip::EndThroughException();
                model.entries = 0;
                break;
            }
            const std::string where = "seed " + std::to_string(seed) + " step " + std::to_string(step) + " op " +
                                      std::to_string(op) + " type " + std::to_string(type);
            ASSERT_EQ(gMessages.size(), expected.empty() ? 0u : 1u) << where;
            if (!expected.empty())
            {
                ASSERT_EQ(gMessages[0], expected) << where;
            }
            const std::vector<GUIClip>& stack = GUIClip::GetStack();
            ASSERT_EQ(stack.size(), model.entries) << where;
            // A negative pushed size must still come out as zero or more, and each clip must fit
            // inside the one below it.
            for (size_t i = 0; i < stack.size(); ++i)
            {
                ASSERT_GE(stack[i].screenRect.width, 0.0F) << where;
                ASSERT_GE(stack[i].screenRect.height, 0.0F) << where;
                if (i > 0)
                {
                    ASSERT_TRUE(Inside(stack[i].screenRect, stack[i - 1].screenRect)) << where;
                }
            }
            // Exact equality: an accepted matrix is expected unchanged.
            for (int i = 0; i < 16; ++i)
                ASSERT_EQ(GUIClip::GetMatrix()[i], model.matrix[i]) << where;
            ASSERT_TRUE(std::isfinite(event.mousePosition.x) && std::isfinite(event.mousePosition.y)) << where;
            // Clip and Unclip take the matrix on opposite sides: they undo each other without one.
            if (!stack.empty() && GUIClip::GetMatrix().IsIdentity())
            {
                const Vector2f point(coordinate(random), coordinate(random));
                // Unclip takes a point to screen coordinates and Clip brings it back; the 0.05
                // tolerance covers float error at coordinates of several hundred.
                const Vector2f back = GUIClip::Clip(GUIClip::Unclip(point));
                ASSERT_NEAR(back.x, point.x, 0.05F) << where;
                ASSERT_NEAR(back.y, point.y, 0.05F) << where;
                // An applied drag carries its delta in local units: the identity matrix keeps it whole.
                if (op != 4 && op != 7 && expected.empty() && type == InputEvent::kMouseDrag)
                {
                    // Checked only when the step logged nothing and was neither an End nor an
                    // exception end.
                    ASSERT_NEAR(event.delta.x, 5.0F, 0.01F) << where;
                    ASSERT_NEAR(event.delta.y, -3.0F, 0.01F) << where;
                }
            }
        }
    }
    // Leaves no preprocessor and no stack behind for later tests.
    RegisterLogPreprocessor(nullptr);
    GUIClip::EndThroughException();
}
} // namespace
