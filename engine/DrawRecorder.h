// Where KGraphic's draws go. Drawn at once, as they come; or, with damage
// tracking, kept until the flip, compared with the last frame's, and drawn
// only where the picture can change, clipped, in their order, into the
// persistent off-screen picture. Software rasterizers spend nearly all of a
// frame filling pixels that did not change; tracking spares them.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/DrawList.h"

namespace drawing {

void SetScreenSize(int width, int height);
// KScreen turns it on only while the game draws into its off-screen picture.
void SetTracking(bool on);
bool Tracking();

// The view later draws use (see KGraphic::SetView); a picture load resets
// the matrix to identity; Forget after someone else loaded the matrices.
void SetView(float x, float y, float angle, float zoom);
void ResetModelview();
void ForgetView();

// Fills in the view and sends the draw on.
void Submit(DrawOp op);
// Draws what the frame holds so far, so it can be read (GrabScreen). The
// rest of the frame is then drawn as it comes.
void DrawPending();
// At the flip: draws the frame's changes. False when the picture stayed as
// it was.
bool FinishFrame();
// Where the last finished frame changed the picture.
const DamageMap& FrameDamage();
// The draws that last frame's damage was redrawn from, for the figures;
// empty when it was drawn at once.
const std::vector<DrawOp>& FrameDraws();
// The picture lost its pixels (a new buffer): the next frame draws whole.
void ForgetPicture();
// Deletes a texture once no kept draw needs it.
void ReleaseTexture(uint32_t name);
// Each upload of a texture gets its own number.
uint32_t NextPictureNumber();

// The context goes: forget every list and texture name.
void ForgetContext();

}  // namespace drawing
