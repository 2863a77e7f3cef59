// The pictures of the running match, made at its set-up and destroyed at its
// tear-down. The menu's pictures live on underneath.
#pragma once

#include <memory>

#include "engine/KGraphic.h"

// Scenery overlay and every sprite of the match screen.
extern std::unique_ptr<KGraphic> panelPicture;
// The tile repeated over the background.
extern std::unique_ptr<KGraphic> tilePicture;
// The drops of both Boards and the match's mouse cursor.
extern std::unique_ptr<KGraphic> dropAtlas;
// Tiles, overlay, labels and faces, grabbed once per match.
extern std::unique_ptr<KGraphic> backgroundPicture;
extern std::unique_ptr<KGraphic> leftFace;
extern std::unique_ptr<KGraphic> rightFace;

// Destroys every match picture that exists.
void releaseMatchPictures();
