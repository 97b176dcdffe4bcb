/*
 * Moves the newest frame's corner by one step and keeps the result only if the whole new frame
 * stays on the screen.
 */
#include "plotter/cascade.h"

FramePlace CascadePlace(const FramePlace *last, int w, int h, int screen_w, int screen_h) {
  FramePlace next;
  if (!last) return next;
  next.x = last->x + kCascadeStep;
  next.y = last->y + kCascadeStep;
  if (next.x < 0 || next.y < 0 || next.x + w > screen_w || next.y + h > screen_h) {
    next = FramePlace();
  }
  return next;
}
