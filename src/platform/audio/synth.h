// The game's sounds, all synthesised in code: an engine loop to pitch by speed, clicks and
// ticks for the UI, rain, chimes for buying and merging, the reverse beep, an explosion, a crash and a
// short menu music loop. Registering them tells every backend their lengths (the recording
// backend of headless runs included); a mixing backend renders the samples once, at start.
#pragma once

#include "platform/audio/audio_backend.h"

#include <string_view>
#include <vector>

namespace axle {

class Audio;

namespace clips {

// Loops (play them with loop on): their ends meet without a click.
/// A four-cylinder idle at pitch 1; set the source's pitch from the speed (about 1 to 2.5).
inline constexpr std::string_view kEngine = "engine";
inline constexpr std::string_view kRain = "rain";
/// Two beeps a second, for reversing.
inline constexpr std::string_view kReverseBeep = "reverse_beep";
/// Eight seconds, four bars at 120 beats a minute.
inline constexpr std::string_view kMenuMusic = "menu_music";

// One-shots.
inline constexpr std::string_view kClick = "click";
/// The objective text's typewriter tick, one per letter: short enough for 30 a second.
inline constexpr std::string_view kLetterTick = "letter_tick";
inline constexpr std::string_view kBuy = "buy";
inline constexpr std::string_view kMerge = "merge";
/// A low welcoming chord as the garage opens.
inline constexpr std::string_view kGarageOpen = "garage_open";
inline constexpr std::string_view kExplosion = "explosion";
/// One high pip a second over a timer level's last seconds.
inline constexpr std::string_view kCountdownBeep = "countdown_beep";
/// A rising fanfare as the finish is reached.
inline constexpr std::string_view kFinish = "finish";
/// A hard knock of metal on metal: a bang, a thump and a short ring.
inline constexpr std::string_view kCrash = "crash";

}  // namespace clips

/// Sample rate the clips are synthesised at; AudioClip::synth reads them back at any t.
inline constexpr int kSynthRate = 44100;

/// Every clip above with its length and synthesiser. The samples are made on the first call
/// of a clip's synth (never, in headless runs).
std::vector<AudioClip> game_clips();
/// Registers game_clips() with the Audio system.
void register_game_clips(Audio& audio);

}  // namespace axle
