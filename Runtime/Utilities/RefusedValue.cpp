/*
 * Builds refusal lines and reports them as errors tied to the context object.
 */
#include "Runtime/Utilities/RefusedValue.h"

#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <cmath>

void ReportRefusedValue(const std::string& property, const std::string& objectName, const std::string& value,
                        const std::string& kept, const Object* context, std::source_location where)
{
    // For example ("speed", "Car", "nan", "1") reports "speed of 'Car' cannot be nan; it stays 1".
    ErrorStringObject(property + " of '" + objectName + "' cannot be " + value + "; it stays " + kept, context, where);
}

std::string RefusedValueText(double value)
{
    // A NaN's sign means nothing: scripts' NaN comes negative.
    return std::isnan(value) ? std::string("nan") : Format("%g", value);
}
