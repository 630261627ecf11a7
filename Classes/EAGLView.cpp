/*
 * Turns SDL mouse and finger events into the engine's touch calls. HandleEvent scales coordinates
 * to the screen's pixels and hands each change to SendTouch. Fingers map to touch identities from
 * 2 upward, while the left mouse button is identity 1. SendTouch keeps m_Touches, the map of
 * touches now down, updates the changed record and sends it with a snapshot of all current touches
 * to the entry point for its phase.
 */
#include "Classes/EAGLView.h"

#include "Classes/WindowSurface.h"
#include "PlatformDependent/Linux/DeviceQueries.h"
#include "PlatformDependent/Linux/PlatformClock.h"

#include <SDL.h>

namespace
{
const int kMouseTouchIdentity = 1;

using TouchEntryPoint = void (*)(const TouchSet&, const TouchSet&);

// Moved and Stationary both go to the moved entry point, as would any phase value not listed.
TouchEntryPoint EntryPointForPhase(TouchPhase phase)
{
    switch (phase)
    {
    case TouchPhase::Began:
        return TavikSendTouchesBegin;
    case TouchPhase::Ended:
        return TavikSendTouchesEnded;
    case TouchPhase::Cancelled:
        return TavikSendTouchesCancelled;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
        break;
    }
    return TavikSendTouchesMoved;
}
} // namespace

void EAGLView::SendTouch(TouchPhase phase, int identity, float x, float y, int tapCount)
{
    auto found = m_Touches.find(identity);
    if (found == m_Touches.end())
    {
        // Only Began creates a record; a move or end for an unknown identity is dropped.
        if (phase != TouchPhase::Began)
            return; // a touch that never began
        // With multiple touches off, a finger that goes down while another is down is never passed on.
        if (!devicequeries::IsMultipleTouchEnabled() && !m_Touches.empty())
            return;
        // A new touch starts with its previous position equal to its current one.
        found = m_Touches.emplace(identity, TouchRecord{identity, phase, x, y, x, y, tapCount, 0.0}).first;
    }
    TouchRecord& touch = found->second;
    // A Began on a touch already down also resets its previous position, so no movement from the
    // old point is reported.
    touch.previousX = phase == TouchPhase::Began ? x : touch.x;
    touch.previousY = phase == TouchPhase::Began ? y : touch.y;
    touch.x = x;
    touch.y = y;
    touch.phase = phase;
    touch.tapCount = tapCount;
    touch.timestamp = PlatformSecondsSinceStart();

    // Snapshots are taken before an ending touch is erased, so an Ended or Cancelled touch appears
    // in both sets; the entry point receives copies.
    const TouchSet changed{touch};
    TouchSet all;
    all.reserve(m_Touches.size());
    for (const auto& entry : m_Touches)
        all.push_back(entry.second);
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled)
        m_Touches.erase(found);
    EntryPointForPhase(phase)(changed, all);
}

bool EAGLView::HandleEvent(const SDL_Event& event, int windowWidth, int windowHeight)
{
    // Window coordinates map onto the screen's pixels.
    const float scaleX = windowWidth > 0 ? static_cast<float>(kScreenWidth) / static_cast<float>(windowWidth) : 1.0f;
    const float scaleY = windowHeight > 0 ? static_cast<float>(kScreenHeight) / static_cast<float>(windowHeight) : 1.0f;
    switch (event.type)
    {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Mouse events SDL synthesises from touches are ignored, so a finger is not reported
        // twice. Buttons other than the left are not touches.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
            return false;
        // SDL's click count becomes the tap count, so a double click arrives as a Began with 2.
        SendTouch(event.type == SDL_MOUSEBUTTONDOWN ? TouchPhase::Began : TouchPhase::Ended, kMouseTouchIdentity,
                  static_cast<float>(event.button.x) * scaleX, static_cast<float>(event.button.y) * scaleY,
                  event.button.clicks);
        return true;
    case SDL_MOUSEMOTION:
        // Motion counts only while the left button is held.
        if (event.motion.which == SDL_TOUCH_MOUSEID || (event.motion.state & SDL_BUTTON_LMASK) == 0)
            return false;
        SendTouch(TouchPhase::Moved, kMouseTouchIdentity, static_cast<float>(event.motion.x) * scaleX,
                  static_cast<float>(event.motion.y) * scaleY, 1);
        return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
    {
        const long long finger = static_cast<long long>(event.tfinger.fingerId);
        if (event.type == SDL_FINGERDOWN)
        {
            // A finger that goes down again lost its up event: its old touch is cancelled first.
            const auto previous = m_FingerIdentities.find(finger);
            if (previous != m_FingerIdentities.end())
            {
                const auto touch = m_Touches.find(previous->second);
                if (touch != m_Touches.end())
                    SendTouch(TouchPhase::Cancelled, previous->second, touch->second.x, touch->second.y, 1);
            }
            // Each finger down gets a fresh identity, so a reused finger id never revives an old
            // touch.
            m_FingerIdentities[finger] = m_NextFingerIdentity++;
        }
        const auto identity = m_FingerIdentities.find(finger);
        // An up or move for a finger never seen going down is not handled.
        if (identity == m_FingerIdentities.end())
            return false;
        const TouchPhase phase = event.type == SDL_FINGERDOWN ? TouchPhase::Began
                                 : event.type == SDL_FINGERUP ? TouchPhase::Ended
                                                              : TouchPhase::Moved;
        // Finger positions arrive normalised to 0..1 and are scaled to the screen directly,
        // without the window scale: x 0.5 lands mid-screen.
        SendTouch(phase, identity->second, event.tfinger.x * static_cast<float>(kScreenWidth),
                  event.tfinger.y * static_cast<float>(kScreenHeight), 1);
        // An identity that SendTouch refused (multiple touches off) stays mapped until this up
        // event; its moves meanwhile are dropped there.
        if (phase == TouchPhase::Ended)
            m_FingerIdentities.erase(identity);
        return true;
    }
    default:
        return false;
    }
}
