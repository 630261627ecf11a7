#pragma once

#include "External/brisol/Library/FastPropertyName.h"

typedef struct _MonoString MonoString;

// The source name that reports of the Graphics unit's calls carry.
inline constexpr const char* kGraphicsBindingsFile = "Runtime/Export/Generated/Graphics";

// The interned shader property name of a managed string; the same text always gives the same id.
// Short ASCII names are interned from a stack copy; a null string is the empty name.
Brisol::FastPropertyName MonoStringToProperty(MonoString* name);
