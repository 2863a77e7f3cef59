/*
 * Makes what a room can send from a gathered description: a copy without unreachable candidates,
 * ordered by falling priority and cut to kMaxCandidates.
 */
#include "rendezvous/SendableCandidates.h"

#include <algorithm>

PeerDescription sendableCandidates(const PeerDescription& gathered) {
  PeerDescription d = gathered;
  d.candidates.erase(std::remove_if(d.candidates.begin(), d.candidates.end(),
                                    [](const Candidate& c) { return !reachableCandidate(c); }),
                     d.candidates.end());
  // A stable sort keeps the gathered order among candidates of equal priority.
  std::stable_sort(d.candidates.begin(), d.candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.priority > b.priority; });
  if (d.candidates.size() > kMaxCandidates) d.candidates.resize(kMaxCandidates);
  return d;
}
