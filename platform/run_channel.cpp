// The run channel's two ends.
#include "platform/run_channel.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

// Pictures are the kit's: nothing larger comes down a sound channel.
constexpr int32_t MAX_SIDE = 4096;
// Trace text is gathered up to this much before it is sent, however often the program waits.
constexpr size_t TRACE_BUFFER = 1 << 16;
// The device sends its sound a few thousand samples at a time.
constexpr uint32_t MAX_SAMPLES = 1 << 20;
constexpr uint32_t MAX_MESSAGE = 1 << 16;  // bytes of a stopped run's one line

class ChannelWriter final : public RunSink {
 public:
  // The first record says that the program has started the kit, whatever else it sends.
  explicit ChannelWriter(int fd) : fd_(fd) {
    const char tag = 'B';
    put(&tag, 1);
  }
  ~ChannelWriter() override {
    send_trace();
    close(fd_);
  }

  void trace(std::string_view text) override {
    trace_.append(text);
    if (trace_.size() >= TRACE_BUFFER) send_trace();
  }
  void frame(int64_t event, const Surface& picture, bool same) override {
    send_trace();
    const char tag = 'F';
    const char same_byte = same ? 1 : 0;
    put(&tag, 1);
    put(&event, sizeof event);
    put(&same_byte, 1);
    if (!same) put_surface(picture);
  }
  void end(const Surface& picture, const Surface& text_window) override {
    send_trace();
    const char tag = 'E';
    put(&tag, 1);
    put_surface(picture);
    put_surface(text_window);
  }
  void sound(const int16_t* samples, int64_t count) override {
    send_trace();
    const char tag = 'S';
    const auto n = static_cast<uint32_t>(count);
    put(&tag, 1);
    put(&n, sizeof n);
    put(samples, static_cast<size_t>(n) * sizeof(int16_t));
  }
  void sync() override { send_trace(); }
  void stopped(int status, std::string_view message) override {
    send_trace();
    const char tag = 'X';
    const auto code = static_cast<int32_t>(status);
    const auto length = static_cast<uint32_t>(message.size());
    put(&tag, 1);
    put(&code, sizeof code);
    put(&length, sizeof length);
    put(message.data(), length);
  }

 private:
  void send_trace() {
    if (trace_.empty()) return;
    const char tag = 'T';
    const auto length = static_cast<uint32_t>(trace_.size());
    put(&tag, 1);
    put(&length, sizeof length);
    put(trace_.data(), trace_.size());
    trace_.clear();
  }
  void put_surface(const Surface& surface) {
    put(&surface.width, sizeof surface.width);
    put(&surface.height, sizeof surface.height);
    put(surface.pixels.data(), surface.pixels.size() * sizeof(uint32_t));
  }
  // A reader that has gone away ends the sending; the run goes on without it.
  void put(const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (!broken_ && size > 0) {
      const ssize_t n = write(fd_, p, size);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        broken_ = true;
        break;
      }
      p += n;
      size -= static_cast<size_t>(n);
    }
  }

  int fd_;
  std::string trace_;
  bool broken_ = false;
};

// Reads exactly size bytes: false at the end of the stream or on an error (*at_end tells which
// came before the first byte).
bool get(int fd, void* data, size_t size, bool* at_end = nullptr) {
  char* p = static_cast<char*>(data);
  size_t got = 0;
  while (got < size) {
    const ssize_t n = read(fd, p + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (at_end != nullptr) *at_end = n == 0 && got == 0;
      return false;
    }
    got += static_cast<size_t>(n);
  }
  return true;
}

bool get_surface(int fd, Surface& surface) {
  int32_t width = 0;
  int32_t height = 0;
  if (!get(fd, &width, sizeof width) || !get(fd, &height, sizeof height)) return false;
  if (width < 0 || height < 0 || width > MAX_SIDE || height > MAX_SIDE) return false;
  surface.width = width;
  surface.height = height;
  surface.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  return get(fd, surface.pixels.data(), surface.pixels.size() * sizeof(uint32_t));
}

}  // namespace

bool run_channel_from_environment(std::unique_ptr<RunSink>* sink, std::string* error) {
  sink->reset();
  const char* text = std::getenv(RUN_CHANNEL_VARIABLE);
  if (text == nullptr) return true;
  char* end = nullptr;
  errno = 0;
  const long fd = std::strtol(text, &end, 10);
  const bool number = errno == 0 && end != text && *end == '\0' && fd >= 0 && fd <= 1 << 20;
  unsetenv(RUN_CHANNEL_VARIABLE);
  if (!number || fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC) != 0) {
    *error = std::string(RUN_CHANNEL_VARIABLE) + " names no open file descriptor";
    return false;
  }
  *sink = std::make_unique<ChannelWriter>(static_cast<int>(fd));
  return true;
}

bool run_channel_read(int fd, RunSink& sink, bool* started, std::string* error) {
  *started = false;
  Surface picture;
  Surface text_window;
  std::string trace;
  std::vector<int16_t> samples;
  for (;;) {
    char tag = 0;
    bool at_end = false;
    if (!get(fd, &tag, 1, &at_end)) {
      if (at_end) return true;
      break;
    }
    if (tag == 'B') {
      *started = true;
    } else if (tag == 'T') {
      uint32_t length = 0;
      if (!get(fd, &length, sizeof length)) break;
      trace.resize(length);
      if (!get(fd, trace.data(), length)) break;
      sink.trace(trace);
    } else if (tag == 'F') {
      int64_t event = 0;
      char same = 0;
      if (!get(fd, &event, sizeof event) || !get(fd, &same, 1)) break;
      // A frame that is the same comes without its pixels: the last one's are kept.
      if (same == 0 && !get_surface(fd, picture)) break;
      sink.frame(event, picture, same != 0);
    } else if (tag == 'S') {
      uint32_t count = 0;
      if (!get(fd, &count, sizeof count) || count > MAX_SAMPLES) break;
      samples.resize(count);
      if (!get(fd, samples.data(), count * sizeof(int16_t))) break;
      sink.sound(samples.data(), count);
    } else if (tag == 'X') {
      int32_t status = 0;
      uint32_t length = 0;
      if (!get(fd, &status, sizeof status) || !get(fd, &length, sizeof length) ||
          length > MAX_MESSAGE)
        break;
      trace.resize(length);
      if (!get(fd, trace.data(), length)) break;
      sink.stopped(status, trace);
    } else if (tag == 'E') {
      Surface end_picture;
      if (!get_surface(fd, end_picture) || !get_surface(fd, text_window)) break;
      sink.end(end_picture, text_window);
    } else {
      break;
    }
  }
  *error = "the program's run channel broke off";
  return false;
}
