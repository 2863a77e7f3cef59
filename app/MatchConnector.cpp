/*
 * Builds what the online dialog shows or hands to a session: the dialog's session settings, a
 * readable summary of the host's set-up, and a session's end reason.
 */
#include "app/MatchConnector.h"

#include "match/MatchValues.h"
#include "match/RulesVersion.h"

SessionSettings dialogSessionSettings(bool host, int inputDelay) {
  SessionSettings s;
  // Side 0 is the host and side 1 the joiner.
  s.side = host ? 0 : 1;
  s.inputDelay = inputDelay;
  // Each side carries its rules version, so sessionEndText can show both versions on a mismatch.
  s.buildId = rulesVersion();
  s.acceptByHand = true;
  return s;
}

std::string describeSetUp(const MatchSetUp& s) {
  static const char* const kGameTypes[3] = {"Classic", "Pairs", "Flood"};
  static const char* const kDifficulties[3] = {"Easy", "Medium", "Hard"};
  // The % 3 keeps non-negative codes within the three names.
  std::string text = std::string("Game type: ") + kGameTypes[s.gameType % 3];
  // The group size is left out when the game type's rule set is pairs.
  if (ruleSetForGameType(s.gameType) != RuleSet::pairs) text += ", groups of " + std::to_string(s.groupSize);
  text += std::string("\nDifficulty: ") + kDifficulties[s.difficulty % 3];
  // Scenery 6 reads "random"; any other value is shown counting from 1, so scenery 2 reads "3".
  text += "\nScenery: " + (s.scenery == 6 ? std::string("random") : std::to_string(s.scenery + 1));
  return text;
}

std::string sessionEndText(const RollbackSession& session) {
  std::string text = sessionEndMessage(session.ended());
  if (session.ended() == SessionEnd::versionMismatch)
    text += std::string("\n(rules: yours ") + rulesVersion() + ", theirs " + session.peerBuildId() + ")";
  return text;
}
