// Built against rules that leave the generator out of every copy put back:
// the sync test must find the first frame that comes out different.
#include <gtest/gtest.h>

#include "sim/SyncTest.h"

TEST(SyncTest, FindsStateLeftOutOfTheCopies) {
  for (const RuleSet ruleSet : kRuleSets) {
    SyncTestSettings settings;
    settings.rules.ruleSet = ruleSet;
    settings.frames = 600;
    int64_t frames = 0;
    EXPECT_GT(runSyncTest(settings, frames), 0) << "rule set " << ruleSetNumber(ruleSet);
  }
}
