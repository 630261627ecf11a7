#pragma once

#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/Dynamics/Joint.h"

namespace Tavik
{
// Welds its body to the connected body (or the world) in the relative pose they have when the
// joint is made. Anchor and axis are not stored: they keep their construction values.
class FixedJoint : public TransferRedirects<FixedJoint, Joint>
{
public:
    using Super = Joint;

    explicit FixedJoint(ObjectCreationMode mode);
    ~FixedJoint() override;

    int GetClassID() const override;
    void SetAxis(const Vector3f& axis) override;
    void SetAnchor(const Vector3f& anchor) override;
    void Create() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Component::Transfer(transfer);
        transfer.Transfer(m_ConnectedBody, "m_ConnectedBody", kSerializedSettingFlag);
        JointTransferPost(transfer);
    }

    static int GetClassIDStatic() { return 138; }
    static const char* GetTypeString() { return "FixedJoint"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);
};
} // namespace Tavik

void ForceInclude_FixedJoint();
