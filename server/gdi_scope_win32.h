// Scoped selection of pens, brushes and bitmaps into a device context: what the scope
// creates it deletes, and the object it replaced is selected back when it ends.
#pragma once

#include <windows.h>

class ScopedObject {
 public:
  ScopedObject(HDC dc, HGDIOBJ object, bool owned) : dc_(dc), object_(object), owned_(owned && object) {
    previous_ = object ? SelectObject(dc, object) : nullptr;
  }
  ~ScopedObject() {
    if (previous_) SelectObject(dc_, previous_);
    if (owned_) DeleteObject(object_);
  }
  ScopedObject(const ScopedObject&) = delete;
  ScopedObject& operator=(const ScopedObject&) = delete;
  bool selected() const { return previous_ != nullptr; }

 private:
  HDC dc_;
  HGDIOBJ object_;
  HGDIOBJ previous_;
  bool owned_;
};

// A solid 1-pixel pen of `colour`.
class ScopedPen : public ScopedObject {
 public:
  ScopedPen(HDC dc, COLORREF colour) : ScopedObject(dc, CreatePen(PS_SOLID, 1, colour), true) {}
};

// The null pen (nothing outlined).
class ScopedNullPen : public ScopedObject {
 public:
  explicit ScopedNullPen(HDC dc) : ScopedObject(dc, GetStockObject(NULL_PEN), false) {}
};

// A solid brush of `colour`.
class ScopedBrush : public ScopedObject {
 public:
  ScopedBrush(HDC dc, COLORREF colour) : ScopedObject(dc, CreateSolidBrush(colour), true) {}
};

// The hollow brush (nothing filled).
class ScopedHollowBrush : public ScopedObject {
 public:
  explicit ScopedHollowBrush(HDC dc) : ScopedObject(dc, GetStockObject(HOLLOW_BRUSH), false) {}
};
