#include "engine/KGraphic.h"

KGraphic::KGraphic() : blendSource_(0), blendDestination_(0), textureTarget_(0) {}
KGraphic::~KGraphic() { FreePicture(); }
bool KGraphic::LoadPicture(const char*, bool, bool, bool) { return false; }
void KGraphic::FreePicture() {}
void KGraphic::Blit(float, float, float, float, int16_t, int16_t, bool, bool) {}
void KGraphic::BlitAlpha(float, float, float, float, int16_t, int16_t, bool, bool) {}
void KGraphic::StretchAlpha(float, float, float, float, float, float, float, float) {}
void KGraphic::BlitEx(float, float, float, float, int16_t, int16_t, float, float, float, bool, bool) {}
bool KGraphic::GrabScreen() { return false; }
void KGraphic::SetScreenSize(int16_t, int16_t, int16_t) {}
void KGraphic::SetTextureFiltering(bool) {}
void KGraphic::SetClearColor(float, float, float, float) {}
void KGraphic::ResetView() {}
void KGraphic::SetView(float, float, float, float, bool) {}
void KGraphic::bindForDrawing() const {}
void KGraphic::drawQuad(float, float, float, float, int, int, int, int, bool, bool) const {}
void KGraphic::texCoord(float, float) const {}
