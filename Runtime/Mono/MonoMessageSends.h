#pragma once

typedef struct _MonoObject MonoObject;
typedef struct _MonoString MonoString;
namespace Tavik
{
class GameObject;
}

// Messages by name to the script components of a game object, of it and its ancestors, or of it and
// all its descendants, with one managed argument (null for none). Only script components receive,
// disabled ones too; an inactive game object receives nothing, but the walks pass through it. Each
// returns whether any script component had the method. A null name reaches nobody.
bool SendMonoMessage(Tavik::GameObject& gameObject, const char* methodName, MonoObject* value);
bool SendMonoMessageUpwards(Tavik::GameObject& gameObject, const char* methodName, MonoObject* value);
bool BroadcastMonoMessage(Tavik::GameObject& gameObject, const char* methodName, MonoObject* value);

// The managed API's forms; the options word is accepted and not consulted.
bool SendMonoMessage(Tavik::GameObject& gameObject, MonoString* methodName, MonoObject* value, int options);
bool SendMonoMessageUpwards(Tavik::GameObject& gameObject, MonoString* methodName, MonoObject* value, int options);
bool BroadcastMonoMessage(Tavik::GameObject& gameObject, MonoString* methodName, MonoObject* value, int options);
