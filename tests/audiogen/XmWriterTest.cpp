/*
 * Builds a small two-channel module in memory, writes it with xm::writeXm and checks the bytes
 * three ways: the header text, the song layout as libopenmpt reads it back, and audible playback
 * in both test players. A second test traces Sample::tune through several rate and base-note
 * pairs. A third spoils one field of the shared tinyModule at a time and expects the writer to
 * refuse and empty its output.
 */
#include "tools/audiogen/XmWriter.h"

#include <cmath>
#include <gtest/gtest.h>

#include "tests/audiogen/ModulePlayers.h"

namespace {

// Two patterns of a held sine note; the second jumps back to order 1, so the
// module plays order 0 once and then loops order 1 for ever.
xm::Module tinyModule() {
  xm::Module m;
  m.name = "tiny";
  m.channels = 2;
  m.speed = 6;
  m.tempo = 125;
  xm::Instrument sine;
  sine.name = "sine";
  xm::Sample s;
  // Sixteen whole cycles of 64 samples give 1024 samples, so a forward loop over all the data
  // wraps from one cycle's end into the next cycle's start with no jump in the wave.
  const int period = 64;
  for (int i = 0; i < period * 16; ++i)
    s.data.push_back(static_cast<std::int16_t>(20000 * std::sin(2 * M_PI * i / period)));
  s.loop = xm::LoopType::Forward;
  s.loopStart = 0;
  s.loopLength = static_cast<std::uint32_t>(s.data.size());
  // One 64-sample cycle at 261.6256 Hz needs a playback rate of 261.6256 * 64, about 16744 samples
  // per second, whenever note(4, 0) plays.
  s.tune(261.6256 * period, xm::note(4, 0));
  sine.samples.push_back(s);
  // The refusal test moves the second point's tick to 0, equal to the first, and expects the
  // writer to refuse, so envelope ticks must strictly rise.
  sine.volumeEnvelope.points = {{0, 64}, {10, 48}, {40, 0}};
  sine.volumeEnvelope.sustain = 1;
  sine.fadeout = 512;
  m.instruments.push_back(sine);

  xm::Pattern a(16, 2), b(32, 2);
  a.at(0, 0) = {xm::note(4, 0), 1, xm::volume(40), 0, 0};
  a.at(8, 1) = {xm::note(4, 7), 1, 0, 0, 0};
  a.at(12, 1).note = xm::kKeyOff;
  b.at(0, 0) = {xm::note(5, 4), 1, xm::volume(64), 0, 0};
  // Row 31 is the last row of pattern b, so the jump fires after the whole pattern has played and
  // sends playback back to order 1, which is b itself.
  b.at(31, 1) = {0, 0, 0, xm::kPositionJump, 1};
  m.patterns = {a, b};
  m.orders = {0, 1};
  return m;
}

TEST(XmWriter, WritesAModuleBothPlayersReadAlike) {
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(xm::writeXm(tinyModule(), bytes));
  // An XM file begins with this 17-character signature.
  ASSERT_EQ(std::string(bytes.begin(), bytes.begin() + 17), "Extended Module: ");

  audiotest::OpenMptPlayer mpt(bytes);
  ASSERT_TRUE(mpt.loaded());
  openmpt_module* mod = mpt.handle();
  EXPECT_EQ(openmpt_module_get_num_orders(mod), 2);
  EXPECT_EQ(openmpt_module_get_num_channels(mod), 2);
  EXPECT_EQ(openmpt_module_get_num_instruments(mod), 1);
  // The first module order plays pattern 1, which was built with 32 rows.
  EXPECT_EQ(openmpt_module_get_order_pattern(mod, 1), 1);
  EXPECT_EQ(openmpt_module_get_pattern_num_rows(mod, 1), 32);
  // The second player counts notes from one octave lower.
  EXPECT_EQ(openmpt_module_get_pattern_row_channel_command(mod, 0, 8, 1, OPENMPT_MODULE_COMMAND_NOTE),
            xm::note(4, 7) + 12);
  // Instruments are numbered from one, so the only instrument is 1.
  EXPECT_EQ(openmpt_module_get_pattern_row_channel_command(mod, 0, 8, 1, OPENMPT_MODULE_COMMAND_INSTRUMENT), 1);
  EXPECT_EQ(openmpt_module_get_pattern_row_channel_command(mod, 1, 0, 0, OPENMPT_MODULE_COMMAND_NOTE),
            xm::note(5, 4) + 12);

  audiotest::DumbPlayer dumb(bytes);
  ASSERT_TRUE(dumb.loaded());
  EXPECT_EQ(dumb.orderCount(), 2);

  // Both play sound and, after the jump, stay on order 1.
  for (audiotest::Player* p : {static_cast<audiotest::Player*>(&dumb), static_cast<audiotest::Player*>(&mpt)}) {
    ASSERT_TRUE(p->startAt(0));
    // Each render of kRate frames covers one second. At tempo 125 a tick lasts 2.5 / 125 = 0.02 s,
    // a row of speed 6 takes 0.12 s, and the 16 rows of order 0 take 1.92 s. The order check
    // therefore starts with the block for 3 to 4 s, when playback is already past the first
    // pattern.
    audiotest::Block first = p->render(audiotest::kRate);
    EXPECT_GT(first.peak, 0.05);
    for (int second = 0; second < 8; ++second) {
      audiotest::Block b = p->render(audiotest::kRate);
      EXPECT_EQ(b.frames, audiotest::kRate);
      if (second > 1) {
        EXPECT_EQ(b.order, 1);
      }
    }
  }
}

TEST(XmWriter, TunesSamplesToTheirBaseNote) {
  xm::Sample s;
  s.tune(8363.0, xm::note(4, 0));
  // A sample at 8363 per second played on note(4, 0) needs no correction.
  EXPECT_EQ(s.relativeNote, 0);
  EXPECT_EQ(s.finetune, 0);
  s.tune(8363.0 * 2, xm::note(3, 0));  // an octave more rate, an octave lower note
  // Doubling the rate adds 12 semitones, and naming a base note an octave lower adds 12 more,
  // giving 24.
  EXPECT_EQ(s.relativeNote, 24);
  EXPECT_EQ(s.finetune, 0);
  // 12 * log2(44100 / 8363) is about 28.79, so the whole part is 28 and the rest is 0.79 * 128,
  // about 101, in steps of 1/128 semitone.
  s.tune(44100.0, xm::note(4, 0));  // 28.79 semitones
  EXPECT_EQ(s.relativeNote, 28);
  EXPECT_NEAR(s.finetune, 101, 1);
  s.tune(8363.0 / 1.5, xm::note(4, 0));  // -7.02 semitones: negative with a positive finetune
  // The semitone count is rounded down, not towards zero: -7.02 becomes -8, and the remaining 0.98
  // * 128, about 125, goes into the finetune.
  EXPECT_EQ(s.relativeNote, -8);
  EXPECT_NEAR(s.finetune, 125, 1);
}

TEST(XmWriter, RefusesModulesItCannotWrite) {
  struct Case {
    const char* what;
    void (*spoil)(xm::Module&);
  };
  const Case cases[] = {
      {"no orders", [](xm::Module& m) { m.orders.clear(); }},
      {"order names a missing pattern", [](xm::Module& m) { m.orders.push_back(7); }},
      {"pattern of other width", [](xm::Module& m) { m.patterns.push_back(xm::Pattern(4, 3)); }},
      {"too many rows", [](xm::Module& m) { m.patterns.push_back(xm::Pattern(257, 2)); }},
      {"loop past the end", [](xm::Module& m) { m.instruments[0].samples[0].loopLength += 1; }},
      {"envelope ticks not rising", [](xm::Module& m) { m.instruments[0].volumeEnvelope.points[1].tick = 0; }},
      {"volume above 64", [](xm::Module& m) { m.instruments[0].samples[0].volume = 65; }},
  };
  for (const Case& c : cases) {
    xm::Module m = tinyModule();
    c.spoil(m);
    // Filling the output first shows that a refusal clears it instead of leaving old bytes behind.
    std::vector<std::uint8_t> bytes{1, 2, 3};
    EXPECT_FALSE(xm::writeXm(m, bytes)) << c.what;
    EXPECT_TRUE(bytes.empty()) << c.what;
  }
}

}  // namespace
