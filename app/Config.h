// Addresses the game shows or opens.
#pragma once

// The maker's web address, shown in the start-up dialog.
constexpr const char* kMakerWebAddress = "www.vessa-game.org";
// A page about installing accelerated graphics drivers on Linux, opened
// from the driver page when OpenGL runs in software.
constexpr const char* driverDownloadAddress = "https://wiki.debian.org/GraphicsCard";
