// Pieces of KScreen that tests check on their own. Not for the game.
#pragma once

#include <cstdint>

struct Letterbox {
  int x = 0;  // from the left of the window
  int y = 0;  // from the top of the window
  int width = 0;
  int height = 0;
};

// Where the picture sits when scaled as large as the window allows with its
// shape kept; the rest of the window shows black bars.
Letterbox FitPicture(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight);

// The windowed game's placement: a whole multiple of the picture (sharp
// pixels) when one fills at least seven eighths of FitPicture's size in each
// direction, otherwise FitPicture's smooth size.
Letterbox FitPictureInSteps(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight);

// The largest whole multiple (at least 1) of the picture whose window, with
// room for its frame and title, fits in the desktop's free area.
int WindowMultiple(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight);

// True for the software rasterizers (the driver page then shows).
bool IsSoftwareRenderer(const char* renderer);

// -1 follows the driver, 0 and 1 pretend the rectangle extension is absent
// or present, so both texture paths can be checked on one machine.
void SetTextureRectangleForTesting(int mode);
// The same for 2D textures of any size (GL_ARB_texture_non_power_of_two).
void SetTextureAnySizeForTesting(int mode);

// -1 asks the desktop, 0 and 1 pretend no one or someone can give the window
// its focus back (a bare X server has no window manager to do it).
void SetFocusCanReturnForTesting(int mode);

// Each test starts with the quit flag down: a close or quit request of an
// earlier test in the same process would end every later wait at once.
void ClearQuitRequestForTesting();

// Frames flipped since the program started.
uint64_t FlipsForTesting();

// SDL's performance counter just after the last flip handed its picture to
// the window (0 before any), for measuring the time from input to screen.
uint64_t LastPresentCounter();

// -1 lets the screen choose (damage tracking on software renderers only),
// 0 draws every frame whole, 1 tracks damage. Either choice draws into the
// off-screen picture.
void SetDamageTrackingForTesting(int mode);

// Figures of the frames held against a full redraw since the check began.
struct DamageCheck {
  int frames = 0;
  int differingFrames = 0;
  int firstDifferingFrame = 0;  // counted from 1
  int64_t differingPixels = 0;
  int64_t drawnPixels = 0;  // pixels inside the redrawn regions
  int64_t framePixels = 0;
  int presented = 0;  // frames that changed the picture
};

// While on, every flip also draws the whole frame into a second picture and
// compares the two.
void SetDamageCheckForTesting(bool on);
DamageCheck GetDamageCheckForTesting();

// False draws every sprite through the fixed-function pipeline, so tests can
// hold it against the sprite programs.
void SetSpriteProgramsForTesting(bool allowed);
