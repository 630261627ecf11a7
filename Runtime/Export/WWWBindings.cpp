// The internal calls of TavikEngine.WWW: a script's download, its state and its data as text, bytes,
// a texture or an asset bundle. The managed object holds one reference on the native download in its
// first field, given back by DestroyWWW (Dispose or the finaliser).
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Export/AssetBundleUtility.h"
#include "Runtime/Export/WWW.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Mono/ManagedObjectLayout.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/MonoWrapper.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <string>

namespace
{
const char* const kWWWBindingsFile = "Runtime/Export/Generated/Utils";

WWW* GetWWW(MonoObject* self)
{
    if (self == nullptr)
        RaiseNullException(self);
    return GetHandleRecord<WWW>(self);
}

WWW& GetWWWChecked(MonoObject* self)
{
    WWW* download = GetWWW(self);
    if (download == nullptr)
        RaiseNullException("WWW class has already been disposed.");
    return *download;
}

// Cancels the transfer and gives back the managed object's reference. Also runs on the finaliser
// thread: the download's reference count and cancellation are safe from any thread.
void CancelAndRelease(WWW& download)
{
    download.Cancel();
    download.Release();
}

MonoString* DataAsString(WWW& download)
{
    const uint8_t* data = download.GetData();
    return MonoStringNewLengthReplacingInvalid(reinterpret_cast<const char*>(data), download.GetSize());
}

MonoArray* DataAsBytes(const uint8_t* data, int size)
{
    return CreateStructArray(data, size, mono_get_byte_class());
}
} // namespace

void WWW_CUSTOM_InitWWW(MonoObject* self, MonoString* url, MonoArray* postData, MonoArray* headers)
{
    if (self == nullptr)
        RaiseNullException(self);
    const std::string urlText = MonoStringToCpp(url);
    WWWHeaders headerMap;
    const int headerCount = mono_array_length_safe(headers);
    for (int i = 0; i + 1 < headerCount; i += 2)
    {
        const std::string name = MonoStringToCpp(mono_array_get(headers, MonoString*, i));
        headerMap[name] = MonoStringToCpp(mono_array_get(headers, MonoString*, i + 1));
    }
    const char* data = nullptr;
    int length = -1;
    if (postData != nullptr)
    {
        length = static_cast<int>(mono_array_length(postData));
        data = length > 0 ? mono_array_addr(postData, char, 0) : "";
    }

    WWW* download = WWW::Create(urlText.c_str(), data, length, headerMap);
    download->Retain();
    // A second request on the same object would otherwise leave the first running with no owner.
    if (WWW* previous = GetWWW(self))
        CancelAndRelease(*previous);
    SetHandleRecord<WWW>(self, download);
}

void WWW_CUSTOM_DestroyWWW(MonoObject* self)
{
    WWW* download = GetWWW(self);
    if (download == nullptr)
        return;
    SetHandleRecord<WWW>(self, nullptr);
    CancelAndRelease(*download);
}

MonoString* WWW_Get_Custom_PropData(MonoObject* self)
{
    WWW& download = GetWWWChecked(self);
    if (!download.HasDownloadedOrMayBlock())
        return MonoStringNew("");
    return DataAsString(download);
}

MonoArray* WWW_Get_Custom_PropBytes(MonoObject* self)
{
    WWW& download = GetWWWChecked(self);
    if (!download.HasDownloadedOrMayBlock())
        return DataAsBytes(nullptr, 0);
    const uint8_t* data = download.GetData();
    return DataAsBytes(data, download.GetSize());
}

int32_t WWW_Get_Custom_PropSize(MonoObject* self)
{
    WWW& download = GetWWWChecked(self);
    return download.HasDownloadedOrMayBlock() ? download.GetSize() : 0;
}

MonoString* WWW_Get_Custom_PropError(MonoObject* self)
{
    WWW* download = GetWWW(self);
    if (download == nullptr)
        return MonoStringNew("WWW request was cancelled");
    const char* error = download->GetError();
    return error != nullptr ? MonoStringNew(error) : nullptr;
}

// Every read makes a new texture, once the download is known to be alive; data that cannot be read
// gives the decoder nothing.
MonoObject* WWW_Get_Custom_PropTexture(MonoObject* self)
{
    WWW& download = GetWWWChecked(self);
    Texture2D* texture = new Texture2D(kCreateObjectDefault);
    MonoObject* wrapper = ObjectToMonoObjectImpl(texture);
    if (download.HasDownloadedOrMayBlock())
    {
        const uint8_t* data = download.GetData();
        LoadMemoryBufferIntoTexture(*texture, data, static_cast<unsigned long>(download.GetSize()));
    }
    else
        LoadMemoryBufferIntoTexture(*texture, nullptr, 0);
    return wrapper;
}

void WWW_CUSTOM_LoadImageIntoTexture(MonoObject* self, Reference<Texture2D> texture)
{
    WWW& download = GetWWWChecked(self);
    if (!download.HasDownloadedOrMayBlock())
        return;
    Texture2D& target = *texture.GetReference();
    const uint8_t* data = download.GetData();
    LoadMemoryBufferIntoTexture(target, data, static_cast<unsigned long>(download.GetSize()));
}

MonoBoolean WWW_Get_Custom_PropIsDone(MonoObject* self)
{
    return GetWWWChecked(self).IsDone();
}

MonoString* WWW_CUSTOM_GetURL(MonoString* url)
{
    const std::string urlText = MonoStringToCpp(url);
    WWW* download = WWW::Create(urlText.c_str(), nullptr, -1, WWWHeaders());
    download->Retain();
    MonoString* result = download->HasDownloadedOrMayBlock() ? DataAsString(*download) : MonoStringNew("");
    download->Release();
    return result;
}

float WWW_Get_Custom_PropProgress(MonoObject* self)
{
    return GetWWWChecked(self).GetProgress();
}

float WWW_Get_Custom_PropUploadProgress(MonoObject* self)
{
    return GetWWWChecked(self).GetUploadProgress();
}

void WWW_CUSTOM_LoadTavikWeb(MonoObject* self)
{
    WWW& download = GetWWWChecked(self);
    if (!download.HasDownloadedOrMayBlock())
        return;
    DebugStringToFile(std::string("Requested loading tavik web file ") + download.GetUrl() +
                          ". This will only be loaded in the web player.",
                      0, kWWWBindingsFile, __LINE__, kLogModeLog);
}

MonoString* WWW_Get_Custom_PropUrl(MonoObject* self)
{
    return MonoStringNew(GetWWWChecked(self).GetUrl());
}

MonoObject* WWW_Get_Custom_PropAssetBundle(MonoObject* self)
{
    WWW& download = GetWWWChecked(self);
    if (!download.HasDownloadedOrMayBlock())
        return nullptr;
    download.BlockUntilDone();
    return ObjectToMonoObjectImpl(ExtractAssetBundle(download.GetTavikWebStream()));
}

// A clip bound to the download: it plays from it and is never ready to play.
MonoObject* WWW_Get_Custom_PropAudioClip(MonoObject* self)
{
    WWW& download = GetWWWChecked(self);
    return ObjectToMonoObjectImpl(new AudioClip(kCreateObjectDefault, &download));
}

// No movie playback on this device: a download is never a movie, even a disposed one.
MonoObject* WWW_Get_Custom_PropMovie(MonoObject*)
{
    return nullptr;
}

// The downloaded bytes as an Ogg Vorbis clip named after the URL's last path component; null when
// they are no Ogg Vorbis stream.
MonoObject* WWW_Get_Custom_PropOggVorbis(MonoObject* self)
{
    WWW& download = GetWWWChecked(self);
    if (!download.HasDownloadedOrMayBlock())
        return nullptr;
    AudioClip* clip = new AudioClip(kCreateObjectDefault);
    clip->SetName(GetLastPathNameComponent(download.GetUrl()));
    if (!clip->SetOggVorbis(download.GetData(), download.GetSize()))
    {
        DestroyObject(clip);
        return nullptr;
    }
    return ObjectToMonoObjectImpl(clip);
}
