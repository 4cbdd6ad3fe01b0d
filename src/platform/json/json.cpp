#include "platform/json/json.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace axle::json {
namespace {

using Json = nlohmann::json;

// Builds the document from the parser's events, as nlohmann's own builder does, and refuses
// two things on the way: a container opened past the depth limit (before anything deeper is
// built) and a key given twice in one object (the library would keep the last silently).
// Every event costs the same whatever came before it, so reading is linear in the text; a
// callback given to nlohmann::json::parse instead makes it look through the parent object
// again after every member, which is quadratic on a long list of objects.
class Builder {
 public:
  Builder(std::string_view origin, int max_depth) : origin_(origin), max_depth_(max_depth) {}

  Json take() { return std::move(root_); }

  bool null() { return put(nullptr); }
  bool boolean(bool v) { return put(v); }
  bool number_integer(Json::number_integer_t v) { return put(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return put(v); }
  bool number_float(Json::number_float_t v, const Json::string_t&) { return put(v); }
  bool string(Json::string_t& v) { return put(std::move(v)); }
  bool binary(Json::binary_t& v) { return put(Json(v)); }

  bool start_object(std::size_t) { return open(Json::object()); }
  bool start_array(std::size_t) { return open(Json::array()); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool key(Json::string_t& k) {
    Level& level = levels_.back();
    auto [it, added] = level.node->get_ref<Json::object_t&>().emplace(std::move(k), nullptr);
    level.key = &it->first;
    if (!added) throw DuplicateKey(origin_ + ": " + quote(path()) + " is given twice in one object");
    slot_ = &it->second;
    return true;
  }

  // Parse errors and number overflows ("1e400") alike, as the library reports them.
  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& e) {
    throw std::runtime_error(origin_ + " is not valid JSON: " + reason(e));
  }

 private:
  struct Level {
    Json* node;
    const std::string* key = nullptr;  // an object's member being read
  };

  // Where a value goes: the root, the end of the open list, or the member just named.
  Json* place(Json&& v) {
    if (levels_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    Json& parent = *levels_.back().node;
    if (parent.is_array()) {
      auto& list = parent.get_ref<Json::array_t&>();
      list.push_back(std::move(v));
      return &list.back();
    }
    *slot_ = std::move(v);
    return slot_;
  }
  bool put(Json&& v) {
    place(std::move(v));
    return true;
  }
  bool open(Json&& container) {
    if (static_cast<int>(levels_.size()) >= max_depth_)
      throw TooDeep(origin_ + " is nested deeper than " + std::to_string(max_depth_) + " levels");
    levels_.push_back({place(std::move(container))});
    return true;
  }
  bool close() {
    levels_.pop_back();
    return true;
  }

  // The member being read, as "ads.fill_rate" or "pieces[2].width".
  std::string path() const {
    std::string out;
    for (const Level& level : levels_) {
      if (level.node->is_array())
        out += "[" + std::to_string(level.node->size() - 1) + "]";
      else if (level.key)
        out += (out.empty() ? "" : ".") + *level.key;
    }
    return out;
  }

  std::string origin_;
  int max_depth_;
  Json root_;
  std::vector<Level> levels_;
  Json* slot_ = nullptr;
};

std::string size_text(std::size_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
  if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KB";
  return std::to_string(bytes) + " bytes";
}

const char* kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// Closes the descriptor however the read ends.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::string reason(const nlohmann::json::exception& e) {
  std::string what = e.what();
  if (const auto close = what.find("] "); what.rfind("[json.", 0) == 0 && close != std::string::npos)
    what.erase(0, close + 2);
  return what;
}

std::string quote(std::string_view text) {
  return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

nlohmann::json parse(std::string_view text, std::string_view origin, int max_depth) {
  Builder builder(origin, max_depth);
  nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
  return builder.take();
}

std::string read_file(const std::filesystem::path& file, std::size_t max_bytes) {
  // Opened without waiting, so a FIFO that nobody writes to cannot hold the game at its open;
  // then only a regular file is read, so neither can a device that never ends (/dev/zero).
  Descriptor in{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  if (in.fd < 0) {
    const int error = errno;
    if (error == ENOENT) throw FileRefused("does not exist");
    throw FileRefused(std::string("cannot be opened: ") + std::strerror(error));
  }
  struct stat info = {};
  if (::fstat(in.fd, &info) != 0) throw FileRefused(std::string("cannot be read: ") + std::strerror(errno));
  if (!S_ISREG(info.st_mode)) throw FileRefused(std::string("is ") + kind_of(info.st_mode) + ", not a regular file");
  const auto too_big = [&] { return FileRefused("is larger than " + size_text(max_bytes)); };
  if (static_cast<std::uintmax_t>(info.st_size) > max_bytes) throw too_big();
  // Read to the end, not to the size seen: the file may be growing. One byte past the limit
  // is enough to know it is too big.
  std::string text;
  char chunk[1 << 16];
  while (true) {
    const ssize_t n = ::read(in.fd, chunk, std::min(sizeof chunk, max_bytes + 1 - text.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw FileRefused(std::string("cannot be read: ") + std::strerror(errno));
    if (n == 0) return text;
    text.append(chunk, static_cast<std::size_t>(n));
    if (text.size() > max_bytes) throw too_big();
  }
}

}  // namespace axle::json
