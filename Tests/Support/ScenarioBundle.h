#pragma once

#include "Tests/Support/RunProcess.h"

#include <string>
#include <vector>

// One packing and headless play of a bundle description whose scripts live in a test fixture assembly.
struct ScenarioRun
{
    ProcessResult pack;
    ProcessResult play; // not run (exit status -1) when packing failed
};

// Packs the description (under Tests/E2E/Data) into a temporary bundle, with the engine's assemblies and
// the fixture assembly under the name the description's scripts give it, plays it for that many frames of
// 0.03 s with the player and removes the bundle again.
ScenarioRun PackAndPlayScenario(const std::string& player, const std::string& description,
                                const std::string& fixtureAssembly, const std::string& assemblyName, int frames);

// The two steps of PackAndPlayScenario for a description anywhere, so that a test can change the
// packed data in between (each step is stopped after timeoutSeconds): packs into ROOT/Data beside the
// engine's and the fixture assembly...
ProcessResult PackScenario(const std::string& descriptionPath, const std::string& fixtureAssembly,
                           const std::string& assemblyName, const std::string& root, int timeoutSeconds = 60);
// ... and plays the bundle at ROOT headless for that many frames of 0.03 s.
ProcessResult PlayScenario(const std::string& player, const std::string& root, int frames, int timeoutSeconds = 60);

// The lines of the output that start with the prefix, without it, in order.
std::vector<std::string> LinesWithPrefix(const std::string& output, const std::string& prefix);
// How many times part occurs in the text (the lines of a refusal in a run's output, say).
int Occurrences(const std::string& text, const std::string& part);
