// Fixed-point sine and cosine of the GUI kit: 16.16 radian angles looked up
// in a table of 8192 steps per turn, so that geometry computed from them
// comes out the same on every build and platform.
#pragma once

#include "platform/guikit/GUITypes.h"

// Steps of the table over one full turn.
constexpr int eC_TrigSteps = 8192;
// 2 pi in 16.16.
constexpr eC_Value eC_TwoPi = 411775;

// Sine and cosine (16.16) of an angle in radians (16.16); any angle,
// negative ones and several turns included.
eC_Value eC_Sin(eC_Value radians);
eC_Value eC_Cos(eC_Value radians);
