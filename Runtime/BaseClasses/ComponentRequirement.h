#pragma once

#include <string>
#include <vector>

// Which components a component class needs beside it on its game object, and which classes may
// occur more than once on one game object. The tables are built once from class names, after class
// registration; a name that no registered class bears stands for class ID -1.

// One entry of a component group; class ID 0 with an empty name separates runs of entries.
struct GOComponentDescription
{
    int classID = 0;
    std::string name;
};

struct ComponentGroup
{
    std::string name;
    std::vector<GOComponentDescription> entries;
};

// Builds the tables; does nothing once they are built.
void InitComponentRequirements();

// The classes a component of this class requires, ascending and without duplicates (empty for a
// class without rules).
const std::vector<int>& FindRequiredComponentsForComponent(int classID);

// True for the classes of which one game object may hold more than one.
bool DoesComponentAllowMultipleInclusion(int classID);

// The catalogue of component groups.
const std::vector<ComponentGroup>& GetComponentHierarchy();
