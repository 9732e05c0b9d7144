#pragma once

#include <juce_core/juce_core.h>
#include <functional>

// The 51 automatable parameters. The index is the parameter's position in the processor's
// parameter list and names it everywhere in the program; 51 means "no parameter".
constexpr int numParameters = 51;
constexpr int noParameter = 51;

// Null-terminated tables, indexed by parameter index.
extern const char* const parameterIds[numParameters + 1];
extern const char* const parameterNames[numParameters + 1];
extern const float parameterDefaults[numParameters];

// Normalised value (0..1) to the parameter's real unit. Indices without a curve of their own
// (including any index outside the table) return x unchanged.
double mapParameterValue (double x, int index);

// The text a host shows for a normalised value.
juce::String parameterValueToText (float x, int index);

// String-from-value function for the parameter at index, cut to the host's maximum length.
std::function<juce::String (float, int)> parameterTextFunction (int index);
