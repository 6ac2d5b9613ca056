// Point sets as parallel coordinate arrays: conversion between Cartesian,
// spherical and cylindrical coordinates, frame rotations and shifts. Every
// core reads all coordinates of a point before it writes that point's
// outputs, so an output may be the same array as an input.
#pragma once

#include <cstdint>

#include "zm/errors.h"
#include "zm/types.h"

// Modes: 0 Cartesian -> spherical (r, theta = atan2(y, x), phi = angle from
// +z), 1 spherical -> Cartesian, 2 Cartesian -> cylindrical (rho, theta, z),
// 3 cylindrical -> Cartesian, 4 cylindrical about y (rho, y, theta) ->
// Cartesian, 5 Cartesian -> cylindrical about y (rho = hypot(x, z), y,
// theta = atan2(x, z)). unit 1 gives and takes angles in degrees.
// -20061 for a unit outside {0, 1} (tested first) or a mode above 5.
errnum zmCoordConversion(const floatnum *in1, const floatnum *in2, const floatnum *in3, sizenum n, uint16_t mode,
                         intnum unit, floatnum *out1, floatnum *out2, floatnum *out3);

// out = M*(x, y, z) with M row-major: kind 1 M holds direction cosines, kind 0
// angles between old and new axes (their cosines are used). -20061 for
// another kind.
errnum zmCoordRotationDirect(const floatnum *x, const floatnum *y, const floatnum *z, sizenum n, const floatnum *m,
                             intnum kind, floatnum *ox, floatnum *oy, floatnum *oz);

// Frame rotation in the plane: ox = c*x + s*y, oy = c*y - s*x.
errnum zmCoordRotation2D(const floatnum *x, const floatnum *y, sizenum n, floatnum *ox, floatnum *oy,
                         floatnum angle);

errnum zmCartesianShift2D(const floatnum *x, const floatnum *y, sizenum n, floatnum *ox, floatnum *oy, floatnum dx,
                          floatnum dy);
errnum zmCartesianShift3D(const floatnum *x, const floatnum *y, const floatnum *z, sizenum n, floatnum *ox,
                          floatnum *oy, floatnum *oz, floatnum dx, floatnum dy, floatnum dz);

// out = R*(x, y, z) with R the frame rotation of the Euler angles (a, b, c)
// in the convention (see geometry/euler.h); -20061 for a convention outside
// 0..11.
errnum zmCoordRotationEuler(const floatnum *x, const floatnum *y, const floatnum *z, sizenum n, intnum convention,
                            floatnum *ox, floatnum *oy, floatnum *oz, floatnum a, floatnum b, floatnum c);
