/*
 * Holds the match pictures in global owning pointers; releaseMatchPictures resets all six, leaving
 * each null.
 */
#include "screens/MatchPictures.h"

std::unique_ptr<KGraphic> panelPicture;
std::unique_ptr<KGraphic> tilePicture;
std::unique_ptr<KGraphic> dropAtlas;
std::unique_ptr<KGraphic> backgroundPicture;
std::unique_ptr<KGraphic> leftFace;
std::unique_ptr<KGraphic> rightFace;

void releaseMatchPictures() {
  tilePicture.reset();
  dropAtlas.reset();
  panelPicture.reset();
  backgroundPicture.reset();
  leftFace.reset();
  rightFace.reset();
}
