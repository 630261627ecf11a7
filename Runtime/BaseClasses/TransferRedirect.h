#pragma once

#include "Runtime/BaseClasses/ObjectDefines.h"

#include <type_traits>

// The one way a class's VirtualRedirectTransfer overrides reach its Transfer template: each
// override is `TransferRedirect(*this, transfer);`. The object enters the transfer as one root
// field named "Base" of the class's type:
// - ProxyTransfer: Transfer (object, "Base", 0);
// - SafeBinaryRead: TransferWithTypeString (object, "Base", the class's type name, 0);
// - RemapPPtrTransfer: meta flags 0 pushed around the class's Transfer;
// - the streamed kinds: the class's Transfer directly, without a node.
// No class overrides the StreamedBinaryWrite<true> slot.
template <class T, class TransferKind>
void TransferRedirect(T& object, TransferKind& transfer)
{
    if constexpr (std::is_same_v<TransferKind, ProxyTransfer>)
    {
        transfer.Transfer(object, "Base", 0);
    }
    else if constexpr (std::is_same_v<TransferKind, SafeBinaryRead>)
    {
        transfer.TransferWithTypeString(object, "Base", T::GetTypeString(), 0);
    }
    else if constexpr (std::is_same_v<TransferKind, RemapPPtrTransfer>)
    {
        transfer.PushMetaFlag(0);
        object.Transfer(transfer);
        transfer.PopMetaFlag();
    }
    else
    {
        static_assert(std::is_same_v<TransferKind, StreamedBinaryRead<false>> ||
                          std::is_same_v<TransferKind, StreamedBinaryRead<true>> ||
                          std::is_same_v<TransferKind, StreamedBinaryWrite<false>>,
                      "not a transfer kind that objects are redirected to");
        object.Transfer(transfer);
    }
}

// Base through which a class's VirtualRedirectTransfer overrides reach its Transfer template:
// declare `class C : public TransferRedirects<C, Base>`; C's source file includes
// TransferRedirectsImpl.h and instantiates `template class TransferRedirects<C, Base>;`.
template <class Derived, class Base>
class TransferRedirects : public Base
{
public:
    using Base::Base;

    void VirtualRedirectTransfer(ProxyTransfer& transfer) override;
    void VirtualRedirectTransfer(SafeBinaryRead& transfer) override;
    void VirtualRedirectTransfer(StreamedBinaryWrite<false>& transfer) override;
    void VirtualRedirectTransfer(StreamedBinaryRead<true>& transfer) override;
    void VirtualRedirectTransfer(StreamedBinaryRead<false>& transfer) override;
    void VirtualRedirectTransfer(RemapPPtrTransfer& transfer) override;
    using Base::VirtualRedirectTransfer;
};
