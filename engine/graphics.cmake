# Window, OpenGL context, frame pacing, picture loading and drawing.
