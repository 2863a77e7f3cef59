// What `--version` prints, for both programs: the version, the build id,
// the rules version, the copyright and the licence.
#pragma once

#include <string>

std::string versionText(const char* program);
