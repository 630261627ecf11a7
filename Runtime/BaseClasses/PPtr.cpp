/*
 * Logs an error naming both classes when a stored reference resolves to an object of the wrong
 * class.
 */
#include "Runtime/BaseClasses/PPtr.h"

#include "Runtime/Utilities/LogAssert.h"

#include <cstdio>

void ReportReferenceOfWrongClass(int32_t instanceID, int actualClassID, int expectedClassID)
{
    char message[256];
    std::snprintf(message, sizeof(message), "Reference to instance ID %d is a %s, not a %s; treated as null",
                  instanceID, Object::ClassIDToString(actualClassID).c_str(),
                  Object::ClassIDToString(expectedClassID).c_str());
    ErrorString(message);
}
