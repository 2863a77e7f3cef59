#include "engine/KScreen.h"

KScreen::KScreen() {}
KScreen::~KScreen() {}
bool KScreen::CreateGameWindow(int16_t, int16_t, int16_t, bool, const char*) { return false; }
void KScreen::SetTitle(const char*) {}
void* KScreen::GetWindowHandle() { return nullptr; }
bool KScreen::IsAccelerated() { return false; }
bool KScreen::HasTextureRectangle() { return false; }
bool KScreen::IsQuitRequested() { return false; }
void KScreen::RequestQuit() {}
void KScreen::PumpMessage() {}
void KScreen::Flip(bool) {}
