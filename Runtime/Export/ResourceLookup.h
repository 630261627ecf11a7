#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Mono/MonoIncludes.h"

#include <vector>

// What a script's lookup by path and managed type (Resources, asset bundles) accepts from a stored
// object: the object itself when its wrapper's class is the type, derives from it or implements it;
// for a game object also its component of the type.
struct TypedLookup
{
    MonoObject* type; // the System.Type the script asked for
    MonoClass* wanted; // its managed class
};

// The lookup of a script's type argument; a null type raises the null-reference exception.
TypedLookup TypedLookupOf(MonoObject* type);

// The object's wrapper when it is of the type, else a game object's component of the type; null
// when neither.
MonoObject* FirstMatchOfType(Object& object, const TypedLookup& lookup);

// Appends the object when it is of the type, and then, for a game object, its component of the type.
void CollectMatchesOfType(Object& object, const TypedLookup& lookup, std::vector<Object*>& matches);

// The managed array (element class TavikEngine.Object) of the collected matches.
MonoArray* MatchesToMonoArray(const std::vector<Object*>& matches);
