#pragma once

#include <source_location>
#include <string>

class Object;

// A value a script or a data file gives that the object cannot take (not a finite number) is refused
// with one error line naming the property, the object and the value, before anything is stored:
// "<property> of '<name>' cannot be <value>; it stays <kept>". The caller keeps what it had.
void ReportRefusedValue(const std::string& property, const std::string& objectName, const std::string& value,
                        const std::string& kept, const Object* context = nullptr,
                        std::source_location where = std::source_location::current());

// A number as the refusal lines write it ("%g": 0.5, 2e+06, inf; any NaN as "nan").
std::string RefusedValueText(double value);
