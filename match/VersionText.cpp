#include "match/VersionText.h"

#include "engine/BuildId.h"
#include "match/RulesVersion.h"

std::string versionText(const char* program) {
  return std::string(program) + " " + VESSA_VERSION + "\nbuild " + BuildId() + "\nrules " + rulesVersion() +
         "\nCopyright (C) 2026 The Vessa developers\n"
         "License MIT: you may use, copy, change and share it; see the LICENSE file.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}
