// TavikTests.NativeWeb: the local test server that download tests fetch from, the folder it serves,
// the count of live downloads, and text assets made from bytes.
#include "Tests/Support/ManagedHost/WebHost.h"

#include "Runtime/Export/WWWCurl.h"
#include "Runtime/Misc/TextAsset.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/MonoWrapper.h"
#include "Tests/Runtime/Export/LocalHttpServer.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace
{
std::string gServedFolder;
std::unique_ptr<LocalHttpServer> gServer;

// Made on first use: a new temporary folder, served on 127.0.0.1 for the rest of the run.
void StartServer()
{
    if (gServer != nullptr)
        return;
    char pattern[] = "/tmp/tavik-managed-web-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return;
    gServedFolder = pattern;
    gServer = std::make_unique<LocalHttpServer>(gServedFolder);
    // The folder goes with the process; its files are the tests' own.
    std::atexit([] {
        gServer.reset();
        std::system(("rm -rf '" + gServedFolder + "'").c_str());
    });
}

// The URL of the path on the server; empty when the server does not run.
MonoString* NativeWeb_Url(MonoString* path)
{
    StartServer();
    if (gServer == nullptr || !gServer->IsRunning())
        return MonoStringNew("");
    return MonoStringNew(gServer->Url(MonoStringToCpp(path)));
}

MonoString* NativeWeb_ServedFolder()
{
    StartServer();
    return MonoStringNew(gServedFolder);
}

int32_t NativeWeb_LiveDownloads()
{
    return GetWWWInstanceCount();
}

MonoObject* NativeWeb_CreateTextAsset(MonoArray* bytes)
{
    TextAsset* asset = new TextAsset(kCreateObjectDefault);
    const int length = mono_array_length_safe(bytes);
    asset->SetScriptDontDirty(std::string(length > 0 ? mono_array_addr(bytes, char, 0) : "", length));
    return ObjectToMonoObjectImpl(asset);
}
} // namespace

void RegisterNativeWeb()
{
    mono_add_internal_call("TavikTests.NativeWeb::Url", reinterpret_cast<const void*>(&NativeWeb_Url));
    mono_add_internal_call("TavikTests.NativeWeb::ServedFolder", reinterpret_cast<const void*>(&NativeWeb_ServedFolder));
    mono_add_internal_call("TavikTests.NativeWeb::LiveDownloads",
                           reinterpret_cast<const void*>(&NativeWeb_LiveDownloads));
    mono_add_internal_call("TavikTests.NativeWeb::CreateTextAsset",
                           reinterpret_cast<const void*>(&NativeWeb_CreateTextAsset));
}
