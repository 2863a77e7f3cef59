/*
 * load takes one LevelRecord and activates phase 0, tick advances the ramp and lets an expired
 * phase fall back to phase 0, and checkPhase switches phases by headroom. Each change ends in
 * recompute, which interpolates the active phase's start and end profiles by progress into
 * current, the profile that thinkDelay and the callers of chance read.
 */
#include "cpu/CpuSkill.h"

#include "engine/KRandom.h"

namespace {

// Draw mod range, both taken as unsigned.
uint32_t drawMod(int32_t range) {
  // range is never 0 here: thinkDelay and chance test it first.
  return static_cast<uint32_t>(KRandom::Next()) % static_cast<uint32_t>(range);
}

// An empty span still takes its draw but adds nothing.
int32_t drawSpan(int32_t span) {
  const uint32_t r = static_cast<uint32_t>(KRandom::Next());
  return span != 0 ? static_cast<int32_t>(r % static_cast<uint32_t>(span)) : 0;
}

int32_t ramp(float p, int32_t start, int32_t end) {
  // Example: p 0.5, start 6553 and end 32768 give 6553 + 13108 = 19661.
  return start + static_cast<int32_t>(p * static_cast<float>(end - start + 1));
}

}  // namespace

void CpuSkill::load(const LevelTable& table, const MatchRules& rules) {
  progress = 0;
  record = table.records[levelRecordIndex(rules.ruleSet, rules.difficulty, rules.groupSize())];
  activate(0);
  recompute();
}

void CpuSkill::tick() {
  progress += 1;
  if (progress >= record.rampFrames) progress = record.rampFrames;
  // An expired phase gives way to phase 0; a duration of -1 is never counted down, so that phase
  // lasts until checkPhase replaces it.
  if (durationLeft == 0) activate(0);
  durationLeft = durationLeft < 0 ? -1 : durationLeft - 1;
  recompute();
}

bool CpuSkill::checkPhase(int32_t x, int32_t y) {
  // Example: headroom 7 - 3 = 4 against phases 3 (0..1), 2 (2..5) and 1 (6..7) switches phase 2
  // on; while phase 2 is active the call returns false.
  int32_t headroom = x - y;
  if (headroom < 0) headroom = 0;
  for (int k = 3; k >= 1; --k) {
    const SkillPhase& phase = record.phases[k];
    if (headroom >= phase.triggerLow && headroom <= phase.triggerHigh && activePhase != k) {
      activate(k);
      return true;
    }
  }
  return false;
}

void CpuSkill::activate(int k) {
  const SkillPhase& phase = record.phases[k];
  activePhase = static_cast<uint8_t>(k);
  durationLeft = phase.durationFrames;
  phaseStart = phase.startProfile;
  phaseEnd = phase.endProfile;
  triggerLow = phase.triggerLow;
  triggerHigh = phase.triggerHigh;
  recompute();
}

void CpuSkill::recompute() {
  // A record never loaded has no ramp: it stays at its start values.
  const float p = record.rampFrames != 0
                      ? static_cast<float>(progress) / static_cast<float>(record.rampFrames)
                      : 0.0f;
  current = SkillProfile(opponent, ramp(p, phaseStart.quickDelayMin, phaseEnd.quickDelayMin),
                         ramp(p, phaseStart.quickDelayMax, phaseEnd.quickDelayMax),
                         ramp(p, phaseStart.longDelayMin, phaseEnd.longDelayMin),
                         ramp(p, phaseStart.longDelayMax, phaseEnd.longDelayMax),
                         ramp(p, phaseStart.longDelayRange, phaseEnd.longDelayRange),
                         ramp(p, phaseStart.longDelayLimit, phaseEnd.longDelayLimit));
}

int32_t CpuSkill::thinkDelay() {
  const SkillProfile& s = current;
  if (s.quickDelayMax == 0) return 0;
  // Example: range 65536 and limit 6553 pass for 6554 of 65536 draws, about one in ten.
  if (s.longDelayRange != 0 &&
      drawMod(s.longDelayRange) <= static_cast<uint32_t>(s.longDelayLimit)) {
    return s.longDelayMin + drawSpan(s.longDelayMax - s.longDelayMin);
  }
  return s.quickDelayMin + drawSpan(s.quickDelayMax - s.quickDelayMin);
}

bool CpuSkill::chance(int32_t range, int32_t limit) {
  if (range == 0) return false;
  if (range == 1) return true;
  return drawMod(range) <= static_cast<uint32_t>(limit);
}
