// Fixed-point geometry and basic value types of the GUI kit. Every
// coordinate, size and line width is 16.16 fixed point in screen pixels.
#pragma once

#include <cstdint>

typedef int32_t eC_Value;
typedef uint32_t eC_UInt;
typedef int32_t eC_Int;
typedef bool eC_Bool;
typedef uint32_t eC_UInt32;

typedef int32_t ObjectHandle_t;
typedef int32_t ImageResource_t;
typedef int32_t FontResource_t;

constexpr ObjectHandle_t NO_HANDLE = 0;
constexpr ImageResource_t DUMMY_IMAGE = 0;
constexpr FontResource_t FNT_DEFAULT = -1;

inline eC_Value eC_FromInt(int v) { return static_cast<eC_Value>(static_cast<uint32_t>(v) << 16); }
inline eC_Value eC_FromFloat(float v) { return static_cast<eC_Value>(v * 65536.0f); }
inline float eC_ToFloat(eC_Value v) { return static_cast<float>(v) / 65536.0f; }
// Whole pixels round half up.
inline int eC_ToInt(eC_Value v) { return static_cast<int>((static_cast<int64_t>(v) + 0x8000) >> 16); }
// Integer part, towards minus infinity.
inline int eC_Floor(eC_Value v) { return static_cast<int>(v >> 16); }
inline eC_Value eC_Mul(eC_Value a, eC_Value b) { return static_cast<eC_Value>((static_cast<int64_t>(a) * b) >> 16); }
inline eC_Value eC_Div(eC_Value a, eC_Value b) {
  return b == 0 ? 0 : static_cast<eC_Value>((static_cast<int64_t>(a) << 16) / b);
}
inline eC_Value eC_Abs(eC_Value v) { return v < 0 ? -v : v; }
inline eC_Value eC_Min(eC_Value a, eC_Value b) { return a < b ? a : b; }
inline eC_Value eC_Max(eC_Value a, eC_Value b) { return a > b ? a : b; }

// 0xAARRGGBB; an alpha byte of 0 means transparent.
typedef uint32_t GUIColor_t;
