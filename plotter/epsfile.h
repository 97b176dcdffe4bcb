#ifndef PLOTTER_EPSFILE_H
#define PLOTTER_EPSFILE_H

// Makes a one-page PostScript file encapsulated: the toolkit's PostScript
// output carries no bounding box, which an EPS file must declare for the
// programs that place it. The box is the drawn extent in device units
// (y downwards, units_per_inch to the inch, on a page page_height units
// high), turned into PostScript points (y upwards) and widened by a point
// on each side for rounding.

#include <string>

// Rewrites the file's first line as an EPSF header followed by its
// "%%BoundingBox:" line. False with the reason in *error when the file
// cannot be read, is not PostScript, or cannot be written back.
bool MakeEncapsulated(const std::string &path, double x0, double y0, double x1, double y1,
                      double units_per_inch, double page_height, std::string *error);

#endif  // PLOTTER_EPSFILE_H
