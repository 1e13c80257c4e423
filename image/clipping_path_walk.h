// The walk over the subpaths of clipping-path data that the clipping-path operations
// share. Private to them.
#pragma once
#include <cstdint>

class CountedBuffer;

struct PathPoint {
  int32_t vertical, horizontal;  // 8.24 fractions of the height and width
};

struct PathKnot {
  PathPoint before, anchor, after;
};

enum SubpathStep { kNoMoreSubpaths, kSubpathFound, kSubpathMalformed };

struct Subpath {
  bool closed;
  int32_t count;          // knots
  const int32_t* knots;   // their record indices, in order
};

// From record *cursor on: the next subpath, its knots' record indices kept in
// `indices`; *cursor moves past it.
SubpathStep NextSubpath(const uint8_t* data, int32_t records, int32_t* cursor, CountedBuffer* indices, Subpath* out);
PathKnot ReadKnot(const uint8_t* data, int32_t record);
void WriteKnot(uint8_t* data, int32_t record, const PathKnot& knot);
