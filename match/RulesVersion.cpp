#include "match/RulesVersion.h"

// A change of the rules changes the fingerprint: the rules_version test then
// fails and names the new value to write here.
std::string rulesVersion() { return "r-f46f41a29f773b63"; }
