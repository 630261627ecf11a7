#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Misc/DelayedCallQueue.h"

#include <cstdint>
#include <string>
#include <vector>

using DelayedCall = void (*)(Object* object, void* userData);
using CleanupUserData = void (*)(void* userData);
using ShouldCancelCall = bool (*)(void* callUserData, void* matchData);

// Mode bits of a delayed call: which Update passes of the frame may run it.
enum DelayedCallMode
{
    kRunFixedFrameRate = 1,    // after each fixed step
    kRunDynamicFrameRate = 2,  // after Update and after LateUpdate
    kRunStartupFrame = 4,      // at frame start
    kWaitForNextFrame = 8,     // not before the next frame
    kAfterLoadingCompleted = 16, // at the end of a level load that replaces the world
    kEndOfFrame = 32,          // after rendering
};

// The engine's scheduling queue: callbacks on objects, due at game times, run by the player loop at
// the points of the frame their mode selects.
class DelayedCallManager : public GlobalGameManager
{
public:
    using Super = GlobalGameManager;

    struct Callback
    {
        float time = 0.0f;
        int frame = -1;
        float repeatRate = 0.0f;
        bool repeat = false;
        void* userData = nullptr;
        DelayedCall call = nullptr;
        CleanupUserData cleanup = nullptr;
        PPtr<Object> object;
        // The object as it was when queued, good while no object at all has been destroyed since
        // (Object::GetDestroyedCount() still destroyedCount): then it needs no instance-ID look-up.
        Object* queuedObject = nullptr;
        uint64_t destroyedCount = 0;
        int mode = 0;
        int timeStamp = 0;
        uint64_t order = 0; // insertion number: equal times run in the order they were queued
    };
    // A queued call's place: its time and insertion number, and its slot in the call storage, where
    // the call stays while its place moves. Once the storage has grown, queuing and running calls
    // allocates nothing.
    using Entry = DelayedCallQueue::Entry;
    explicit DelayedCallManager(ObjectCreationMode mode);
    ~DelayedCallManager() override;

    int GetClassID() const override;

    // Runs the due calls whose mode shares a bit with the mask.
    virtual void Update(int modeMask);

    void CancelCallDelayed(PPtr<Object> object, DelayedCall call, ShouldCancelCall shouldCancel, void* matchData);
    void CancelCallDelayed2(PPtr<Object> object, DelayedCall callA, DelayedCall callB);
    bool HasDelayedCall(PPtr<Object> object, DelayedCall call, ShouldCancelCall shouldCancel, void* matchData);
    void ClearAll();

    size_t GetQueuedCallCount() const { return m_CallObjects.Size() + m_Passed.size(); }

    static int GetClassIDStatic() { return 98; }
    static const char* GetTypeString() { return "DelayedCallManager"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    friend void CallDelayed(DelayedCall, PPtr<Object>, float, void*, float, CleanupUserData, int);
    friend void CallDelayed(DelayedCall, Object*, float, void*, float, CleanupUserData, int);

    // What a caller asks for; the queue adds time, frame and order.
    struct Request
    {
        DelayedCall call;
        PPtr<Object> object;
        // The live object, when the caller holds it.
        Object* queuedObject;
        void* userData;
        CleanupUserData cleanup;
        float repeatRate;
    };
    void Queue(const Request& request, float delay, int mode);
    void Release(uint32_t slot) { m_FreeSlots.push_back(slot); }
    // Queues a call while Update walks: it cannot run in this walk, so it waits beside the heap.
    void QueueDuringWalk(const Entry& entry);
    // Removes, with clean-up, every queued call the predicate matches.
    template <class Matches>
    void RemoveMatching(Matches matches);

    std::vector<Callback> m_Calls;
    std::vector<uint32_t> m_FreeSlots;
    DelayedCallQueue m_CallObjects;
    // Calls the running Update walked past without running them (not selected, waiting, or queued behind
    // its walk): they go back into the queue, with their places, when the walk ends.
    std::vector<Entry> m_Passed;
    // The calls queued during the running walk, as a heap with the earliest in front: those that sort
    // after the running call lie ahead of the walk's cursor.
    std::vector<Entry> m_QueuedDuringWalk;
    bool m_Walking = false;
    uint64_t m_NextOrder = 0;
    int m_TimeStamp = 0;
};

// Schedules callback(object, userData) at the active time + delay (a delay of 0 means at once,
// ahead of calls due now). A repeat rate other than 0 repeats it.
void CallDelayed(DelayedCall call, PPtr<Object> object, float delay, void* userData, float repeatRate,
                 CleanupUserData cleanup, int mode);
// The same for a live object, whose pointer then serves the call while no object is destroyed.
void CallDelayed(DelayedCall call, Object* object, float delay, void* userData, float repeatRate,
                 CleanupUserData cleanup, int mode);

// Names a kind of call for console lines ("Invoke of Mover.Fire"), from the call's object (null when
// missing) and user data. The kinds that scripts queue register theirs; the others are "Delayed call".
using NameDelayedCall = std::string (*)(const Object* object, void* userData);
void RegisterDelayedCallName(DelayedCall call, NameDelayedCall name);

// Destroys the object after the delay, at the next fixed step or Update pass after it is due.
void DestroyObjectDelayed(Object* object, float delay);
void DelayedDestroyCallback(Object* object, void* userData);

// The manager of context slot 9, null before the global managers are loaded.
DelayedCallManager* GetDelayedCallManagerPtr();
DelayedCallManager& GetDelayedCallManager();

void ForceInclude_DelayedCallManager();

struct DelayedCallServices;
// The delayed-call queue's service slot: the player loop's passes.
DelayedCallServices& GetDelayedCallManagerServices();
