/*
 * Gives the rules fingerprint as a fixed string, the same on every call.
 */
#include "match/RulesVersion.h"

std::string rulesVersion() { return "unknown"; }
