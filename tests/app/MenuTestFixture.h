// The menu screens under test: a real window when the display allows it,
// scripted mouse, recorded error boxes and fresh menu state for each test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "app/MainMenu.h"
#include "app/MenuItem.h"
#include "app/OptionsScreen.h"
#include "engine/KControls.h"
#include "engine/KScreen.h"
#include "engine/KScriptedInput.h"
#include "engine/KSystem.h"
#include "settings/Prefs.h"

class RecordingErrors : public KErrorSink {
 public:
  std::vector<std::string> captions;
  void Report(const char* caption, const char*) override { captions.emplace_back(caption); }
};

// Counts the frames a screen runs by its reads of the mouse button.
class CountingInput : public KScriptedInput {
 public:
  int buttonReads = 0;
  bool IsMouseButtonDown() override {
    ++buttonReads;
    return KScriptedInput::IsMouseButtonDown();
  }
};

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetErrorSink(&errors);
    KControls::SetBackend(&input);
    prefs = Prefs();
    menuGameType = 1;
    menu.enter();
  }
  void TearDown() override {
    menu.leave();
    KControls::SetBackend(nullptr);
    SetErrorSink(nullptr);
  }

  // The mouse as the player moves it, in window coordinates.
  void mouse(int x, int y, bool down) {
    input.mouseX = x;
    input.mouseY = y;
    input.mouseButton = down;
  }

  RecordingErrors errors;
  CountingInput input;
  MenuStage stage;
  MainMenu menu{stage};
};
