// The RIFF WAVE header and little-endian samples, written by hand: 44 bytes of header are all a
// PCM file needs.
#include "platform/wav_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/sound_synth.h"

namespace {

constexpr int64_t HEADER_BYTES = 44;

void put16(unsigned char*& p, uint32_t v) {
  *p++ = static_cast<unsigned char>(v);
  *p++ = static_cast<unsigned char>(v >> 8);
}

void put32(unsigned char*& p, uint32_t v) {
  put16(p, v & 0xFFFF);
  put16(p, v >> 16);
}

bool write_header(FILE* file, int64_t count, std::string* error) {
  // A RIFF file's sizes are 32-bit: a longer run's file says the most it can.
  const int64_t data = std::min<int64_t>(count * 2, 0xFFFFFFFFLL - HEADER_BYTES);
  unsigned char header[HEADER_BYTES];
  unsigned char* p = header;
  std::memcpy(p, "RIFF", 4);
  p += 4;
  put32(p, static_cast<uint32_t>(data + HEADER_BYTES - 8));
  std::memcpy(p, "WAVEfmt ", 8);
  p += 8;
  put32(p, 16);  // the format chunk's size
  put16(p, 1);   // PCM
  put16(p, 1);   // mono
  put32(p, SOUND_SAMPLE_RATE);
  put32(p, SOUND_SAMPLE_RATE * 2);  // bytes per second
  put16(p, 2);                      // bytes per sample frame
  put16(p, 16);                     // bits per sample
  std::memcpy(p, "data", 4);
  p += 4;
  put32(p, static_cast<uint32_t>(data));
  if (std::fwrite(header, 1, sizeof header, file) != sizeof header) {
    *error = std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

bool wav_begin(FILE* file, std::string* error) {
  // Sized as long as can be until wav_finish knows: what a pipe's reader gets, as for a stream.
  return write_header(file, 0x7FFFFFFF, error);
}

bool wav_append(FILE* file, const int16_t* samples, int64_t count, std::string* error) {
  std::vector<unsigned char> bytes(static_cast<size_t>(count) * 2);
  for (int64_t i = 0; i < count; ++i) {
    const auto v = static_cast<uint16_t>(samples[i]);
    bytes[static_cast<size_t>(i) * 2] = static_cast<unsigned char>(v);
    bytes[static_cast<size_t>(i) * 2 + 1] = static_cast<unsigned char>(v >> 8);
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
    *error = std::strerror(errno);
    return false;
  }
  return true;
}

bool wav_finish(FILE* file, int64_t count, std::string* error) {
  if (std::fflush(file) != 0) {
    *error = std::strerror(errno);
    return false;
  }
  if (std::fseek(file, 0, SEEK_SET) != 0) {
    // A pipe keeps the stream's header.
    if (errno == ESPIPE) return true;
    *error = std::strerror(errno);
    return false;
  }
  return write_header(file, count, error) && std::fseek(file, 0, SEEK_END) == 0;
}
