// The game's palette: every colour the renderer picks by itself (skies, focus ring, pressed
// and disabled looks, the icon), and the ones scenes are meant to build panels from.
// docs/look.md shows them with their uses; keep the two in step.
#pragma once

#include "platform/fx/color.h"

namespace axle::palette {

// Panels and text
inline const Color kNight = rgb(0x1B2333);      // text on light, deepest panel
inline const Color kPanel = rgb(0x253552);      // panels over the game
inline const Color kPanelLight = rgb(0xF4F1E8); // cards, dialogs
inline const Color kText = rgb(0xFFFFFF);       // text on panels and buttons
inline const Color kTextMuted = rgb(0xA9B4C6);  // secondary text

// Actions
inline const Color kAmber = rgb(0xFFB627);      // the main action, coins
inline const Color kGreen = rgb(0x3DBE6B);      // go, buy, claim
inline const Color kRed = rgb(0xE5484D);        // fail, close, danger
inline const Color kBlue = rgb(0x2F80ED);       // secondary action, links
inline const Color kDisabled = rgb(0x8A93A3);   // what a disabled control fades toward
inline const Color kFocus = rgb(0xFFFFFF);      // the focus ring

// World
inline const Color kAsphalt = rgb(0x3A3D42);
inline const Color kGrass = rgb(0x6BAF4B);
inline const Color kDaySkyTop = rgb(0x2F7BD0);
inline const Color kDaySkyHorizon = rgb(0xCFE8F5);
inline const Color kNightSkyTop = rgb(0x050918);
inline const Color kNightSkyHorizon = rgb(0x1E2B4D);

/// A pressed control is this much darker (its colour times this).
inline constexpr float kPressedShade = 0.78f;
/// A disabled control is mixed this far toward kDisabled and shown at this opacity.
inline constexpr float kDisabledMix = 0.6f;
inline constexpr float kDisabledAlpha = 0.7f;

}  // namespace axle::palette
