#pragma once

// The argument of every engine constructor and class factory. Default creation gives the object a
// run-time instance ID and enters it in the instance-ID table; any other mode leaves it out.
enum ObjectCreationMode
{
    kCreateObjectDefault = 0,
    kCreateObjectFromNonMainThread = 1,
};

// Why AwakeFromLoad is called.
enum AwakeFromLoadMode
{
    kDefaultAwakeFromLoad = 0,
    kDidLoadFromDisk = 1,
    kDidLoadThreaded = 2,
};

class Object;
using ObjectFactory = Object* (*)(ObjectCreationMode mode);

// Managed wrapper objects of the script runtime (its own type name).
typedef struct _MonoObject MonoObject;

// Transfer kinds that visit an object through its VirtualRedirectTransfer operations.
class ProxyTransfer;
class SafeBinaryRead;
class RemapPPtrTransfer;
template <bool kSwapEndianess>
class StreamedBinaryRead;
template <bool kSwapEndianess>
class StreamedBinaryWrite;
