// The internal calls of TavikEngine.TextMesh: its text and its font.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/MonoWrapper.h"

MonoString* TextMesh_Get_Custom_PropText(Reference<TextMesh> self)
{
    return MonoStringNew(self.GetReference()->GetText());
}

// Null is the empty text.
void TextMesh_Set_Custom_PropText(Reference<TextMesh> self, MonoString* value)
{
    TextMesh* mesh = self.GetReference();
    mesh->SetText(MonoStringToCpp(value));
}

// The set font, else the built-in one.
MonoObject* TextMesh_GetFont(Reference<TextMesh> self)
{
    return ObjectToMonoObjectImpl(self.GetReference()->GetFont());
}

// Kept by instance ID without looking the font up; the mesh is rebuilt when its text changes next.
void TextMesh_SetFont(Reference<TextMesh> self, Reference<Font> value)
{
    TextMesh* mesh = self.GetReference();
    mesh->SetFont(PPtr<Font>::FromInstanceID(value.GetInstanceID()));
    mesh->SetDirty();
}
