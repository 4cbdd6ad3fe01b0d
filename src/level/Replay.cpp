// The replay file: a line that names the format, a line of JSON with what decides the run and
// how it ended, then the recorded streams in bytes (docs/replays.md).
#include "level/Replay.h"

#include "kit/assets.h"
#include "level/courses.h"
#include "platform/json/json.h"
#include "state/LevelModes.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <system_error>

#ifndef AXLE_VERSION
// Stands in when the build defines no version; this_build() puts it in its text.
#define AXLE_VERSION "0"
#endif

namespace level {
namespace {

constexpr std::string_view kMagic = "AXLE-REPLAY 1\n";
// Larger than an hour of driving; a file past it is no replay of ours.
constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;

// Frame stream: a byte of whole milliseconds (0 to 250), or one of these.
constexpr std::uint8_t kFrameExact = 251;   // 8 bytes: the length as a double
constexpr std::uint8_t kFrameRepeat = 252;  // varint N: the last frame N times more
constexpr std::uint8_t kFrameScale = 253;   // 4 bytes: the time scale from the next frame on
// Lengths end at 250 so that they cannot be mistaken for the tokens from 251 up.
constexpr int kMaxWholeMs = 250;
// Step stream: a byte of held bits (0-4) and scheme (5-6), with bit 7 when the wheel's and the
// tilt's changes follow (two zigzag varints); a scheme of 3 is no step but a repeat.
constexpr std::uint8_t kStepValues = 0x80;
// These are the two scheme bits both set, which no valid step has, so a repeat cannot look like a
// step.
constexpr std::uint8_t kStepRepeat = 0x60;  // varint N: the last step N times more

struct Writer {
  std::string out;
  void byte(std::uint8_t b) { out.push_back(static_cast<char>(b)); }
  // Seven bits a byte, lowest first, with bit 7 set while more follow: 300 becomes AC 02 in hex.
  void varint(std::uint64_t v) {
    while (v >= 0x80) {
      byte(static_cast<std::uint8_t>(v | 0x80));
      v >>= 7;
    }
    byte(static_cast<std::uint8_t>(v));
  }
  // A run of the last entry: the stream's repeat token and how many more, once there are any.
  void repeats(std::uint8_t token, std::uint64_t& n) {
    // Resetting n lets the caller's counter start the next run, and an empty run costs no bytes.
    if (n == 0) return;
    byte(token);
    varint(n);
    n = 0;
  }
  // Folds the sign into the lowest bit, so 0, -1, 1, -2 become 0, 1, 2, 3. Small changes in either
  // direction, -64 to 63, then fit in one byte.
  void zigzag(std::int64_t v) { varint((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63)); }
  template <class T>
  void raw(T v) {
    // The bytes keep the machine's own order, which Reader::raw() relies on when it copies them
    // back.
    char b[sizeof v];
    std::memcpy(b, &v, sizeof v);
    out.append(b, sizeof v);
  }
  void vec3(const axle::Vec3& v) {
    raw(v.x);
    raw(v.y);
    raw(v.z);
  }
};

// Reads what Writer wrote. Running out of input does not throw: it clears ok and yields zeros, and
// more() then turns false so that reading loops end. Callers must look at ok before they trust
// what they read.
struct Reader {
  std::string_view in;
  std::size_t at = 0;
  bool ok = true;
  bool more() const { return ok && at < in.size(); }
  std::uint8_t byte() {
    if (at >= in.size()) {
      ok = false;
      return 0;
    }
    return static_cast<std::uint8_t>(in[at++]);
  }
  std::uint64_t varint() {
    std::uint64_t v = 0;
    // At most ten bytes are taken. A tenth that still asks for more clears ok; input that ends
    // early does so through byte().
    for (int shift = 0; shift < 64 && ok; shift += 7) {
      const std::uint8_t b = byte();
      v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) return v;
    }
    ok = false;
    return 0;
  }
  std::int64_t zigzag() {
    const std::uint64_t v = varint();
    // Undoes Writer::zigzag(): 3 gives 1 ^ -1, which is -2.
    return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
  }
  template <class T>
  T raw() {
    T v{};
    // at does not pass in.size(), so this subtraction cannot wrap.
    if (in.size() - at < sizeof v) {
      ok = false;
      at = in.size();
      return v;
    }
    std::memcpy(&v, in.data() + at, sizeof v);
    at += sizeof v;
    return v;
  }
  axle::Vec3 vec3() {
    const float x = raw<float>(), y = raw<float>(), z = raw<float>();
    return {x, y, z};
  }
  std::string_view block() {
    const std::uint64_t n = varint();
    // Comparing with what is left, not adding n to at, keeps a huge length from overflowing. The
    // returned view points into the input and is valid as long as that is.
    if (!ok || n > in.size() - at) {
      ok = false;
      return {};
    }
    const std::string_view b = in.substr(at, n);
    at += n;
    return b;
  }
};

// Writes a frame in full when it differs from the one before and otherwise counts it. Three frames
// of 0.016 s at scale 1 become the bytes 16, 252, 2. The scale starts at 1 here and in
// decode_frames(), so it is written only when it changes; the two starting values must stay equal.
std::string encode_frames(const std::vector<ReplayFrame>& frames) {
  Writer w;
  float scale = 1.0f;
  const ReplayFrame* last = nullptr;
  std::uint64_t repeats = 0;
  const auto flush = [&] { w.repeats(kFrameRepeat, repeats); };
  for (const ReplayFrame& f : frames) {
    if (last && f == *last) {
      ++repeats;
      continue;
    }
    // A pending run has to go out before the next token, because a repeat refers to the last frame
    // written.
    flush();
    if (f.scale != scale) {
      w.byte(kFrameScale);
      w.raw(f.scale);
      scale = f.scale;
    }
    const double ms = std::round(f.real_dt * 1000.0);
    // The short form is used only if it reads back to the identical double. A frame of 1/60 s
    // rounds to 17 ms, which is not the same value, so it takes the nine-byte form.
    if (ms >= 0.0 && ms <= kMaxWholeMs && ms / 1000.0 == f.real_dt) {
      w.byte(static_cast<std::uint8_t>(ms));
    } else {
      w.byte(kFrameExact);
      w.raw(f.real_dt);
    }
    last = &f;
  }
  flush();
  return w.out;
}

// Rebuilds the frames and refuses the stream at the first value out of range. On failure frames
// may already hold part of the result, so the caller has to discard it.
bool decode_frames(std::string_view bytes, std::vector<ReplayFrame>& frames) {
  Reader r{bytes};
  float scale = 1.0f;
  while (r.more()) {
    const std::uint8_t b = r.byte();
    if (b == kFrameRepeat) {
      const std::uint64_t n = r.varint();
      // A few bytes can ask for a huge run, so the count is held against the room left before
      // memory is taken. A repeat also needs a frame to copy.
      if (frames.empty() || n > Replay::kMaxEntries - frames.size()) return false;
      frames.insert(frames.end(), n, frames.back());
      continue;
    }
    if (b == kFrameScale) {
      scale = r.raw<float>();
      // Written as a negated range so that NaN is refused too.
      if (!(scale >= 0.0f && scale <= 100.0f)) return false;
      continue;
    }
    ReplayFrame f;
    f.scale = scale;
    if (b == kFrameExact) {
      f.real_dt = r.raw<double>();
      if (!(f.real_dt >= 0.0 && f.real_dt <= 1.0)) return false;
    } else if (b <= kMaxWholeMs) {
      f.real_dt = b / 1000.0;
    } else {
      return false;
    }
    if (frames.size() == Replay::kMaxEntries) return false;
    frames.push_back(f);
  }
  // A value cut off by the end reads as zero and can pass the range checks, so the reader's ok has
  // the last word.
  return r.ok;
}

// Writes the held bits and the scheme in one byte, followed by the wheel's and the tilt's changes
// if there are any. The changes are taken from the step before, and for the first step from a
// default ReplayStep, which decode_steps() starts from as well. The first step is written even if
// it equals that default, since a repeat needs something before it.
std::string encode_steps(const std::vector<ReplayStep>& steps) {
  Writer w;
  ReplayStep last;
  bool any = false;
  std::uint64_t repeats = 0;
  const auto flush = [&] { w.repeats(kStepRepeat, repeats); };
  for (const ReplayStep& s : steps) {
    if (any && s == last) {
      ++repeats;
      continue;
    }
    flush();
    const bool values = s.wheel != last.wheel || s.tilt != last.tilt;
    // Held bits 5 with scheme 1 and a moved wheel give 0x05 | 0x20 | 0x80 = 0xA5. The scheme must
    // be 0 to 2: scheme 3 with nothing held would read as a repeat.
    w.byte(static_cast<std::uint8_t>((s.held & 0x1F) | (s.scheme << 5) | (values ? kStepValues : 0)));
    if (values) {
      // Subtracting in 64 bits keeps the difference between far-apart values from overflowing.
      w.zigzag(static_cast<std::int64_t>(s.wheel) - last.wheel);
      w.zigzag(static_cast<std::int64_t>(s.tilt) - last.tilt);
    }
    last = s;
    any = true;
  }
  flush();
  return w.out;
}

bool decode_steps(std::string_view bytes, std::vector<ReplayStep>& steps) {
  Reader r{bytes};
  ReplayStep last;
  while (r.more()) {
    const std::uint8_t b = r.byte();
    // The whole byte must match; 0x61 also has scheme 3 but goes on to be refused below.
    if (b == kStepRepeat) {
      const std::uint64_t n = r.varint();
      if (steps.empty() || n > Replay::kMaxEntries - steps.size()) return false;
      steps.insert(steps.end(), n, steps.back());
      continue;
    }
    // Starting from the last step carries the wheel and the tilt over when bit 7 is clear.
    ReplayStep s = last;
    s.held = b & 0x1F;
    s.scheme = (b >> 5) & 3;
    if (s.scheme > 2) return false;
    if (b & kStepValues) {
      s.wheel = static_cast<std::int32_t>(last.wheel + r.zigzag());
      s.tilt = static_cast<std::int32_t>(last.tilt + r.zigzag());
    }
    if (steps.size() == Replay::kMaxEntries) return false;
    steps.push_back(s);
    last = s;
  }
  return r.ok;
}

// Exact numbers in the JSON line: hex floats ("0x1.8p+1") read back to the same bits.
std::string exact(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%a", v);
  return b;
}
// Accepts a plain JSON number as well as the text form, so 0.5 and "0x1p-1" read alike. Text with
// anything after the number, infinities and NaN give nothing.
std::optional<double> exact_of(const nlohmann::json& j) {
  if (j.is_number()) return j.get<double>();
  if (!j.is_string()) return std::nullopt;
  const std::string s = j.get<std::string>();
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  if (s.empty() || end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}
nlohmann::json exact3(const axle::Vec3& v) { return {exact(v.x), exact(v.y), exact(v.z)}; }

const char* outcome_word(ReplayOutcome o) {
  switch (o) {
    case ReplayOutcome::Cleared: return "cleared";
    case ReplayOutcome::Failed: return "failed";
    case ReplayOutcome::Left: break;
  }
  // Reached for Left, and also for a value outside the enum.
  return "left";
}

// Why a header field is unusable, or nothing.
struct HeaderError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A missing field throws, and decode() turns the message into its error text.
const nlohmann::json& field(const nlohmann::json& j, const char* name) {
  if (!j.contains(name)) throw HeaderError(std::string("it has no \"") + name + "\"");
  return j[name];
}
int int_field(const nlohmann::json& j, const char* name, int lo, int hi) {
  const nlohmann::json& v = field(j, name);
  // The type is tested first, so 3.0 is refused although its value is whole. Both bounds are
  // allowed values.
  if (!v.is_number_integer() || v.get<long long>() < lo || v.get<long long>() > hi)
    throw HeaderError(std::string("\"") + name + "\" is not a whole number from " + std::to_string(lo) + " to " +
                      std::to_string(hi));
  return v.get<int>();
}
float float_bits(const nlohmann::json& v, const char* name) {
  const auto d = exact_of(v);
  // A number beyond a float's range would be kept as an infinity, which no file can hold.
  if (!d || !std::isfinite(static_cast<float>(*d)))
    throw HeaderError(std::string("\"") + name + "\" holds something other than a number");
  return static_cast<float>(*d);
}
axle::Vec3 vec3_field(const nlohmann::json& j, const char* name) {
  const nlohmann::json& v = field(j, name);
  if (!v.is_array() || v.size() != 3) throw HeaderError(std::string("\"") + name + "\" is not three numbers");
  return {float_bits(v[0], name), float_bits(v[1], name), float_bits(v[2], name)};
}

}  // namespace

// Steps are 0.02 s long: 1500 of them make 30 s.
double Replay::clear_seconds() const { return clear_steps * 0.02; }

std::string Replay::level_name() const {
  // The name counts levels from 1 while level_index counts from 0. If no mode is found, content 7
  // with index 2 reads "level set 7 3".
  const LevelModes::LevelMode* mode = LevelModes::BySelectedMode(content_index);
  return (mode ? course_folder(content_index) : std::string("level set ") + std::to_string(content_index)) + " " +
         std::to_string(level_index + 1);
}

// Builds the whole file in memory: the format line, the JSON line, then frames, steps, checks and
// track, each behind its length as a varint. decode() takes the blocks in this same order, so the
// two must change together.
std::string Replay::encode() const {
  nlohmann::json h;
  h["format"] = kFormat;
  h["level_set"] = content_index;
  h["level"] = level_index;
  h["level_name"] = level_name();
  h["vehicle"] = vehicle;
  h["build"] = build;
  h["data"] = data;
  h["fixed_phase"] = exact(fixed_phase);
  // Left out at 1, as every run before the setting was driven.
  if (steering_sensitivity != 1.0f) h["steering_sensitivity"] = exact(steering_sensitivity);
  // decode() compares these counts with what the streams really hold.
  h["frames"] = frames.size();
  h["steps"] = steps.size();
  h["outcome"] = outcome_word(outcome);
  if (outcome == ReplayOutcome::Cleared) {
    h["clear_steps"] = clear_steps;
    // For people reading the header; decode() takes clear_steps and ignores this and level_name.
    h["clear_seconds"] = clear_seconds();
  }
  h["end_position"] = exact3(end.position);
  // The order w, x, y, z is the one decode() passes to the Quat constructor.
  h["end_rotation"] = {exact(end.rotation.w), exact(end.rotation.x), exact(end.rotation.y), exact(end.rotation.z)};
  h["end_velocity"] = exact3(end_velocity);

  std::string out(kMagic);
  // dump() without an indent stays on one line and escapes line breaks inside strings, so the
  // first newline after the format line ends the header.
  out += h.dump();
  out += '\n';
  Writer body;
  const auto block = [&body](const std::string& b) {
    body.varint(b.size());
    body.out += b;
  };
  block(encode_frames(frames));
  block(encode_steps(steps));
  Writer c;
  // Checks and poses carry no count: three floats make 12 bytes and a pose's seven make 28, so the
  // block's size tells how many there are.
  for (const axle::Vec3& v : checks) c.vec3(v);
  block(c.out);
  Writer t;
  for (const ReplayPose& p : track) {
    t.vec3(p.position);
    t.raw(p.rotation.w);
    t.raw(p.rotation.x);
    t.raw(p.rotation.y);
    t.raw(p.rotation.z);
  }
  block(t.out);
  return out + body.out;
}

// Returns a complete replay or nothing, with the first problem found in error, which may be null.
// Header, JSON and stream problems inside the try all arrive as exceptions and leave through
// fail().
std::optional<Replay> Replay::decode(std::string_view bytes, std::string* error) {
  const auto fail = [error](const std::string& why) -> std::optional<Replay> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (bytes.substr(0, kMagic.size()) != kMagic) {
    // The first 12 characters are the format's name without its number, which tells another format
    // number from a foreign file.
    if (bytes.substr(0, 12) == kMagic.substr(0, 12)) return fail("it is a replay of a format this build does not read");
    return fail("it is not a replay (it does not begin with \"AXLE-REPLAY 1\")");
  }
  bytes.remove_prefix(kMagic.size());
  const std::size_t eol = bytes.find('\n');
  if (eol == std::string_view::npos) return fail("its header line is cut short");
  Replay r;
  try {
    const nlohmann::json h = axle::json::parse(bytes.substr(0, eol), "its header");
    if (!h.is_object()) throw HeaderError("its header is not a JSON object");
    // Called for its check alone: with both bounds at kFormat another number throws.
    int_field(h, "format", kFormat, kFormat);
    r.content_index = int_field(h, "level_set", 0, LevelModes::kModeCount - 1);
    const LevelModes::LevelMode* mode = LevelModes::BySelectedMode(r.content_index);
    // The allowed range depends on the mode, so level_set has to be read first.
    r.level_index = int_field(h, "level", 0, mode ? mode->level_count - 1 : 0);
    r.vehicle = int_field(h, "vehicle", 0, 1000);
    const nlohmann::json& build = field(h, "build");
    const nlohmann::json& data = field(h, "data");
    if (!build.is_string() || !data.is_string()) throw HeaderError("\"build\" and \"data\" are not texts");
    r.build = build.get<std::string>();
    r.data = data.get<std::string>();
    const auto phase = exact_of(field(h, "fixed_phase"));
    if (!phase || *phase < 0.0 || *phase > 0.02) throw HeaderError("\"fixed_phase\" is not a share of a step");
    r.fixed_phase = *phase;
    // If the field is absent the member keeps its initial value; encode() leaves it out at 1.
    if (h.contains("steering_sensitivity")) {
      const auto sensitivity = exact_of(h["steering_sensitivity"]);
      if (!sensitivity || !(*sensitivity >= 0.1 && *sensitivity <= 10.0))
        throw HeaderError("\"steering_sensitivity\" is not a sensitivity");
      r.steering_sensitivity = static_cast<float>(*sensitivity);
    }
    const nlohmann::json& outcome = field(h, "outcome");
    // An outcome that is not text matches none of the words and is refused with them.
    const std::string word = outcome.is_string() ? outcome.get<std::string>() : "";
    if (word == "cleared") {
      r.outcome = ReplayOutcome::Cleared;
      r.clear_steps = int_field(h, "clear_steps", 0, 1 << 30);
    } else if (word == "failed") {
      r.outcome = ReplayOutcome::Failed;
    } else if (word != "left") {
      throw HeaderError("\"outcome\" is none of cleared, failed, left");
    }
    r.end.position = vec3_field(h, "end_position");
    const nlohmann::json& rot = field(h, "end_rotation");
    if (!rot.is_array() || rot.size() != 4) throw HeaderError("\"end_rotation\" is not four numbers");
    r.end.rotation = axle::Quat(float_bits(rot[0], "end_rotation"), float_bits(rot[1], "end_rotation"),
                                float_bits(rot[2], "end_rotation"), float_bits(rot[3], "end_rotation"));
    r.end_velocity = vec3_field(h, "end_velocity");

    Reader body{bytes.substr(eol + 1)};
    // Variables in one declaration are initialised from left to right, so the blocks come off in
    // file order.
    const std::string_view frames = body.block(), steps = body.block(), checks = body.block(), track = body.block();
    // The four blocks must use up the rest exactly. ok is tested as well because more() is also
    // false after a failed read.
    if (!body.ok || body.more()) throw HeaderError("its recorded streams are cut short or run on past their end");
    if (!decode_frames(frames, r.frames)) throw HeaderError("its frames do not read");
    if (!decode_steps(steps, r.steps)) throw HeaderError("its steps do not read");
    if (r.frames.size() != field(h, "frames").get<std::size_t>() || r.steps.size() != field(h, "steps").get<std::size_t>())
      throw HeaderError("it holds another number of frames or steps than its header says");
    // Whole entries only: 30 bytes of checks would be two and a half. With this settled, the loops
    // below cannot run short in the middle of an entry.
    if (checks.size() % 12 != 0 || track.size() % 28 != 0) throw HeaderError("its checks or its track are cut short");
    Reader c{checks};
    while (c.more()) r.checks.push_back(c.vec3());
    Reader t{track};
    while (t.more()) {
      ReplayPose p;
      p.position = t.vec3();
      const float w = t.raw<float>(), x = t.raw<float>(), y = t.raw<float>(), z = t.raw<float>();
      p.rotation = axle::Quat(w, x, y, z);
      r.track.push_back(p);
    }
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  return r;
}

// Writes to a neighbouring ".part" file and then renames it, so a write that fails halfway leaves
// an earlier replay of that name as it was.
bool Replay::save(const std::filesystem::path& file, std::string* error) const {
  std::error_code ec;
  // A failure here is not reported separately; opening the file below then fails and is.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  const std::filesystem::path part = file.string() + ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    const std::string bytes = encode();
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Pushes buffered bytes out, so that a write error shows in the stream's state before it is
    // tested.
    out.flush();
    if (!out) {
      if (error) *error = "cannot write " + part.string();
      std::filesystem::remove(part, ec);
      return false;
    }
  }
  // The stream was closed at the end of its block; some platforms refuse to rename a file that is
  // still open.
  std::filesystem::rename(part, file, ec);
  if (ec) {
    // The message is built before the removal, which overwrites ec.
    if (error) *error = "cannot put " + file.string() + " in place: " + ec.message();
    std::filesystem::remove(part, ec);
    return false;
  }
  return true;
}

std::optional<Replay> Replay::load(const std::filesystem::path& file, std::string* error) {
  std::string bytes;
  try {
    // The size limit is handed to the reader, so decode() works on bounded input.
    bytes = axle::json::read_file(file, kMaxFileBytes);
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
  return decode(bytes, error);
}

// The 64-bit FNV-1a hash as 16 hex digits. It tells contents apart but is no cryptographic hash.
std::string digest(std::string_view bytes) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (char c : bytes) {
    // The cast keeps bytes above 127 from being sign-extended where char is signed, which would
    // change the result between platforms.
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ull;
  }
  // Sixteen digits and the closing zero.
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

// The same version gives different texts for web and native.
std::string this_build() {
#ifdef __EMSCRIPTEN__
  return std::string("axle ") + AXLE_VERSION + " web";
#else
  return std::string("axle ") + AXLE_VERSION + " native";
#endif
}

// Joins the digests of the vehicle data and of the course as "vehicles-course", with "none" for a
// half that cannot be had. The vehicle file is read once per process, so a later change to it does
// not show, while the course is looked up on each call.
std::string data_digest(int content_index, int level_index) {
  static std::once_flag once;
  static std::string vehicles;
  std::call_once(once, [] {
    try {
      vehicles = digest(axle::json::read_file(kit::assets_dir() / "vehicles.json"));
    } catch (const std::exception&) {
      vehicles = "none";
    }
  });
  const auto course = course_of(content_index, level_index);
  return vehicles + "-" + (course ? course->digest : std::string("none"));
}

}  // namespace level
