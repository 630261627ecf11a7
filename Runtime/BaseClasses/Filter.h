#pragma once

#include "Runtime/BaseClasses/GameObject.h"

// An abstract component class with no behaviour in this player; it is registered so that class IDs
// and stored data line up. Nothing derives from it.
class Filter : public Tavik::Component
{
public:
    using Super = Tavik::Component;

    explicit Filter(ObjectCreationMode mode);
    ~Filter() override;

    int GetClassID() const override;

    static int GetClassIDStatic() { return 16; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);
};

void ForceInclude_Filter();
