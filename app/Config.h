// Addresses the game shows or opens.
#pragma once

// The maker's web address, shown in the start-up dialog: none, as the
// project holds no web domain, rather than one that may reach a stranger.
constexpr const char* kMakerWebAddress = "";
// A page about installing accelerated graphics drivers on Linux, opened
// from the driver page when OpenGL runs in software.
constexpr const char* driverDownloadAddress = "https://wiki.debian.org/GraphicsCard";
