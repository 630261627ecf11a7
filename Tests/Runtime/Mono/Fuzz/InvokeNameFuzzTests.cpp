#include "Runtime/Misc/CallDelayed.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Tests/Runtime/Mono/Fuzz/OddFloats.h"
#include "Tests/Runtime/Mono/ScriptFields/ScriptFieldsTestSupport.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's count of bytes in live heap blocks (GCC ships no header declaring it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{
using namespace script_fields_test;

const std::string kRefused = "refused:Invoke repeat rate has to be larger than 0.00001F)";

// Bytes the process holds in heap blocks. The invoke's name copy is a heap block of the script
// runtime's allocator; the sanitized run's leak report leaves out blocks allocated through the runtime,
// so a name that outlives its refusal is caught here by the count.
size_t HeapBytesInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

bool RateAccepted(float rate)
{
    return rate > 0.00001f || rate == 0.0f;
}

// The probe script's methods, called on its instance as a script would call them.
class Probe
{
public:
    explicit Probe(MonoBehaviour& behaviour) : m_Instance(behaviour.GetInstance())
    {
        MonoClass* klass = mono_object_get_class(m_Instance);
        m_Queue = mono_class_get_method_from_name(klass, "Queue", 2);
        m_Pending = mono_class_get_method_from_name(klass, "Pending", 1);
        m_CancelAll = mono_class_get_method_from_name(klass, "CancelAll", 0);
    }

    bool Ready() const { return m_Queue != nullptr && m_Pending != nullptr && m_CancelAll != nullptr; }

    std::string Queue(MonoString* name, float rate) const
    {
        void* arguments[] = {name, &rate};
        return MonoStringToCpp(reinterpret_cast<MonoString*>(Invoke(m_Queue, arguments)));
    }
    bool Pending(MonoString* name) const
    {
        void* arguments[] = {name};
        MonoObject* boxed = Invoke(m_Pending, arguments);
        return boxed != nullptr && *static_cast<MonoBoolean*>(mono_object_unbox(boxed)) != 0;
    }
    void CancelAll() const { Invoke(m_CancelAll, nullptr); }

private:
    MonoObject* Invoke(MonoMethod* method, void** arguments) const
    {
        MonoObject* exception = nullptr;
        MonoObject* result = mono_runtime_invoke(method, m_Instance, arguments, &exception);
        EXPECT_EQ(exception, nullptr) << mono_method_get_name(method) << " raised";
        return result;
    }

    MonoObject* m_Instance;
    MonoMethod* m_Queue = nullptr;
    MonoMethod* m_Pending = nullptr;
    MonoMethod* m_CancelAll = nullptr;
};

// Rates around the limit and the values that compare oddly, then random bit patterns.
float RandomRate(std::mt19937& random)
{
    const float kEdges[] = {0.0f,
                            -0.0f,
                            0.00001f,
                            std::nextafter(0.00001f, 1.0f),
                            std::nextafter(0.00001f, 0.0f),
                            0.0001f,
                            1.0f,
                            -1.0f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    return EdgeOrRandomBits(random, kEdges);
}

// Names of any length, ASCII or any UTF-16 code unit (lone surrogates and NUL included).
MonoString* RandomName(std::mt19937& random)
{
    std::vector<mono_unichar2> units(random() % 3 == 0 ? random() % 40000 : random() % 24);
    const bool ascii = random() % 2 == 0;
    for (mono_unichar2& unit : units)
        unit = static_cast<mono_unichar2>(ascii ? 'A' + random() % 58 : random());
    return mono_string_new_utf16(mono_domain_get(), units.data(), static_cast<int32_t>(units.size()));
}

class InvokeNameFuzz : public testing::Test
{
protected:
    Scripts scripts{TAVIK_TEST_FIXTURE_ASSEMBLY};
    DelayedCallManager* calls = scripts.Own(new DelayedCallManager(kCreateObjectDefault));
    MonoBehaviour& behaviour = scripts.Component("InvokeProbe");
    Probe probe{behaviour};

    void SetUp() override
    {
        GetManagerContext().m_Managers[ManagerContext::kDelayedCallManager] = calls;
        ASSERT_NE(behaviour.GetInstance(), nullptr);
        ASSERT_TRUE(probe.Ready());
    }
    void TearDown() override { GetManagerContext().m_Managers[ManagerContext::kDelayedCallManager] = nullptr; }
};

TEST_F(InvokeNameFuzz, RefusedRatesFreeTheirNameCopy)
{
    const std::string longName(1 << 16, 'n');
    MonoString* name = MonoStringNew(longName);
    // The first calls compile the methods and fill the runtime's caches.
    ASSERT_EQ(probe.Queue(name, -1.0f), kRefused);
    ASSERT_EQ(probe.Queue(name, 0.5f), "queued");
    probe.CancelAll();

    const size_t before = HeapBytesInUse();
    const int kRefusals = 200;
    for (int refusal = 0; refusal < kRefusals; ++refusal)
        ASSERT_EQ(probe.Queue(name, refusal % 2 == 0 ? 0.00001f : -1.0f), kRefused) << refusal;
    const size_t after = HeapBytesInUse();
    // Each kept copy would hold the 64 KiB name: 12.5 MiB in all.
    EXPECT_LT(after > before ? after - before : 0, longName.size() * kRefusals / 8);
    EXPECT_FALSE(probe.Pending(name));
}

TEST_F(InvokeNameFuzz, RandomNamesAndRatesAreQueuedOrRefusedWithoutKeepingAName)
{
    std::mt19937 random(20261214);
    probe.Queue(RandomName(random), -1.0f);
    probe.CancelAll();
    const size_t before = HeapBytesInUse();
    size_t nameBytes = 0;
    for (int iteration = 0; iteration < 600; ++iteration)
    {
        MonoString* name = RandomName(random);
        const float rate = RandomRate(random);
        nameBytes += static_cast<size_t>(mono_string_length(name));
        const std::string result = probe.Queue(name, rate);
        if (RateAccepted(rate))
            ASSERT_EQ(result, "queued") << "rate " << rate;
        else
            ASSERT_EQ(result, kRefused) << "rate " << rate;
        if (random() % 4 == 0)
            probe.CancelAll();
    }
    probe.CancelAll();
    const size_t after = HeapBytesInUse();
    EXPECT_LT(after > before ? after - before : 0, nameBytes / 8);
}
} // namespace
