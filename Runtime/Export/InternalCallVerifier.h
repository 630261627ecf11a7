#pragma once

#include "Runtime/Export/InternalCallRegistryTable.h"

#include <string>
#include <vector>

typedef struct _MonoImage MonoImage;
typedef struct _MonoMethod MonoMethod;

// Compares a loaded assembly with its registry: every internal call of the assembly is registered
// (or declared as never registered) with the managed signature it has, every registered name is an internal call of the assembly,
// and every registered value type has the native record's size and field offsets. Returns one
// line per mismatch; empty when they agree.
std::vector<std::string> VerifyInternalCalls(MonoImage* image, const InternalCallRegistryTable& registry);

// "[static ]<result>(<parameter>,...)" of a managed method, in the runtime's type names.
std::string DescribeManagedSignature(MonoMethod* method);
