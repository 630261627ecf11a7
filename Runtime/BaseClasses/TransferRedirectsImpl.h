/*
 * Defines the six VirtualRedirectTransfer overrides of TransferRedirects. Each one casts the
 * object to Derived and calls TransferRedirect, which chooses per transfer kind how the object
 * enters the transfer, so Derived's Transfer template is reached from a virtual call. It is
 * included only by a source file that explicitly instantiates TransferRedirects for one class.
 */
#pragma once

#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"

// The bodies of TransferRedirects, for the source file that instantiates it for one class.

template <class Derived, class Base>
void TransferRedirects<Derived, Base>::VirtualRedirectTransfer(ProxyTransfer& transfer)
{
    // The cast holds because Derived is declared as deriving from TransferRedirects<Derived,
    // Base>.
    TransferRedirect(static_cast<Derived&>(*this), transfer);
}

template <class Derived, class Base>
void TransferRedirects<Derived, Base>::VirtualRedirectTransfer(SafeBinaryRead& transfer)
{
    // The type string passed on is Derived::GetTypeString().
    TransferRedirect(static_cast<Derived&>(*this), transfer);
}

template <class Derived, class Base>
void TransferRedirects<Derived, Base>::VirtualRedirectTransfer(StreamedBinaryWrite<false>& transfer)
{
    TransferRedirect(static_cast<Derived&>(*this), transfer);
}

template <class Derived, class Base>
void TransferRedirects<Derived, Base>::VirtualRedirectTransfer(StreamedBinaryRead<true>& transfer)
{
    TransferRedirect(static_cast<Derived&>(*this), transfer);
}

template <class Derived, class Base>
void TransferRedirects<Derived, Base>::VirtualRedirectTransfer(StreamedBinaryRead<false>& transfer)
{
    TransferRedirect(static_cast<Derived&>(*this), transfer);
}

template <class Derived, class Base>
void TransferRedirects<Derived, Base>::VirtualRedirectTransfer(RemapPPtrTransfer& transfer)
{
    TransferRedirect(static_cast<Derived&>(*this), transfer);
}
