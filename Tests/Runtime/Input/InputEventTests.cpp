/*
 * Checks InputEvent defaults, copying, assignment and EmptyRepaintEvent. A default event is
 * kIgnore with zeroed fields and a null command name. Copies and assignments give the target its
 * own buffer holding the same command name, so renaming one event leaves the other alone. A null
 * name stays null.
 */
#include "Runtime/Input/InputEvent.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{
TEST(InputEvent, InitGivesAnIgnoredEventWithoutCommand)
{
    InputEvent event;
    EXPECT_EQ(event.type, InputEvent::kIgnore);
    EXPECT_EQ(event.button, 0);
    EXPECT_EQ(event.clickCount, 0);
    EXPECT_EQ(event.pressure, 0.0f);
    EXPECT_EQ(event.commandName, nullptr);
}

TEST(InputEvent, CopiesOwnTheirCommandName)
{
    InputEvent named;
    named.SetCommandName("Copy");
    named.spare = 7;
    named.ray.direction = Vector3f(0, 0, 1);
    named.secondRay.origin = Vector3f(1, 2, 3);
    named.keycode = 273;
    {
        InputEvent copy(named);
        // The copy's name sits at a different address with the same text, while the other fields
        // are copied as they are.
        EXPECT_NE(copy.commandName, named.commandName);
        EXPECT_STREQ(copy.commandName, "Copy");
        EXPECT_EQ(copy.spare, 7);
        EXPECT_EQ(copy.ray.direction.z, 1.0f);
        EXPECT_EQ(copy.secondRay.origin.y, 2.0f);
        EXPECT_EQ(copy.keycode, 273);
        // Renaming the copy and letting it go out of scope must leave the original's text
        // untouched.
        copy.SetCommandName("Paste");
    }
    EXPECT_STREQ(named.commandName, "Copy");

    InputEvent empty;
    // An empty name is still copied into a separate non-null buffer, while an absent name stays
    // null.
    empty.SetCommandName("");
    const InputEvent emptyCopy(empty);
    ASSERT_NE(emptyCopy.commandName, nullptr);
    EXPECT_NE(emptyCopy.commandName, empty.commandName);
    EXPECT_EQ(emptyCopy.commandName[0], '\0');

    const InputEvent unnamed;
    const InputEvent unnamedCopy(unnamed);
    EXPECT_EQ(unnamedCopy.commandName, nullptr);
}

TEST(InputEvent, AssignmentReplacesCommandNameAndSurvivesSelfAssignment)
{
    InputEvent source;
    source.SetCommandName("SelectAll");
    source.type = InputEvent::kKeyDown;
    InputEvent target;
    target.SetCommandName("Old");
    target = source;
    EXPECT_EQ(target.type, InputEvent::kKeyDown);
    EXPECT_STREQ(target.commandName, "SelectAll");
    EXPECT_NE(target.commandName, source.commandName);

    InputEvent unnamed;
    target = unnamed;
    EXPECT_EQ(target.commandName, nullptr);

    InputEvent& self = source;
    // source and self are one object; its name must still read back after being assigned to
    // itself.
    source = self;
    EXPECT_STREQ(source.commandName, "SelectAll");
}

TEST(InputEvent, EmptyRepaintEventOnRawStorage)
{
    alignas(InputEvent) unsigned char storage[sizeof(InputEvent)];
    // Filling the buffer with 0xAB makes any field that EmptyRepaintEvent leaves unset show up as
    // nonzero.
    std::memset(storage, 0xAB, sizeof(storage));
    InputEvent* event = InputEvent::EmptyRepaintEvent(storage);
    EXPECT_EQ(event->type, InputEvent::kRepaint);
    EXPECT_EQ(event->mousePosition.x, 0.0f);
    EXPECT_EQ(event->delta.y, 0.0f);
    EXPECT_EQ(event->modifiers, 0);
    EXPECT_EQ(event->character, 0);
    EXPECT_EQ(event->commandName, nullptr);
    // The event was constructed inside the buffer, so it is destroyed in place rather than
    // deleted.
    std::destroy_at(event);
}
} // namespace
