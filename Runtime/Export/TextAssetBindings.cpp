// The internal calls of TavikEngine.TextAsset: the stored text as a string or as bytes.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"

// Ends at the first zero byte; a byte that is no UTF-8 becomes U+FFFD rather than blanking the text.
MonoString* TextAsset_Get_Custom_PropText(Reference<TextAsset> self)
{
    const std::string& script = self.GetReference()->GetScript();
    return MonoStringNewLengthReplacingInvalid(script.data(), static_cast<int>(script.size()));
}

MonoArray* TextAsset_Get_Custom_PropBytes(Reference<TextAsset> self)
{
    const std::string& script = self.GetReference()->GetScript();
    return CreateStructArray(script.data(), static_cast<int>(script.size()), mono_get_byte_class());
}
