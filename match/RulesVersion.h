// The version of the rules: a fingerprint of what the rules do, taken from
// the traces of a fixed set of seeded matches of every rule set. It changes
// exactly when the rules do, so recordings and online players of two builds
// with the same rules go together; a test checks it against the rules.
#pragma once

#include <string>

std::string rulesVersion();
