#include "platform/audio/synth.h"

#include "platform/audio/audio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <numbers>
#include <string>

namespace axle {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kRate = kSynthRate;

using Samples = std::vector<float>;

// xorshift: the same noise on every machine, so a sound is the same sound everywhere.
struct Noise {
  std::uint32_t state;
  explicit Noise(std::uint32_t seed) : state(seed ? seed : 1u) {}
  float next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state >> 8) * (2.0f / 16777216.0f) - 1.0f;
  }
};

std::size_t sample_count(double seconds) { return static_cast<std::size_t>(std::llround(seconds * kRate)); }

// Adds v at sample i; for loops the index wraps, so a note or an echo that runs past the
// end carries on at the start and the loop has no seam.
struct Writer {
  Samples& s;
  bool wrap;
  void add(std::size_t i, float v) {
    if (wrap) s[i % s.size()] += v;
    else if (i < s.size()) s[i] += v;
  }
};

float bell(double t, double f, double decay) {
  // A struck bar: the fundamental and an inharmonic partial that dies away sooner.
  const double env = std::exp(-t / decay) * std::min(1.0, t * 2000.0);
  return static_cast<float>(env * (std::sin(kTwoPi * f * t) + 0.35 * std::sin(kTwoPi * f * 2.76 * t) *
                                                                  std::exp(-t / (decay * 0.3))));
}

void normalize(Samples& s, float peak) {
  float m = 0.0f;
  for (float v : s) m = std::max(m, std::abs(v));
  if (m > 0.0f)
    for (float& v : s) v *= peak / m;
}

// One-shots start and end at rest: no click at either end whatever the device does.
void fade_ends(Samples& s, double in_seconds, double out_seconds) {
  const std::size_t in = std::min(s.size(), sample_count(in_seconds));
  const std::size_t out = std::min(s.size(), sample_count(out_seconds));
  for (std::size_t i = 0; i < in; ++i) s[i] *= static_cast<float>(i) / static_cast<float>(in);
  for (std::size_t i = 0; i < out; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

// A one-pole low-pass run around the buffer twice, so a loop's start continues its end.
void lowpass_circular(Samples& s, float cutoff_hz) {
  const float a = 1.0f - std::exp(static_cast<float>(-kTwoPi * cutoff_hz / kRate));
  float y = 0.0f;
  for (int pass = 0; pass < 2; ++pass)
    for (float& v : s) {
      y += a * (v - y);
      if (pass == 1) v = y;
    }
}

// --- The clips ----------------------------------------------------------------------------

Samples engine_loop(double length) {
  // 24 firings in half a second: 48 a second, an idling four-cylinder. Each firing is a short
  // resonant knock; slight differences between cylinders give it a burble.
  Samples s(sample_count(length), 0.0f);
  Writer w{s, true};
  Noise n(7);
  const int firings = 24;
  const double period = length / firings;
  for (int k = 0; k < firings; ++k) {
    const float strength = 0.8f + 0.2f * static_cast<float>((k * 5) % 4) / 3.0f + 0.05f * n.next();
    const std::size_t start = sample_count(period * k);
    for (std::size_t i = 0; i < sample_count(0.03); ++i) {
      const double t = static_cast<double>(i) / kRate;
      const double knock = std::exp(-t / 0.006) * (std::sin(kTwoPi * 180.0 * t) + 0.6 * std::sin(kTwoPi * 95.0 * t));
      w.add(start + i, strength * static_cast<float>(knock));
    }
  }
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    s[i] += static_cast<float>(0.35 * std::sin(kTwoPi * 48.0 * t) + 0.15 * std::sin(kTwoPi * 24.0 * t));
  }
  normalize(s, 0.8f);
  return s;
}

Samples rain_loop(double length) {
  Samples s(sample_count(length), 0.0f);
  Noise n(11);
  for (float& v : s) v = n.next();
  lowpass_circular(s, 2500.0f);
  // Drops: little ticks on top of the hiss.
  Writer w{s, true};
  Noise drops(23);
  for (int k = 0; k < 90; ++k) {
    const std::size_t at = static_cast<std::size_t>((drops.next() * 0.5f + 0.5f) * static_cast<float>(s.size()));
    const double f = 2500.0 + 1500.0 * (drops.next() * 0.5 + 0.5);
    const float loud = 0.25f + 0.2f * drops.next();
    for (std::size_t i = 0; i < sample_count(0.01); ++i) {
      const double t = static_cast<double>(i) / kRate;
      w.add(at + i, loud * static_cast<float>(std::exp(-t / 0.002) * std::sin(kTwoPi * f * t)));
    }
  }
  normalize(s, 0.6f);
  return s;
}

Samples reverse_beep(double length) {
  Samples s(sample_count(length), 0.0f);
  for (double start : {0.0, length / 2.0}) {
    for (std::size_t i = 0; i < sample_count(0.3); ++i) {
      const double t = static_cast<double>(i) / kRate;
      const double env = std::min({1.0, t / 0.004, (0.3 - t) / 0.004});
      const double tone = std::sin(kTwoPi * 1000.0 * t) + 0.25 * std::sin(kTwoPi * 3000.0 * t);
      s[sample_count(start) + i] += static_cast<float>(env * tone);
    }
  }
  normalize(s, 0.6f);
  return s;
}

double note_hz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

Samples menu_music(double length) {
  // Four bars at 120 beats a minute: C, A minor, F, G. Pad chords, a walking bass, a plucked
  // arpeggio on eighths, and a light kick, snare and hat. Everything wraps round the loop.
  Samples s(sample_count(length), 0.0f);
  Writer w{s, true};
  const double beat = 0.5;
  const int roots[4] = {48, 45, 41, 43};  // C3 A2 F2 G2
  const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
  const int arp[8] = {0, 1, 2, 1, 0, 2, 1, 2};
  for (int bar = 0; bar < 4; ++bar) {
    const double bar_start = bar * 4 * beat;
    // Pad: soft attack, held for the bar.
    for (int k = 0; k < 3; ++k) {
      const double f = note_hz(chords[bar][k]);
      for (std::size_t i = 0; i < sample_count(4 * beat + 0.3); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env = std::min(1.0, t / 0.25) * std::exp(-t / 3.0) * std::min(1.0, (4 * beat + 0.3 - t) / 0.3);
        const double v = std::sin(kTwoPi * f * t) + 0.3 * std::sin(kTwoPi * 2.0 * f * t + 0.5);
        w.add(sample_count(bar_start) + i, static_cast<float>(0.06 * env * v));
      }
    }
    // Bass on every beat, the fifth on the off beats.
    for (int b = 0; b < 4; ++b) {
      const double f = note_hz(roots[bar] + (b % 2 ? 7 : 0));
      for (std::size_t i = 0; i < sample_count(beat * 0.9); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env = std::min(1.0, t / 0.01) * std::exp(-t / 0.25);
        w.add(sample_count(bar_start + b * beat) + i,
              static_cast<float>(0.22 * env * (std::sin(kTwoPi * f * t) + 0.2 * std::sin(kTwoPi * 3 * f * t))));
      }
    }
    // Arpeggio, an octave up.
    for (int e = 0; e < 8; ++e) {
      const double f = note_hz(chords[bar][arp[e]] + 12);
      for (std::size_t i = 0; i < sample_count(0.35); ++i) {
        const double t = static_cast<double>(i) / kRate;
        w.add(sample_count(bar_start + e * beat / 2) + i, 0.08f * bell(t, f, 0.12));
      }
    }
    // Drums.
    Noise n(static_cast<std::uint32_t>(100 + bar));
    for (int b = 0; b < 4; ++b) {
      const std::size_t at = sample_count(bar_start + b * beat);
      if (b % 2 == 0) {
        for (std::size_t i = 0; i < sample_count(0.15); ++i) {
          const double t = static_cast<double>(i) / kRate;
          const double f = 55.0 + 90.0 * std::exp(-t / 0.02);
          w.add(at + i, static_cast<float>(0.35 * std::exp(-t / 0.05) * std::sin(kTwoPi * f * t)));
        }
      } else {
        for (std::size_t i = 0; i < sample_count(0.12); ++i) {
          const double t = static_cast<double>(i) / kRate;
          w.add(at + i, static_cast<float>(0.12 * std::exp(-t / 0.03)) * n.next());
        }
      }
      for (int h = 0; h < 2; ++h) {
        const std::size_t hat = at + sample_count(h * beat / 2);
        float prev = 0.0f;
        for (std::size_t i = 0; i < sample_count(0.03); ++i) {
          const double t = static_cast<double>(i) / kRate;
          const float white = n.next();
          w.add(hat + i, static_cast<float>(0.05 * std::exp(-t / 0.008)) * (white - prev));  // high-passed
          prev = white;
        }
      }
    }
  }
  normalize(s, 0.7f);
  return s;
}

Samples click(double length) {
  Samples s(sample_count(length), 0.0f);
  Noise n(3);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    s[i] = static_cast<float>(std::exp(-t / 0.008) * (std::sin(kTwoPi * 2200.0 * t) + 0.3 * n.next()));
  }
  fade_ends(s, 0.0005, 0.005);
  normalize(s, 0.7f);
  return s;
}

Samples letter_tick(double length) {
  Samples s(sample_count(length), 0.0f);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    s[i] = static_cast<float>(std::exp(-t / 0.004) * std::sin(kTwoPi * 3400.0 * t));
  }
  fade_ends(s, 0.0005, 0.004);
  normalize(s, 0.35f);
  return s;
}

Samples chime(double length, std::initializer_list<int> notes, double spacing, double decay) {
  Samples s(sample_count(length), 0.0f);
  Writer w{s, false};
  int k = 0;
  for (int midi : notes) {
    const std::size_t at = sample_count(spacing * k++);
    for (std::size_t i = 0; at + i < s.size(); ++i) w.add(at + i, bell(static_cast<double>(i) / kRate, note_hz(midi), decay));
  }
  fade_ends(s, 0.001, 0.05);
  normalize(s, 0.75f);
  return s;
}

// A low knock whose pitch falls from base + drop to base as it dies away.
double thump(double t, double decay, double base, double drop, double drop_time) {
  return std::exp(-t / decay) * std::sin(kTwoPi * (base + drop * std::exp(-t / drop_time)) * t);
}

Samples explosion(double length) {
  Samples s(sample_count(length), 0.0f);
  Noise n(5);
  float y = 0.0f;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    // The roar darkens as it dies: the low-pass closes from 3 kHz to 200 Hz.
    const double cutoff = 200.0 + 2800.0 * std::exp(-t / 0.25);
    const float a = 1.0f - static_cast<float>(std::exp(-kTwoPi * cutoff / kRate));
    y += a * (n.next() - y);
    const double env = std::min(1.0, t / 0.003) * std::exp(-t / 0.45);
    s[i] = static_cast<float>(env * (1.6 * y) + 0.8 * thump(t, 0.18, 30.0, 40.0, 0.1));
  }
  fade_ends(s, 0.001, 0.1);
  normalize(s, 0.9f);
  return s;
}

Samples crash(double length) {
  Samples s(sample_count(length), 0.0f);
  Noise n(9);
  float prev = 0.0f;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const float white = n.next();
    const double bang = std::exp(-t / 0.04) * (white - 0.6 * prev);  // bright, high-passed
    prev = white;
    // A panel ringing: a few partials that do not make a chord.
    const double ring = std::exp(-t / 0.22) *
                        (std::sin(kTwoPi * 523.0 * t) + 0.6 * std::sin(kTwoPi * 1247.0 * t) + 0.4 * std::sin(kTwoPi * 1871.0 * t));
    s[i] = static_cast<float>(std::min(1.0, t / 0.001) * (1.2 * bang + thump(t, 0.09, 45.0, 60.0, 0.05) + 0.25 * ring));
  }
  fade_ends(s, 0.0005, 0.08);
  normalize(s, 0.85f);
  return s;
}

// A clip whose samples are made by render on its first read, then read with linear
// interpolation (wrapping for loops).
AudioClip make_clip(std::string_view name, double length, bool loop, std::function<Samples(double)> render) {
  struct State {
    std::once_flag once;
    Samples samples;
  };
  auto state = std::make_shared<State>();
  AudioClip clip;
  clip.name = std::string(name);
  clip.length = length;
  clip.synth = [state, render = std::move(render), length, loop](double t) -> float {
    std::call_once(state->once, [&] { state->samples = render(length); });
    const Samples& s = state->samples;
    if (s.empty()) return 0.0f;
    const double x = std::max(0.0, t) * kRate;
    const auto i = static_cast<std::size_t>(x);
    const float f = static_cast<float>(x - static_cast<double>(i));
    const std::size_t a = loop ? i % s.size() : std::min(i, s.size() - 1);
    const std::size_t b = loop ? (a + 1) % s.size() : std::min(a + 1, s.size() - 1);
    return s[a] + (s[b] - s[a]) * f;
  };
  return clip;
}

}  // namespace

std::vector<AudioClip> game_clips() {
  std::vector<AudioClip> out;
  out.push_back(make_clip(clips::kEngine, 0.5, true, engine_loop));
  out.push_back(make_clip(clips::kRain, 2.0, true, rain_loop));
  out.push_back(make_clip(clips::kReverseBeep, 1.0, true, reverse_beep));
  out.push_back(make_clip(clips::kMenuMusic, 8.0, true, menu_music));
  out.push_back(make_clip(clips::kClick, 0.06, false, click));
  out.push_back(make_clip(clips::kLetterTick, 0.025, false, letter_tick));
  out.push_back(make_clip(clips::kBuy, 0.7, false,
                          [](double l) { return chime(l, {84, 88, 91}, 0.08, 0.25); }));  // C6 E6 G6
  out.push_back(make_clip(clips::kMerge, 0.9, false,
                          [](double l) { return chime(l, {79, 84, 88, 91, 96}, 0.06, 0.3); }));  // G5 up to C7
  out.push_back(make_clip(clips::kGarageOpen, 1.0, false,
                          [](double l) { return chime(l, {60, 67, 72, 76}, 0.09, 0.4); }));  // C4 G4 C5 E5
  out.push_back(make_clip(clips::kExplosion, 1.6, false, explosion));
  out.push_back(make_clip(clips::kCountdownBeep, 0.18, false,
                          [](double l) { return chime(l, {93}, 0.0, 0.05); }));  // A6
  out.push_back(make_clip(clips::kFinish, 1.2, false,
                          [](double l) { return chime(l, {72, 76, 79, 84, 88}, 0.1, 0.35); }));  // C5 up to E6
  out.push_back(make_clip(clips::kCrash, 0.7, false, crash));
  return out;
}

void register_game_clips(Audio& audio) {
  for (AudioClip& clip : game_clips()) audio.register_clip(std::move(clip));
}

}  // namespace axle
