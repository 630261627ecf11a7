/*
 * Checks that CloneObject copes with a copy that destroys itself while being awoken: the call
 * returns null, and only the source remains among live objects of the type. SelfDestroyingAsset
 * serialises its flag, so the clone inherits it and destroys itself in AwakeFromLoad.
 */
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Misc/CloneObject.h"
#include "Tests/Support/EngineSetup.h"

#include <gtest/gtest.h>

namespace
{
// An asset that destroys itself when it wakes, as a script's Awake may.
class SelfDestroyingAsset : public TransferRedirects<SelfDestroyingAsset, NamedObject>
{
public:
    using Super = NamedObject;
    explicit SelfDestroyingAsset(ObjectCreationMode mode) : TransferRedirects(mode) {}
    int GetClassID() const override { return GetClassIDStatic(); }
    void AwakeFromLoad(AwakeFromLoadMode) override
    {
        if (destroyWhenAwake)
            DestroyObject(this);
    }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        // The flag has to be transferred for the clone to receive it; without this line the copy
        // would stay alive.
        transfer.Transfer(destroyWhenAwake, "m_DestroyWhenAwake");
        transfer.Align();
    }

    bool destroyWhenAwake = false;

    static int GetClassIDStatic() { return 1196; }
    static const char* GetTypeString() { return "SelfDestroyingAsset"; }
    static void RegisterClass() { RegisterClassWithBase<SelfDestroyingAsset>("SelfDestroyingAsset", false); }
    static Object* PRODUCE(ObjectCreationMode mode) { return ProduceObject<SelfDestroyingAsset>(mode); }
};

TEST(CloneObjectAwake, ACopyThatDestroysItselfWhenWokenIsNotTouchedAgain)
{
    EnsureClassesRegistered();
    // Registering the class and initializing all classes lets CloneObject produce a new instance
    // by this class ID.
    RegisterInitializeClassCallback(SelfDestroyingAsset::GetClassIDStatic(), &SelfDestroyingAsset::RegisterClass,
                                    nullptr, nullptr);
    Object::InitializeAllClasses();

    SelfDestroyingAsset* source = new SelfDestroyingAsset(kCreateObjectDefault);
    source->destroyWhenAwake = true;
    EXPECT_EQ(CloneObject(*source), nullptr);
    std::vector<Object*> left;
    Object::FindObjectsOfType(SelfDestroyingAsset::GetClassIDStatic(), &left);
    // Exactly one instance remains, the source, which the test then destroys by hand.
    EXPECT_EQ(left.size(), 1u);
    DestroyObject(source);
}
} // namespace
