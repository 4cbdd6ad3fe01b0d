// The UI's palette: every colour the engine picks by itself (focus ring, pressed and disabled
// looks, the window's icon), and the ones scenes are meant to build panels from. The world's colours are the
// game's (the courses' in level/course_builder.h); the built-in skies paint their own.
// docs/look.md shows them with their uses; keep the two in step.
#pragma once

#include "platform/core/color.h"

namespace axle::palette {

// Panels and text
inline constexpr Color kNight = rgb(0x1B2333);      // text on light, deepest panel
inline constexpr Color kPanel = rgb(0x253552);      // panels over the game
inline constexpr Color kPanelLight = rgb(0xF4F1E8); // cards, dialogs
inline constexpr Color kText = rgb(0xFFFFFF);       // text on panels and buttons
inline constexpr Color kTextMuted = rgb(0xA9B4C6);  // secondary text

// Actions
inline constexpr Color kAmber = rgb(0xFFB627);      // the main action, coins
inline constexpr Color kGreen = rgb(0x3DBE6B);      // go, buy, claim
inline constexpr Color kRed = rgb(0xE5484D);        // fail, close, danger
inline constexpr Color kBlue = rgb(0x2F80ED);       // secondary action, links
inline constexpr Color kDisabled = rgb(0x8A93A3);   // what a disabled control fades toward
inline constexpr Color kFocus = rgb(0xFFFFFF);      // the focus ring

/// A pressed control is this much darker (its colour times this).
inline constexpr float kPressedShade = 0.78f;
/// A disabled control is mixed this far toward kDisabled and shown at this opacity.
inline constexpr float kDisabledMix = 0.6f;
inline constexpr float kDisabledAlpha = 0.7f;

}  // namespace axle::palette
