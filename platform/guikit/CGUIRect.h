// Rectangle of the GUI kit in 16.16 fixed point, edges inclusive of the
// left/top and exclusive of the right/bottom. A separate validity flag marks
// a rectangle as empty while keeping its coordinates.
#pragma once

#include "platform/guikit/GUITypes.h"

class CGUIRect {
 public:
  CGUIRect() = default;
  CGUIRect(eC_Value x1, eC_Value y1, eC_Value x2, eC_Value y2)
      : m_x1(x1), m_y1(y1), m_x2(x2), m_y2(y2), m_valid(x1 <= x2 && y1 <= y2) {}

  static CGUIRect FromSize(eC_Value x, eC_Value y, eC_Value w, eC_Value h) { return CGUIRect(x, y, x + w, y + h); }

  eC_Value GetX1() const { return m_x1; }
  eC_Value GetY1() const { return m_y1; }
  eC_Value GetX2() const { return m_x2; }
  eC_Value GetY2() const { return m_y2; }
  eC_Value GetWidth() const { return m_x2 - m_x1; }
  eC_Value GetHeight() const { return m_y2 - m_y1; }
  void SetX1(eC_Value v) { m_x1 = v; }
  void SetY1(eC_Value v) { m_y1 = v; }
  void SetX2(eC_Value v) { m_x2 = v; }
  void SetY2(eC_Value v) { m_y2 = v; }

  // Valid and not empty.
  bool IsComprehensive() const { return m_valid && m_x1 < m_x2 && m_y1 < m_y2; }
  bool IsValid() const { return m_valid; }
  void SetValid(bool v) { m_valid = v; }
  void Invalidate() { m_valid = false; }

  bool Contains(eC_Value x, eC_Value y) const { return m_valid && x >= m_x1 && x < m_x2 && y >= m_y1 && y < m_y2; }
  void Move(eC_Value dx, eC_Value dy) {
    m_x1 += dx;
    m_x2 += dx;
    m_y1 += dy;
    m_y2 += dy;
  }

  // Smallest rectangle holding both; an invalid side is ignored.
  CGUIRect Union(const CGUIRect& o) const {
    if (!IsComprehensive()) return o;
    if (!o.IsComprehensive()) return *this;
    return CGUIRect(eC_Min(m_x1, o.m_x1), eC_Min(m_y1, o.m_y1), eC_Max(m_x2, o.m_x2), eC_Max(m_y2, o.m_y2));
  }
  CGUIRect Intersect(const CGUIRect& o) const {
    CGUIRect r(eC_Max(m_x1, o.m_x1), eC_Max(m_y1, o.m_y1), eC_Min(m_x2, o.m_x2), eC_Min(m_y2, o.m_y2));
    if (!m_valid || !o.m_valid || r.m_x1 >= r.m_x2 || r.m_y1 >= r.m_y2) r.m_valid = false;
    return r;
  }
  bool Overlaps(const CGUIRect& o) const { return Intersect(o).IsComprehensive(); }
  bool operator==(const CGUIRect& o) const {
    return m_x1 == o.m_x1 && m_y1 == o.m_y1 && m_x2 == o.m_x2 && m_y2 == o.m_y2 && m_valid == o.m_valid;
  }

 private:
  eC_Value m_x1 = 0, m_y1 = 0, m_x2 = 0, m_y2 = 0;
  bool m_valid = false;
};
