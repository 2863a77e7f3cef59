/*
 * Builds the game's music module from text: each tune is a list of sections whose chords (one
 * entry per bar) and melodies are written as strings. PatternWriter turns one section into one
 * pattern. It first parses the chords into a per-beat list, then fills the drum, bass, chord,
 * arpeggio, lead and counter channels from it. makeMusic places the tunes in the order list at
 * their fixed first orders, pads gaps with a self-looping silent pattern at order 0, and records
 * where each tune starts, loops and ends in a TuneInfo. Every tune pattern carries its own speed,
 * tempo and global-volume effects on row 0, which setGlobalVolume later rewrites to level a whole
 * tune.
 */
#include "tools/audiogen/Music.h"

#include <algorithm>
#include <map>
#include <sstream>

#include "tools/audiogen/Instruments.h"

namespace audiogen {
namespace {

constexpr int kStepsPerBar = 16;  // a row is a sixteenth note
constexpr int kSpeed = 6;         // ticks per row; the tempo in BPM is then the beat rate
constexpr int kChannels = 10;
constexpr int kGlobalVolume = 20;  // of 64, before each tune is levelled

// Channel roles.
constexpr int kKickCh = 0;
constexpr int kSnareCh = 1;
constexpr int kHatCh = 2;  // also carries the tempo and the loop jump
constexpr int kBassCh = 3;
constexpr int kChordCh = 4;  // three voices: 4, 5, 6
constexpr int kArpCh = 7;
constexpr int kLeadCh = 8;
constexpr int kCounterCh = 9;

// MIDI numbering (C4 = 60) to the module's (C-4 = 49).
std::uint8_t xmNote(int midi) { return static_cast<std::uint8_t>(midi - 11); }

// A parsed chord symbol; bass differs from root only for slash chords such as "C/E", and intervals
// may reach past the octave (add9 uses 14).
struct Chord {
  int root = 0;               // pitch class
  int bass = 0;               // pitch class of the bass note
  std::vector<int> intervals; // from the root
};

// Reads a letter and an optional '#' or 'b' at pos, advancing pos past what it consumed; the
// result is wrapped into 0..11, so Cb gives 11 and B# gives 0. Returns false without moving pos
// when no note letter is there.
bool parsePitchClass(const std::string& s, std::size_t& pos, int& pc) {
  static const std::map<char, int> letters = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
  if (pos >= s.size() || !letters.count(s[pos])) return false;
  pc = letters.at(s[pos++]);
  if (pos < s.size() && s[pos] == '#') {
    ++pc;
    ++pos;
  } else if (pos < s.size() && s[pos] == 'b') {
    --pc;
    ++pos;
  }
  pc = (pc + 12) % 12;
  return true;
}

// "F", "Am", "C7", "Dm7", "Fmaj7", "Gsus4", "C/E", "Bdim".
bool parseChord(const std::string& s, Chord& c) {
  std::size_t pos = 0;
  if (!parsePitchClass(s, pos, c.root)) return false;
  // Everything between the root and an optional '/' is the quality, so "Dm7" yields "m7" and "C/E"
  // yields the empty quality of a major triad.
  const std::size_t slash = s.find('/', pos);
  const std::string quality = s.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
  static const std::map<std::string, std::vector<int>> qualities = {
      {"", {0, 4, 7}},         {"m", {0, 3, 7}},      {"7", {0, 4, 7, 10}}, {"m7", {0, 3, 7, 10}},
      {"maj7", {0, 4, 7, 11}}, {"sus4", {0, 5, 7}},   {"sus2", {0, 2, 7}},  {"dim", {0, 3, 6}},
      {"add9", {0, 4, 7, 14}}, {"6", {0, 4, 7, 9}},   {"m6", {0, 3, 7, 9}},
  };
  // An unknown quality rejects the whole chord.
  if (!qualities.count(quality)) return false;
  c.intervals = qualities.at(quality);
  // Without a slash the bass note is the root; a slash bass must be a bare pitch class that ends
  // the string, so "C/E4" fails.
  c.bass = c.root;
  if (slash != std::string::npos) {
    pos = slash + 1;
    if (!parsePitchClass(s, pos, c.bass) || pos != s.size()) return false;
  }
  return true;
}

// "C5", "F#4", "Bb3" to MIDI.
bool parseNote(const std::string& s, int& midi) {
  std::size_t pos = 0;
  int pc;
  // The octave must be one digit 0..8 directly after the pitch class and must end the string, so
  // "C10" and "C#" are rejected.
  if (!parsePitchClass(s, pos, pc) || pos + 1 != s.size() || s[pos] < '0' || s[pos] > '8') return false;
  const int octave = s[pos] - '0';
  // Cb and B# cross the octave line.
  const char letter = s[0];
  // Example: "F#4" gives 5*12+6 = 66; "Cb4" gives 71, lowered to 59 (B3); "B#3" gives 48, raised
  // to 60 (C4).
  int base = (octave + 1) * 12 + pc;
  if (letter == 'C' && pc == 11) base -= 12;
  if (letter == 'B' && pc == 0) base += 12;
  midi = base;
  return true;
}

// A melody: notes with lengths in sixteenths, "r" for a rest: "A4/2 C5/2 F5/4 r/8".
struct MelodyNote {
  int midi = -1;  // -1 is a rest
  int length = 0;
};

// Splits on whitespace into pitch/length tokens. Notes parsed before a bad token stay in out when
// false is returned. atoi reads only leading digits, so a missing or zero length fails the length
// check.
bool parseMelody(const std::string& text, std::vector<MelodyNote>& out, std::string& error) {
  std::istringstream in(text);
  std::string token;
  while (in >> token) {
    const std::size_t slash = token.find('/');
    if (slash == std::string::npos) {
      error = "no length in '" + token + "'";
      return false;
    }
    MelodyNote n;
    n.length = std::atoi(token.c_str() + slash + 1);
    const std::string pitch = token.substr(0, slash);
    if (n.length <= 0 || (pitch != "r" && !parseNote(pitch, n.midi))) {
      error = "bad note '" + token + "'";
      return false;
    }
    out.push_back(n);
  }
  return true;
}

// Per-section choices of drum, bass and chord patterns; None leaves those channels empty.
enum class Drums { None, Light, Groove, Drive, Break };
enum class Bass { None, Half, Bounce, Drive };
enum class Comp { None, Pad, Stabs, Pulse };

// One pattern's worth of music: it gets 16 rows per chord entry, and the lead and counter melodies
// must fill exactly that many sixteenths.
struct Section {
  std::vector<std::string> chords;  // one entry per bar; "Bb C" splits the bar
  std::string lead;
  std::string counter;              // empty: guide tones when `guide` is set
  Drums drums = Drums::Groove;
  Bass bass = Bass::Bounce;
  Comp comp = Comp::Stabs;
  bool arp = false;
  bool guide = false;
  bool fill = true;
  bool bells = false;               // bell doubling the lead an octave up
  int level = 100;                  // percent of every note's volume; above 100 lifts
};

// What gives a tune its own colour: its lead and its kit.
struct Voices {
  int lead = kLead;
  int backbeat = kSnare;  // beats 2 and 4
  int hat = kClosedHat;
  int counter = kFlute;  // the second melody and the guide tones
};

struct Tune {
  std::string name;
  int bpm = 125;
  // Order-list position of the tune's first section; makeMusic requires these to rise from tune to
  // tune.
  int firstOrder = 0;
  Voices voices;
  std::vector<Section> sections;  // played in this order
  int loopTo = 0;                 // index into sections
};

// Fills one pattern from one section, holding the pattern, section and voices by reference, so
// they must outlive the writer. A later write to a cell replaces an earlier one, so the call order
// in write decides which part wins a shared cell.
class PatternWriter {
public:
  PatternWriter(xm::Pattern& pattern, const Section& section, const Voices& voices)
      : p(pattern), s(section), v(voices) {}

  // chordsPerBeat must run first, since every other part reads the per-beat chords it builds. The
  // bells reuse the arpeggio channel an octave above the lead, so in rows where both start a note
  // the bell replaces the arpeggio. A counter melody takes the place of guide tones.
  bool write(std::string& error) {
    if (!chordsPerBeat(error)) return false;
    drums();
    bassLine();
    comping();
    if (s.arp) arpeggio();
    if (!s.lead.empty() && !melody(kLeadCh, v.lead, s.lead, 60, error)) return false;
    if (s.bells && !melody(kArpCh, kBell, s.lead, 20, error, 12)) return false;
    if (!s.counter.empty()) {
      if (!melody(kCounterCh, v.counter, s.counter, 34, error)) return false;
    } else if (s.guide) {
      guideTones();
    }
    return true;
  }

private:
  // Where each melodic channel sits (0 left, 255 right); the drums carry
  // their place in their samples. The arpeggio bounces from side to side.
  static int panning(int ch, int row) {
    switch (ch) {
      case kChordCh: return 64;
      case kChordCh + 1: return 128;
      case kChordCh + 2: return 192;
      case kArpCh: return (row / 2) % 2 ? 208 : 48;
      case kLeadCh: return 112;
      case kCounterCh: return 176;
      default: return -1;
    }
  }

  // Scales the volume by the section level and clamps it to 0..64: 64 at level 80 becomes 51. A
  // panning effect is added only when the cell has no effect yet, so one written earlier in that
  // cell is kept.
  void put(int row, int ch, int midi, int instrument, int vol) {
    xm::Cell& c = p.at(row, ch);
    c.note = xmNote(midi);
    c.instrument = static_cast<std::uint8_t>(instrument);
    c.volume = xm::volume(std::clamp(vol * s.level / 100, 0, 64));
    const int pan = panning(ch, row);
    if (pan >= 0 && c.effect == 0 && c.param == 0) {
      c.effect = xm::kSetPanning;
      c.param = static_cast<std::uint8_t>(pan);
    }
  }
  // Writes a key-off only into an empty cell inside the pattern; a note already there, or a row
  // past the end, leaves it untouched. A note put later at that row overwrites the key-off.
  void keyOff(int row, int ch) {
    if (row < p.rows() && p.at(row, ch).note == xm::kNoNote) p.at(row, ch).note = xm::kKeyOff;
  }
  // The kick, like the bass, stays under the melody.
  void drum(int row, int ch, int instrument, int vol) {
    // Every drum is written at MIDI 60; the kick's volume is halved, so 56 becomes 28.
    put(row, ch, 60, instrument, instrument == kKick ? vol / 2 : vol);
  }

  // Builds beats with four entries per bar, one per quarter note (four rows). With two chords,
  // beat*size/4 maps beats 0 and 1 to the first and beats 2 and 3 to the second; three chords fail
  // the 4 % size test.
  bool chordsPerBeat(std::string& error) {
    const int bars = p.rows() / kStepsPerBar;
    if (static_cast<int>(s.chords.size()) != bars) {
      error = "chord count does not match the bars";
      return false;
    }
    for (const std::string& bar : s.chords) {
      std::istringstream in(bar);
      std::vector<Chord> inBar;
      std::string name;
      while (in >> name) {
        Chord c;
        if (!parseChord(name, c)) {
          error = "bad chord '" + name + "'";
          return false;
        }
        inBar.push_back(c);
      }
      if (inBar.empty() || 4 % inBar.size() != 0) {
        error = "a bar needs 1, 2 or 4 chords: '" + bar + "'";
        return false;
      }
      for (int beat = 0; beat < 4; ++beat) beats.push_back(inBar[beat * inBar.size() / 4]);
    }
    return true;
  }
  // row / 4 is the beat index into beats.
  const Chord& chordAt(int row) const { return beats[static_cast<std::size_t>(row / 4)]; }
  // True on row 0 and on any beat's first row whose chord differs from the previous beat's; a bar
  // "Bb C" changes at its ninth row.
  bool chordChangesAt(int row) const { return row % 4 == 0 && (row == 0 || !sameChord(chordAt(row), chordAt(row - 4))); }
  static bool sameChord(const Chord& a, const Chord& b) {
    return a.root == b.root && a.bass == b.bass && a.intervals == b.intervals;
  }

  void drums() {
    const int bars = p.rows() / kStepsPerBar;
    for (int bar = 0; bar < bars; ++bar) {
      const int r = bar * kStepsPerBar;
      // The fill rewrites the last bar's final beat, only when fill is set.
      const bool lastBar = bar == bars - 1 && s.fill;
      switch (s.drums) {
        case Drums::None:
          break;
        case Drums::Light:
          drum(r, kKickCh, kKick, 48);
          drum(r + 10, kKickCh, kKick, 36);
          drum(r + 4, kSnareCh, v.backbeat, 30);
          drum(r + 12, kSnareCh, v.backbeat, 34);
          for (int i = 0; i < 16; i += 4) drum(r + i + 2, kHatCh, v.hat, 38);
          break;
        case Drums::Groove:
          drum(r, kKickCh, kKick, 56);
          drum(r + 7, kKickCh, kKick, 40);
          drum(r + 8, kKickCh, kKick, 52);
          drum(r + 4, kSnareCh, v.backbeat, 44);
          drum(r + 12, kSnareCh, v.backbeat, 46);
          // Hats on every eighth, louder on the offbeat eighths (rows 2, 6, 10, 14).
          for (int i = 0; i < 16; i += 2) drum(r + i, kHatCh, v.hat, i % 4 == 2 ? 48 : 34);
          break;
        case Drums::Drive:
          for (int i = 0; i < 16; i += 4) drum(r + i, kKickCh, kKick, 56);
          drum(r + 4, kSnareCh, v.backbeat, 46);
          drum(r + 12, kSnareCh, v.backbeat, 48);
          for (int i = 0; i < 16; ++i) {
            if (i % 4 == 2)
              drum(r + i, kHatCh, kOpenHat, 34);
            else
              drum(r + i, kHatCh, v.hat, i % 2 ? 28 : 40);
          }
          break;
        case Drums::Break:
          // a broken beat: kicks off the grid, ghost notes between the backbeats
          drum(r, kKickCh, kKick, 58);
          drum(r + 6, kKickCh, kKick, 44);
          drum(r + 10, kKickCh, kKick, 52);
          drum(r + 4, kSnareCh, v.backbeat, 48);
          drum(r + 12, kSnareCh, v.backbeat, 50);
          // Ghost notes use the plain snare, whatever the tune's backbeat voice.
          drum(r + 7, kSnareCh, kSnare, 18);
          drum(r + 15, kSnareCh, kSnare, 22);
          for (int i = 0; i < 16; ++i) drum(r + i, kHatCh, i % 8 == 6 ? kOpenHat : v.hat, i % 2 ? 26 : 40);
          break;
      }
      if (lastBar && s.drums != Drums::None) {
        // A snare roll over rows 12..15 rising 26, 32, 38, 44 replaces the backbeat at row 12;
        // every kit but Light then puts a backbeat hit back on row 14.
        for (int i = 12; i < 16; ++i) drum(r + i, kSnareCh, kSnare, 26 + 6 * (i - 12));
        if (s.drums != Drums::Light) drum(r + 14, kSnareCh, v.backbeat, 44);
      }
    }
  }

  // Maps a pitch class into the twelve notes from MIDI 31 up: G (7) gives 31, C (0) gives 36, F#
  // (6) gives 42.
  static int bassMidi(int pc) { return 31 + (pc - 7 + 12) % 12; }  // G1..F#2

  // The bass sits under the melody, not over it: small speakers lose it anyway.
  void bassNote(int row, int midi, int length, int vol) {
    // A third of the requested volume, so 56 becomes 18 before the section level.
    put(row, kBassCh, midi, kBass, vol / 3);
    keyOff(row + length, kBassCh);
  }

  void bassLine() {
    for (int row = 0; row < p.rows(); row += 4) {
      const Chord& c = chordAt(row);
      const int root = bassMidi(c.bass);
      // The fifth is taken above the chord root while root follows the slash bass, so D/F# plays
      // F# and A.
      const int fifth = bassMidi((c.root + 7) % 12);
      const int beat = (row / 4) % 4;
      switch (s.bass) {
        case Bass::None:
          break;
        case Bass::Half:
          // Half notes on beats 1 and 3, plus a note on any other beat where the chord changes.
          if (beat % 2 == 0 || chordChangesAt(row)) bassNote(row, root, 7, 52);
          break;
        case Bass::Bounce:
          // dotted pattern: beat 1 and the "and" of 2, beat 3 and the "and" of 4
          if (beat % 2 == 0) {
            bassNote(row, root, 3, 56);
            bassNote(row + 3, root, 2, 44);
          } else {
            // On the fourth beat it leaps an octave above the root; on the second it plays the
            // fifth.
            bassNote(row + 2, beat == 3 ? root + 12 : fifth, 2, 48);
          }
          break;
        case Bass::Drive:
          bassNote(row, root, 1, 56);
          bassNote(row + 2, beat % 2 ? fifth : root + 12, 1, 44);
          break;
      }
    }
  }

  // Close voicing around A3..G#4; sevenths drop the root.
  static std::vector<int> voicing(const Chord& c) {
    std::vector<int> tones;
    if (c.intervals.size() >= 4)
      tones = {c.intervals[1], c.intervals[2], c.intervals[3]};
    else
      tones = c.intervals;
    std::vector<int> out;
    // 57 % 12 is 9, so each tone lands in 57..68. Example: C gives 60, 64, 67; Dm7 drops D and
    // gives 57, 60, 65 after sorting. Each quality has three or four intervals, so the result
    // always holds three notes.
    for (int iv : tones) out.push_back(57 + (c.root + iv - 57 % 12 + 24) % 12);
    std::sort(out.begin(), out.end());
    return out;
  }

  void chordHit(int row, int length, int instrument, int vol) {
    const std::vector<int> v = voicing(chordAt(row));
    // The three voices go to channels 4, 5 and 6.
    for (int i = 0; i < 3; ++i) {
      put(row, kChordCh + i, v[static_cast<std::size_t>(i)], instrument, vol);
      keyOff(row + length, kChordCh + i);
    }
  }

  void comping() {
    for (int row = 0; row < p.rows(); row += 4) {
      const int beat = (row / 4) % 4;
      switch (s.comp) {
        case Comp::None:
          break;
        case Comp::Pad:
          if (chordChangesAt(row)) {
            int length = 4;
            while (row + length < p.rows() && !chordChangesAt(row + length)) length += 4;
            chordHit(row, length, kPad, 18);
          }
          break;
        case Comp::Stabs:
          // off-beat stabs with a push into beat 3
          chordHit(row + 2, 1, kKeys, beat == 1 ? 30 : 24);
          if (beat == 1) chordHit(row + 3, 2, kKeys, 22);
          break;
        case Comp::Pulse:
          chordHit(row, 2, kKeys, beat == 0 ? 28 : 20);
          chordHit(row + 2, 1, kKeys, 16);
          break;
      }
    }
  }

  void arpeggio() {
    static const int order[8] = {0, 1, 2, 3, 2, 1, 2, 3};
    for (int row = 0; row < p.rows(); row += 2) {
      const Chord& c = chordAt(row);
      std::vector<int> tones;
      // Chord tones are placed in the octave from MIDI 84 and sorted, then the lowest is repeated
      // an octave up. Example: F gives 84, 89, 93, 96.
      for (int iv : c.intervals) tones.push_back(84 + (c.root + iv) % 12);
      std::sort(tones.begin(), tones.end());
      tones.push_back(tones.front() + 12);
      const int step = order[(row / 2) % 8];
      // The step is clamped to the last tone; four-note chords give five tones, and step 3 never
      // reaches the fifth.
      const int midi = tones[static_cast<std::size_t>(std::min<int>(step, static_cast<int>(tones.size()) - 1))];
      put(row, kArpCh, midi, kPluck, row % 4 == 0 ? 30 : 22);
    }
  }

  // The chord's third or seventh nearest to the previous guide tone, held
  // for each chord: a slow line that moves by steps.
  void guideTones() {
    // Starts near E4. Only chord changes get a note, held with no key-off until the next one.
    int previous = 64;
    for (int row = 0; row < p.rows(); row += 4) {
      if (!chordChangesAt(row)) continue;
      const Chord& c = chordAt(row);
      int best = previous;
      int bestDistance = 99;
      for (std::size_t i = 1; i < c.intervals.size(); ++i) {
        if (c.intervals[i] == 7) continue;  // fifths make dull guide tones
        // Searches 57..69 for each qualifying chord tone, and a tie keeps the first found. Example
        // from 64: C picks E at 64 (distance 0), then Am, whose fifth is skipped, picks C at 60
        // (distance 4).
        for (int midi = 57; midi <= 69; ++midi) {
          if ((midi - c.root - c.intervals[i] + 120) % 12 != 0) continue;
          const int d = std::abs(midi - previous);
          if (d < bestDistance) {
            bestDistance = d;
            best = midi;
          }
        }
      }
      put(row, kCounterCh, best, v.counter, 20);
      previous = best;
    }
  }

  // Each note starts where the previous one ended. Consecutive notes retrigger without a key-off,
  // and a key-off follows a note only before a rest or at the end. A note that would spill past
  // the pattern stops the walk, so too-long and too-short melodies both fail the final row check.
  bool melody(int ch, int instrument, const std::string& text, int vol, std::string& error, int transpose = 0) {
    std::vector<MelodyNote> notes;
    if (!parseMelody(text, notes, error)) return false;
    int row = 0;
    for (std::size_t i = 0; i < notes.size(); ++i) {
      const MelodyNote& n = notes[i];
      if (row + n.length > p.rows()) break;
      if (n.midi >= 0) {
        // Accent the downbeats a little, and lift long notes.
        const int accent = row % kStepsPerBar == 0 ? 4 : (row % 4 == 0 ? 2 : 0);
        put(row, ch, n.midi + transpose, instrument, vol + accent);
        const bool restFollows = i + 1 == notes.size() || notes[i + 1].midi < 0;
        if (restFollows) keyOff(row + n.length, ch);
      }
      row += n.length;
    }
    if (row != p.rows()) {
      std::ostringstream msg;
      msg << "melody fills " << row << " of " << p.rows() << " rows: " << text.substr(0, 40);
      error = msg.str();
      return false;
    }
    return true;
  }

  xm::Pattern& p;
  const Section& s;
  const Voices& v;
  std::vector<Chord> beats;
};

// ---- The tunes -----------------------------------------------------------

// Match tune 1: F major, bright and bouncy.
Tune matchTuneOne() {
  Tune t;
  t.name = "match 1 (F major)";
  t.bpm = 128;
  t.firstOrder = kMatchTuneOrders[0];
  Section intro;
  intro.chords = {"F", "Dm", "Bb", "C"};
  intro.drums = Drums::Light;
  intro.arp = true;
  intro.comp = Comp::None;
  intro.level = 70;

  Section a1;
  a1.chords = {"F", "Am", "Bb", "C"};
  a1.lead = "A4/2 C5/2 F5/4 E5/2 F5/2 G5/4 "
            "E5/4 C5/4 A4/4 r/4 "
            "D5/2 F5/2 Bb5/4 A5/2 G5/2 F5/4 "
            "G5/6 r/2 E5/2 F5/2 G5/4";
  a1.guide = true;
  a1.level = 80;
  // A copy takes every field set so far; later changes to the original don't reach it.
  Section a2 = a1;
  a2.chords = {"F", "Am", "Bb C", "F"};
  a2.lead = "A5/4 F5/2 C5/2 A4/4 C5/4 "
            "E5/2 D5/2 C5/4 E5/4 A5/4 "
            "G5/4 F5/4 E5/4 D5/2 E5/2 "
            "F5/8 r/8";

  Section b1;
  b1.chords = {"Dm", "Bb", "F", "C"};
  b1.lead = "D5/6 F5/2 A5/4 G5/4 "
            "F5/6 D5/2 Bb4/4 C5/4 "
            "A4/4 C5/4 F5/4 A5/4 "
            "G5/8 E5/4 C5/4";
  b1.drums = Drums::Drive;
  b1.bass = Bass::Drive;
  b1.arp = true;
  b1.counter = "F4/8 A4/8 F4/8 G4/8 A4/8 D5/8 C5/8 E5/8";
  b1.level = 85;
  Section b2 = b1;
  b2.chords = {"Dm", "Bb", "Gm", "C7"};
  b2.lead = "D5/6 F5/2 A5/4 D6/4 "
            "C6/4 Bb5/4 A5/4 F5/4 "
            "G5/4 Bb5/4 D6/4 C6/2 Bb5/2 "
            "A5/4 G5/4 E5/4 C5/4";
  b2.counter = "F4/8 A4/8 F4/8 G4/8 Bb4/8 D5/8 E5/8 Bb4/8";
  b2.bells = true;

  Section c1;
  c1.chords = {"Bb", "C", "Am", "Dm"};
  c1.lead = "F5/12 D5/4 E5/12 G5/4 A5/8 G5/4 E5/4 F5/12 r/4";
  c1.drums = Drums::Light;
  c1.bass = Bass::Half;
  c1.comp = Comp::Pad;
  c1.arp = true;
  c1.fill = false;
  // c2 copies c1 before the breakdown settings below, so it starts from Light drums, Half bass,
  // Pad, arpeggio and no fill.
  Section c2 = c1;
  c2.chords = {"Bb", "C", "Bb", "C"};
  c2.lead = "D5/4 F5/4 Bb5/4 D6/4 C6/8 G5/8 D6/4 C6/4 Bb5/4 A5/4 G5/8 r/4 C5/2 E5/2";
  c2.drums = Drums::Groove;
  c2.fill = true;
  c2.guide = true;

  Section a3 = a2;
  a3.bells = true;
  a3.arp = true;

  // The breakdown drops the drums and thins out; the lift brings
  // everything back louder than before.
  c1.drums = Drums::None;
  c1.level = 40;
  c2.drums = Drums::Drive;
  c2.bells = true;
  c2.level = 115;
  // Repeats come back changed.
  Section a1again = a1;
  a1again.comp = Comp::Pulse;
  a1again.arp = true;
  a1again.guide = false;
  a1again.counter = "C5/8 A4/8 E5/8 C5/8 D5/8 F5/8 E5/8 G5/8";
  a1again.bells = true;
  Section b1again = b1;
  b1again.drums = Drums::Groove;
  b1again.comp = Comp::Stabs;
  b1again.counter.clear();
  b1again.guide = true;
  // b2 appears twice in the order, both times at level 90.
  b2.level = 90;

  // The intro plays once; loopTo 1 sends the end of the tune back to a1.
  t.sections = {intro, a1, a2, b1, b2, a1again, a3, c1, c2, b1again, b2};
  t.loopTo = 1;
  return t;
}

// Match tune 2: G major, quicker, with a lilting melody.
Tune matchTuneTwo() {
  Tune t;
  t.name = "match 2 (G major)";
  t.bpm = 150;
  // Lead, backbeat, hat and counter, in the field order of Voices.
  t.voices = {kSawLead, kClap, kClosedHat, kPluck};
  t.firstOrder = kMatchTuneOrders[1];
  Section intro;
  intro.chords = {"Em", "C", "G", "D"};
  intro.drums = Drums::Break;
  intro.bass = Bass::Drive;
  intro.comp = Comp::Pulse;
  intro.arp = true;
  intro.level = 70;

  Section a1;
  a1.chords = {"G", "D/F#", "Em", "C"};
  a1.lead = "D5/3 D5/3 B4/2 D5/4 G5/4 "
            "F#5/3 E5/3 D5/2 A4/8 "
            "E5/3 E5/3 G5/2 B5/4 A5/2 G5/2 "
            "E5/12 r/4";
  a1.bass = Bass::Bounce;
  a1.comp = Comp::Stabs;
  a1.drums = Drums::Break;
  a1.guide = true;
  a1.level = 80;
  Section a2 = a1;
  a2.chords = {"G", "D", "C", "D"};
  a2.lead = "D5/3 D5/3 B4/2 D5/4 G5/4 "
            "A5/3 G5/3 F#5/2 D5/8 "
            "E5/3 G5/3 C6/2 B5/4 A5/2 G5/2 "
            "A5/12 r/4";

  Section b1;
  b1.chords = {"C", "D", "Bm", "Em"};
  b1.lead = "G5/4 E5/4 C5/4 E5/2 G5/2 "
            "F#5/4 D5/4 A4/4 D5/2 F#5/2 "
            "B5/6 A5/2 F#5/4 D5/4 "
            "E5/8 G5/4 B5/4";
  b1.drums = Drums::Drive;
  b1.bass = Bass::Drive;
  b1.comp = Comp::Pad;
  b1.arp = true;
  // Seven notes filling 64 rows; the last is held for a whole bar.
  b1.counter = "E4/8 G4/8 F#4/8 A4/8 F#4/8 B4/8 G4/16";
  b1.level = 85;
  Section b2 = b1;
  b2.chords = {"C", "D", "G", "G"};
  b2.lead = "C6/4 B5/4 A5/4 G5/4 "
            "A5/4 B5/2 A5/2 F#5/4 D5/4 "
            "G5/12 D5/2 B4/2 "
            "D5/4 B4/4 G4/8";
  b2.counter = "E4/8 G4/8 F#4/8 A4/8 G4/8 B4/8 D5/16";
  b2.bells = true;

  Section c1;
  c1.chords = {"Am", "D", "G", "Em"};
  c1.lead = "C5/2 E5/2 A5/4 G5/4 E5/4 "
            "F#5/6 A5/2 D6/8 "
            "B5/4 A5/4 G5/4 D5/4 "
            "E5/6 G5/2 B5/8";
  c1.drums = Drums::Light;
  c1.bass = Bass::Half;
  c1.comp = Comp::Pad;
  c1.guide = true;
  Section c2 = c1;
  c2.chords = {"Am", "D", "C", "D7"};
  c2.lead = "A5/4 C6/4 B5/2 A5/2 G5/4 "
            "F#5/8 A5/8 "
            "G5/4 E5/4 C5/4 E5/4 "
            "D5/8 r/4 D5/2 E5/2";
  c2.drums = Drums::Groove;
  c2.arp = true;

  Section a3 = a2;
  a3.bells = true;
  a3.arp = true;
  a3.drums = Drums::Drive;
  a3.level = 85;
  b2.level = 90;

  c1.drums = Drums::None;
  c1.arp = true;
  c1.level = 40;
  c2.drums = Drums::Drive;
  c2.bells = true;
  c2.level = 115;
  Section b2again = b2;
  b2again.drums = Drums::Break;
  b2again.comp = Comp::Stabs;
  b2again.bells = false;
  b2again.level = 90;

  // Its own form: verse and chorus alternate before the breakdown.
  t.sections = {intro, a1, b1, a2, b2, c1, c2, a3, b2again};
  t.loopTo = 1;
  return t;
}

// The menu: C major, relaxed, four long sections.
Tune menuTune() {
  Tune t;
  t.name = "menu (C major)";
  t.bpm = 112;
  t.voices = {kFlute, kSnare, kShaker, kPluck};
  t.firstOrder = kMenuTuneOrder;
  Section s1;
  s1.chords = {"C", "Am", "F", "G", "C", "Am", "Dm7", "G7"};
  // The lead rests through the first four bars (64 rows) and enters in the second half.
  s1.lead = "r/64 E5/4 G5/4 C6/8 B5/4 A5/4 E5/8 F5/4 A5/4 C6/4 A5/4 B5/12 r/4";
  s1.drums = Drums::Light;
  s1.bass = Bass::Half;
  s1.comp = Comp::Pad;
  s1.arp = true;
  s1.fill = true;
  s1.level = 80;
  Section s2;
  s2.chords = {"C", "Em", "F", "C", "Am", "Dm", "G", "G7"};
  s2.lead = "G5/6 E5/2 C5/4 E5/4 "
            "B4/6 E5/2 G5/8 "
            "A5/6 G5/2 F5/4 A5/4 "
            "G5/12 r/4 "
            "E5/4 A5/4 C6/4 B5/4 "
            "A5/6 F5/2 D5/8 "
            "G5/4 A5/4 B5/4 D6/4 "
            "B4/8 D5/4 F5/4";
  s2.drums = Drums::Groove;
  s2.bass = Bass::Bounce;
  s2.comp = Comp::Stabs;
  s2.guide = true;
  s2.bells = true;
  s2.level = 80;
  Section s3;
  s3.chords = {"F", "G", "Em", "Am", "Dm", "G", "C", "C7"};
  s3.lead = "A5/8 C6/8 "
            "B5/6 A5/2 G5/8 "
            "G5/4 E5/4 B4/4 E5/4 "
            "C5/12 r/4 "
            "D5/4 F5/4 A5/4 C6/4 "
            "B5/6 A5/2 G5/8 "
            "E5/4 G5/4 C6/8 "
            "Bb5/8 G5/4 E5/4";
  s3.drums = Drums::None;  // the quiet middle
  s3.bass = Bass::Half;
  s3.level = 45;
  s3.fill = false;
  s3.comp = Comp::Pad;
  s3.arp = true;
  s3.bells = true;
  s3.counter = "F4/16 D4/16 E4/16 E4/16 F4/16 D4/16 E4/16 G4/16";
  Section s4;
  s4.chords = {"F", "Fm", "C", "A7", "Dm", "G", "C", "G7"};
  s4.lead = "A5/6 G5/2 F5/4 C5/4 "
            "Ab5/6 G5/2 F5/4 C5/4 "
            "E5/4 G5/4 C6/8 "
            "C#6/6 B5/2 A5/4 G5/4 "
            "F5/6 E5/2 D5/4 A5/4 "
            "G5/6 F5/2 D5/4 B4/4 "
            "C5/12 r/4 "
            "D5/4 F5/4 G5/4 B5/4";
  s4.drums = Drums::Drive;
  s4.bass = Bass::Bounce;
  s4.comp = Comp::Stabs;
  s4.guide = true;
  s4.arp = true;
  s4.level = 115;
  // The menu loops back to its first section.
  t.sections = {s1, s2, s3, s4};
  t.loopTo = 0;
  return t;
}

// Under the rematch question: A minor, calm and a little curious.
Tune rematchTune() {
  Tune t;
  t.name = "rematch (A minor)";
  t.bpm = 100;
  t.voices = {kBell, kClap, kShaker, kFlute};
  t.firstOrder = kRematchTuneOrder;
  Section s1;
  s1.chords = {"Am", "F", "C", "G"};
  s1.lead = "E5/6 C5/2 A4/8 F5/6 E5/2 C5/8 G5/6 E5/2 C5/4 E5/4 D5/12 r/4";
  s1.drums = Drums::Light;
  s1.bass = Bass::Half;
  s1.comp = Comp::Pad;
  s1.arp = true;
  s1.fill = false;
  Section s2 = s1;
  s2.chords = {"Am", "F", "Dm", "E7"};
  s2.lead = "E5/6 A5/2 C6/8 A5/6 G5/2 F5/8 F5/4 E5/4 D5/4 F5/4 E5/8 G#5/4 B5/4";
  s2.fill = true;
  s2.guide = true;
  // s2 was copied earlier and keeps level 100; s3 copies this 80 and then sets 95.
  s1.level = 80;
  Section s3 = s1;
  s3.drums = Drums::Groove;
  s3.bass = Bass::Bounce;
  s3.comp = Comp::Stabs;
  s3.lead = "A5/6 E5/2 C5/8 F5/6 A5/2 C6/8 B5/6 G5/2 E5/4 G5/4 B5/12 r/4";
  s3.level = 95;
  t.sections = {s1, s2, s3};
  t.loopTo = 0;
  return t;
}

// Rows of the silent pattern at order 0.
constexpr int kSilentRows = 16;

}  // namespace

bool makeMusic(xm::Module& m, std::vector<TuneInfo>& tunes, std::string& error) {
  // Starts from an empty module; 125 is only the starting tempo, since every tune pattern sets its
  // own.
  m = xm::Module();
  m.name = "Vessa";
  m.channels = kChannels;
  m.speed = kSpeed;
  m.tempo = 125;
  m.instruments = makeInstruments();

  // Order 0: a short silence that loops on itself.
  xm::Pattern silent(kSilentRows, kChannels);
  // A position jump to order 0 on the last row makes the silent pattern repeat.
  silent.at(kSilentRows - 1, kHatCh) = {0, 0, 0, xm::kPositionJump, 0};
  m.patterns.push_back(silent);
  m.orders.push_back(0);

  tunes.clear();
  for (const Tune& tune : {matchTuneOne(), matchTuneTwo(), menuTune(), rematchTune()}) {
    // Tunes must sit at rising first orders; any gap before a tune is filled with order 0, the
    // silent pattern.
    if (static_cast<int>(m.orders.size()) > tune.firstOrder) {
      error = tune.name + ": overlaps the tune before";
      return false;
    }
    while (static_cast<int>(m.orders.size()) < tune.firstOrder) m.orders.push_back(0);
    TuneInfo info;
    info.name = tune.name;
    info.firstOrder = tune.firstOrder;
    info.loopOrder = tune.firstOrder + tune.loopTo;
    int rows = 0;
    for (std::size_t i = 0; i < tune.sections.size(); ++i) {
      const Section& section = tune.sections[i];
      // Sixteen rows per chord entry, so the writer's chord count check always matches the bars
      // here.
      xm::Pattern pattern(static_cast<int>(section.chords.size()) * kStepsPerBar, kChannels);
      PatternWriter writer(pattern, section, tune.voices);
      if (!writer.write(error)) {
        error = tune.name + ", section " + std::to_string(i) + ": " + error;
        return false;
      }
      // Every pattern sets speed and tempo, so the tune plays right from
      // whichever order it is started at.
      pattern.at(0, kSnareCh).effect = xm::kSetSpeed;
      pattern.at(0, kSnareCh).param = kSpeed;
      pattern.at(0, kHatCh).effect = xm::kSetSpeed;
      pattern.at(0, kHatCh).param = static_cast<std::uint8_t>(tune.bpm);
      pattern.at(0, kKickCh).effect = xm::kSetGlobalVolume;
      pattern.at(0, kKickCh).param = kGlobalVolume;
      // Only the last section jumps, back to the tune's loop order.
      if (i + 1 == tune.sections.size()) {
        xm::Cell& jump = pattern.at(pattern.rows() - 1, kHatCh);
        jump.effect = xm::kPositionJump;
        jump.param = static_cast<std::uint8_t>(info.loopOrder);
      }
      rows += pattern.rows();
      // The order entry is the index the pattern is about to get.
      m.orders.push_back(static_cast<std::uint8_t>(m.patterns.size()));
      m.patterns.push_back(pattern);
    }
    info.lastOrder = static_cast<int>(m.orders.size()) - 1;
    info.globalVolume = kGlobalVolume;
    // A tick lasts 2.5 / bpm seconds, so 64 rows at speed 6 and 128 BPM give 7.5 seconds.
    info.seconds = rows * kSpeed * 2.5 / tune.bpm;
    tunes.push_back(info);
  }
  return true;
}

// Clamps to 1..64 and rewrites only the parameter of the row-0 global-volume effect on each
// pattern in the tune's order range. The padding orders before the tune are outside that range and
// untouched.
void setGlobalVolume(xm::Module& m, TuneInfo& tune, int volume) {
  tune.globalVolume = std::clamp(volume, 1, 64);
  for (int order = tune.firstOrder; order <= tune.lastOrder; ++order)
    m.patterns[m.orders[static_cast<std::size_t>(order)]].at(0, kKickCh).param =
        static_cast<std::uint8_t>(tune.globalVolume);
}

}  // namespace audiogen
