// Euler angles <-> 3 x 3 frame-rotation matrices (row-major), for the twelve
// axis conventions:
//   0 XYZ  1 XZY  2 YXZ  3 YZX  4 ZXY  5 ZYX      (three distinct axes)
//   6 XYX  7 XZX  8 YXY  9 YZY  10 ZXZ  11 ZYZ    (first and third equal)
// Angle a turns about the first axis, b about the second, c about the third.
// A frame rotation maps the coordinates of a fixed point to its coordinates
// in the rotated frame; the matrix of a convention is R = C*B*A, so the first
// rotation acts first on a column of coordinates. R equals the transpose of
// the active rotation of the intrinsic sequence (first, second, third axis).
#pragma once

#include "zm/errors.h"
#include "zm/types.h"

// Elementary frame rotations by angle t, written into the five non-zero
// entries of a matrix the caller has already zeroed:
// X [1 0 0; 0 c s; 0 -s c], Y [c 0 -s; 0 1 0; s 0 c], Z [c s 0; -s c 0; 0 0 1].
void RotationMatrixX(floatnum *m, floatnum t);
void RotationMatrixY(floatnum *m, floatnum t);
void RotationMatrixZ(floatnum *m, floatnum t);

// R = C*B*A for the convention; -20061 for a convention outside 0..11
// (nothing written).
errnum zmEuler2Direction(intnum convention, floatnum *r, floatnum a, floatnum b, floatnum c);

// The angles of a rotation matrix: a and c in (-pi, pi], b in [-pi/2, pi/2]
// for conventions 0..5 and in [0, pi] for 6..11. When the middle rotation is
// at its singular angle (the pivot entry is exactly +-1) c is 0 and a carries
// the combined turn of the first and third axis. -20061 for a convention
// outside 0..11 (nothing written).
errnum zmDirection2Euler(const floatnum *r, intnum convention, floatnum *a, floatnum *b, floatnum *c);
