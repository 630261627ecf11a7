#include "Runtime/Misc/CallDelayed.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/EngineServices.h"

namespace
{
double ActiveTime()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

int FrameCount()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFrameCount() : 0;
}

bool Matches(const DelayedCallManager::Callback& callback, PPtr<Object> object, DelayedCall call,
             ShouldCancelCall shouldCancel, void* matchData)
{
    return callback.object == object && callback.call == call &&
           (shouldCancel == nullptr || shouldCancel(callback.userData, matchData));
}
} // namespace

DelayedCallManager::DelayedCallManager(ObjectCreationMode mode) : GlobalGameManager(mode)
{
    m_NextIterator = m_CallObjects.end();
}

DelayedCallManager::~DelayedCallManager()
{
    ClearAll();
}

int DelayedCallManager::GetClassID() const
{
    return GetClassIDStatic();
}

void CallDelayed(DelayedCall call, PPtr<Object> object, float delay, void* userData, float repeatRate,
                 CleanupUserData cleanup, int mode)
{
    DelayedCallManager* const loaded = GetDelayedCallManagerPtr();
    if (loaded == nullptr)
    {
        // The call never runs, so its user data is released at once.
        ReportEmptyManagerSlot(ManagerContext::kDelayedCallManager, "CallDelayed");
        if (cleanup != nullptr)
            cleanup(userData);
        return;
    }
    DelayedCallManager& manager = *loaded;
    DelayedCallManager::Callback callback;
    callback.time = static_cast<float>(ActiveTime() + static_cast<double>(delay == 0.0f ? -1.0f : delay));
    callback.frame = (mode & kWaitForNextFrame) != 0 ? FrameCount() + 1 : -1;
    callback.repeatRate = repeatRate;
    callback.repeat = repeatRate != 0.0f;
    callback.userData = userData;
    callback.call = call;
    callback.cleanup = cleanup;
    callback.object = object;
    callback.mode = mode;
    callback.timeStamp = manager.m_TimeStamp;
    manager.m_CallObjects.insert(callback);
}

void DelayedCallManager::Update(int modeMask)
{
    const float now = static_cast<float>(ActiveTime());
    const int frameCount = FrameCount();
    ++m_TimeStamp;

    Container::iterator it = m_CallObjects.begin();
    while (it != m_CallObjects.end() && it->time <= now)
    {
        m_NextIterator = std::next(it);
        const Callback& callback = *it;
        const bool selected = (callback.mode & modeMask) != 0;
        const bool waiting = callback.timeStamp == m_TimeStamp || frameCount < callback.frame;
        if (selected && !waiting)
        {
            Object* object = callback.object;
            if (object == nullptr)
                Remove(callback, it);
            else if (!callback.repeat)
            {
                const DelayedCall call = callback.call;
                void* userData = callback.userData;
                const CleanupUserData cleanup = callback.cleanup;
                RemoveNoCleanup(callback, it);
                call(object, userData);
                if (cleanup != nullptr && userData != nullptr)
                    cleanup(userData);
            }
            else
            {
                Callback repeated = callback;
                repeated.time += repeated.repeatRate;
                if ((repeated.mode & kWaitForNextFrame) != 0)
                    repeated.frame = FrameCount() + 1;
                m_CallObjects.insert(repeated);
                RemoveNoCleanup(callback, it);
                repeated.call(object, repeated.userData);
            }
        }
        it = m_NextIterator;
    }
    m_NextIterator = m_CallObjects.end();
}

void DelayedCallManager::Remove(const Callback& callback, Container::iterator position)
{
    const CleanupUserData cleanup = callback.cleanup;
    void* userData = callback.userData;
    RemoveNoCleanup(callback, position);
    if (cleanup != nullptr && userData != nullptr)
        cleanup(userData);
}

void DelayedCallManager::RemoveNoCleanup(const Callback&, Container::iterator position)
{
    if (position == m_NextIterator)
        ++m_NextIterator;
    m_CallObjects.erase(position);
}

void DelayedCallManager::CancelCallDelayed(PPtr<Object> object, DelayedCall call, ShouldCancelCall shouldCancel,
                                           void* matchData)
{
    for (Container::iterator it = m_CallObjects.begin(); it != m_CallObjects.end();)
    {
        Container::iterator current = it++;
        if (Matches(*current, object, call, shouldCancel, matchData))
            Remove(*current, current);
    }
}

void DelayedCallManager::CancelCallDelayed2(PPtr<Object> object, DelayedCall callA, DelayedCall callB)
{
    for (Container::iterator it = m_CallObjects.begin(); it != m_CallObjects.end();)
    {
        Container::iterator current = it++;
        if (current->object == object && (current->call == callA || current->call == callB))
            Remove(*current, current);
    }
}

bool DelayedCallManager::HasDelayedCall(PPtr<Object> object, DelayedCall call, ShouldCancelCall shouldCancel,
                                        void* matchData)
{
    for (const Callback& callback : m_CallObjects)
        if (Matches(callback, object, call, shouldCancel, matchData))
            return true;
    return false;
}

void DelayedCallManager::ClearAll()
{
    Container calls;
    calls.swap(m_CallObjects);
    m_NextIterator = m_CallObjects.end();
    for (const Callback& callback : calls)
        if (callback.cleanup != nullptr && callback.userData != nullptr)
            callback.cleanup(callback.userData);
}

void DelayedDestroyCallback(Object* object, void*)
{
    DestroyObject(object);
}

void DestroyObjectDelayed(Object* object, float delay)
{
    CallDelayed(DelayedDestroyCallback, PPtr<Object>(object), delay, nullptr, 0.0f, nullptr,
                kRunFixedFrameRate | kRunDynamicFrameRate);
}

void DelayedCallManager::RegisterClass()
{
    RegisterClassWithBase<DelayedCallManager>("DelayedCallManager", false);
}

Object* DelayedCallManager::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<DelayedCallManager>(mode);
}

DelayedCallManager* GetDelayedCallManagerPtr()
{
    return static_cast<DelayedCallManager*>(GetManagerPtrFromContext(ManagerContext::kDelayedCallManager));
}

DelayedCallManager& GetDelayedCallManager()
{
    return *GetDelayedCallManagerPtr();
}

void ForceInclude_DelayedCallManager()
{
}

namespace
{
// The player loop's delayed-call slot: the loaded manager, or nothing before the managers load.
struct DelayedCallManagerServices final : DelayedCallServices
{
    void Update(int modeMask) override
    {
        if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
            manager->Update(modeMask);
    }
};
DelayedCallManagerServices gDelayedCallManagerServices;

void InitializeCallDelayedModule()
{
    RegisterInitializeClassCallback(DelayedCallManager::GetClassIDStatic(), &DelayedCallManager::RegisterClass,
                                    nullptr, nullptr);
}

const ModuleInitializerRegistration gCallDelayedModule("CallDelayed", &InitializeCallDelayedModule);
} // namespace

DelayedCallServices& GetDelayedCallManagerServices()
{
    return gDelayedCallManagerServices;
}
