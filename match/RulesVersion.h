// The fingerprint of the match rules: replays and online peers meet only
// their own rules.
#pragma once

#include <string>

std::string rulesVersion();
