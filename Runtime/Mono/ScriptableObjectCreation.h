#pragma once

#include <string>

class MonoBehaviour;

// A script object of the scriptable-object script of that class name, belonging to no game object,
// with a new managed instance; null (with an error) when there is no such script, it is not a
// scriptable-object script or it is not compiled.
MonoBehaviour* CreateScriptableObject(const std::string& className);
