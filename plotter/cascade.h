#ifndef PLOTTER_CASCADE_H
#define PLOTTER_CASCADE_H

// Where a new plot frame opens. The first opens at the top left, (0, 0);
// each later one a step right of and below the newest open one, so that
// no frame lies exactly over another and every title bar shows. When the
// step would take the frame past the right or lower edge of the screen,
// the cascade starts again at the top left.

struct FramePlace {
  int x = 0, y = 0;
};

constexpr int kCascadeStep = 24;

// last: the newest open plot frame's place, or null when none is open;
// w and h the new frame's size, screen_w and screen_h the screen's.
FramePlace CascadePlace(const FramePlace *last, int w, int h, int screen_w, int screen_h);

#endif  // PLOTTER_CASCADE_H
