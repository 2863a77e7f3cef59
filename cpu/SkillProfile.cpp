/*
 * Maps an opponent number to a fixed row of play values, and builds SkillProfiles that copy that
 * row over the delays they were given. Both constructors go through opponentRow, which clamps the
 * number into the table. As a result, only the long-delay chance test survives from the
 * constructor arguments.
 */
#include "cpu/SkillProfile.h"

namespace {

// Later opponents pause less, blunder less and keep poor choices less often.
constexpr OpponentRow kOpponentRows[] = {
    // qMin qMax lMin lMax keepR keepL holdR holdL blunR blunL turnR turnL
    {1, 14, 1, 500, 1000, 800, 600, 100, 1000, 600, 100, 50},  // 1 (and 0)
    {1, 4, 1, 200, 1000, 600, 600, 100, 1000, 800, 100, 30},   // 2
    {1, 2, 1, 100, 1000, 400, 600, 200, 1000, 900, 100, 50},   // 3
    {1, 2, 1, 5, 1000, 400, 1000, 200, 0, 0, 100, 50},         // 4
    {1, 2, 1, 2, 1000, 400, 1000, 1, 0, 0, 100, 60},           // 5
    {1, 2, 1, 4, 1000, 400, 100, 30, 0, 0, 100, 60},           // 6
    {1, 3, 1, 4, 1000, 400, 100, 1, 0, 0, 100, 60},            // 7
    {1, 2, 1, 5, 1000, 300, 100, 10, 0, 0, 100, 70},           // 8
    {1, 2, 1, 4, 1000, 200, 100, 10, 0, 0, 100, 60},           // 9
    {1, 2, 1, 2, 1000, 1, 100, 20, 0, 0, 100, 50},             // 10 and above
};
// The table has one row for each opponent from 1 to 10, so this value bounds the index that
// opponentRow computes.
constexpr int32_t kLastOpponent = 10;

}  // namespace

// Examples: 0 becomes 1 and reads index 0; 4 reads index 3; -3 and 12 both become 10 and read the
// last row, index 9.
const OpponentRow& opponentRow(int32_t number) {
  if (number == 0) number = 1;
  if (number < 0 || number > kLastOpponent) number = kLastOpponent;
  return kOpponentRows[number - 1];
}

// Delegates with opponent 0, so a default profile takes row 1, with longDelayRange 1 and
// longDelayLimit 0.
SkillProfile::SkillProfile() : SkillProfile(0, 0, 0, 0, 1, 0, 0) {}

SkillProfile::SkillProfile(int32_t opponent, int32_t quickMin, int32_t quickMax, int32_t longMin, int32_t longMax,
                           int32_t longRange, int32_t longLimit)
    : quickDelayMin(quickMin),
      quickDelayMax(quickMax),
      longDelayMin(longMin),
      longDelayMax(longMax),
      longDelayRange(longRange),
      longDelayLimit(longLimit) {
  // The four delay bounds set in the initialiser list are overwritten from here on, along with
  // every chance pair except the long-delay one.
  const OpponentRow& row = opponentRow(opponent);
  quickDelayMin = row.quickDelayMin;
  quickDelayMax = row.quickDelayMax;
  longDelayMin = row.longDelayMin;
  longDelayMax = row.longDelayMax;
  keepRange = row.keepRange;
  keepLimit = row.keepLimit;
  holdDropRange = row.holdDropRange;
  holdDropLimit = row.holdDropLimit;
  blunderRange = row.blunderRange;
  blunderLimit = row.blunderLimit;
  turnFirstRange = row.turnFirstRange;
  turnFirstLimit = row.turnFirstLimit;
}
