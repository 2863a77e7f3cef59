/*
 * Each frame nextCommand hands over to Master or runs three steps: search scores every placement
 * of the falling pair on a copy of the grid, choose picks one, and issueCommand walks the pair
 * there through a MovePlan whenever the countdown runs out. The flags searchDone, choiceMade and
 * planBuilt decide which steps run again, and onNewPair, a phase switch and a given-up plan clear
 * them.
 */
#include "cpu/CpuPlayer.h"

#include "board/Board.h"
#include "cpu/Master.h"
#include "cpu/Opponents.h"
#include "cpu/SkillProfile.h"
#include "engine/KRandom.h"

CpuPlayer::CpuPlayer(Board& board)
    : owner(board), ruleSet(board.ruleSet), grid(board.grid), pair(board.pair) {
  plan.reset();
}

void CpuPlayer::startRound(const LevelTable& table) {
  searchDone = 0;
  waterTargetCopy = owner.waterTarget;
  onNewPair();
  skill.load(table, owner.rules());
  countdown = skill.thinkDelay();
  master = MasterState();
}

void CpuPlayer::onNewPair() {
  choiceMade = 0;
  planBuilt = 0;
  lastCommand = 0;
  chosen = kNoPlacement;
  searchDone = 0;
  waterTargetCopy = owner.waterTarget;
  master.stage = MasterState::kWaiting;
}

CpuCommand CpuPlayer::nextCommand(bool aligned, bool) {
  if (isMasterOpponent(skill.opponent)) return masterCommand(*this, rival);
  // Example: a think delay of 3 gives two Idle frames and a command on the third.
  countdown -= 1;
  skill.tick();
  CpuCommand command = Idle;
  if (searchDone == 0) search();
  choose();
  if (skill.checkPhase(chosenScore.peakRow, chosenScore.waterRows)) {
    // A new phase: look again at the same pair and act on the next frame.
    countdown = 1;
    searchDone = 0;
  }
  if (countdown <= 0) issueCommand(aligned, command);
  if (countdown <= 0) countdown = skill.thinkDelay();
  // A held drop is given again on every frame.
  if (command == HoldDrop) countdown = 0;
  return command;
}

void CpuPlayer::search() {
  for (int i = 0; i < kSimCells; ++i) {
    gridCopy[i].kind = grid[i].kind;
    gridCopy[i].colour = grid[i].colour;
  }
  searchDone = 1;
  // Placements skipped below stay invalid, so choose passes over them.
  for (PlacementScore& s : scores) s.valid = 0;

  SimCell halfA;
  halfA.kind = pair.halves[0].kind;
  halfA.colour = pair.halves[0].colour;
  SimCell halfB;
  halfB.kind = pair.halves[1].kind;
  halfB.colour = pair.halves[1].colour;
  // Turning a pair of one colour end over end changes nothing.
  const int first = halfA.colour == halfB.colour ? kFirstUprightPlacement : 0;
  SimBoard& sim = simFor(ruleSet);
  for (int p = first; p < kPlacements; ++p)
    scores[p] = sim.simulate(ruleSet, owner.rules().groupSize(), gridCopy, halfA, halfB, p, waterTargetCopy);

  choiceMade = 0;
  // Sometimes the plan under way is kept whatever the new search found.
  if (!CpuSkill::chance(skill.current.keepRange, skill.current.keepLimit)) planBuilt = 0;
}

void CpuPlayer::choose() {
  // The pick stands until a new search or a given-up plan clears choiceMade.
  if (choiceMade == 1) return;
  chosen = kNoPlacement;
  const int32_t dangerRow = simFor(ruleSet).dangerRow();
  for (int p = 0; p < kPlacements; ++p) {
    if (scores[p].valid == 0) continue;
    if (chosen == kNoPlacement) {
      chosen = static_cast<uint8_t>(p);
    } else if (better(ruleSet, scores[p], scores[chosen], dangerRow) &&
               !CpuSkill::chance(skill.current.keepRange, skill.current.keepLimit)) {
      chosen = static_cast<uint8_t>(p);
    }
  }
  if (chosen == kNoPlacement) chosen = static_cast<uint8_t>(randomMod(kPlacements));
  choiceMade = 1;
  chosenScore = scores[chosen];
  // A later choice without a new search takes the next candidate.
  scores[chosen].valid = 0;
}

void CpuPlayer::issueCommand(bool aligned, CpuCommand& command) {
  // The plan is built once per choice, from the pair's slide target and its orientation.
  if (planBuilt == 0) {
    if (chosen == kNoPlacement) {
      plan.reset();
    } else {
      plan.build(skill, pair.slideTargetX, pair.orientation, chosen);
    }
    planBuilt = 1;
  }
  // A blunder replaces this frame's command without stepping the plan.
  if (CpuSkill::chance(skill.current.blunderRange, skill.current.blunderLimit)) {
    constexpr CpuCommand kBlunders[4] = {Left, Right, Turn, Drop};
    command = kBlunders[randomMod(4)];
  } else {
    command = plan.step(skill, aligned);
    if (plan.finished) command = Drop;
  }
  lastCommand = command;
}

void CpuPlayer::onMoveDone() {
  plan.turnsIssued = 0;
  plan.forceTurn = 0;
  plan.stepsIssued = 0;
  plan.holdTurns = 0;
}

void CpuPlayer::onMoveBlocked() {
  if (isMasterOpponent(skill.opponent)) return;  // Master steers from where the pair is
  int code = 0;
  if (lastCommand == Left || lastCommand == Right) {
    code = plan.onStepBlocked();
  } else if (lastCommand == Turn) {
    code = plan.onTurnBlocked();
  } else {
    return;
  }
  // Giving up clears the choice, so the next frame chooses again among the scores left; the
  // abandoned one was invalidated when it was chosen.
  if (code == kGiveUpPlan) {
    choiceMade = 0;
    planBuilt = 0;
    chosen = kNoPlacement;
  }
  // Zero becomes -1 at the next frame's decrement, so the reaction goes out without a pause.
  countdown = 0;
}
