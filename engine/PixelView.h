// Whether the 2D view maps picture pixels one to one onto the frame, which
// lets whole-pixel draws skip the smoothing filter (it would give back the
// texels unchanged anyway). KGraphic keeps it; KScreen clears it when it
// loads a view of its own.
#pragma once

void ForgetPixelView();

// False sends every draw down the smoothed path, so tests can hold the two
// paths against each other.
void SetPixelExactDrawsForTesting(bool allowed);
