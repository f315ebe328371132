// Room on a disk for outputs that grow with a run.
#include "platform/disk_room.h"

#include <sys/statvfs.h>

#include <algorithm>

namespace {

// The 5% share reaches this cap at a 5 GiB file system; larger ones all keep the same 256 MiB.
constexpr uint64_t RESERVE_MAX = uint64_t{256} << 20;
constexpr uint64_t RESERVE_PERCENT = 5;
constexpr uint64_t MIB = uint64_t{1} << 20;

bool room(const struct statvfs& info, uint64_t bytes, std::string* reason) {
  // statvfs counts f_blocks and f_bavail in f_frsize units; f_bsize stands in only when that is
  // zero.
  const uint64_t unit = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
  const uint64_t available = static_cast<uint64_t>(info.f_bavail) * unit;
  const uint64_t total = static_cast<uint64_t>(info.f_blocks) * unit;
  if (disk_room_leaves_reserve(available, total, bytes)) return true;
  if (reason != nullptr) {
    *reason = "stopped before the disk is full: " + std::to_string(available / MIB) +
              " MiB free, and " + std::to_string(disk_room_reserve(total) / MIB) +
              " MiB are left for other files";
  }
  return false;
}

}  // namespace

uint64_t disk_room_reserve(uint64_t total_bytes) {
  // Dividing first keeps the product from overflowing for any total; a total under 100 bytes gives
  // a reserve of 0.
  return std::min(RESERVE_MAX, total_bytes / 100 * RESERVE_PERCENT);
}

bool disk_room_leaves_reserve(uint64_t available, uint64_t total, uint64_t bytes) {
  // The first test keeps the unsigned subtraction from wrapping. With 300 MiB free of 10 GiB, 44
  // MiB passes and 45 MiB does not.
  return available >= bytes && available - bytes >= disk_room_reserve(total);
}

bool disk_room_for(int fd, uint64_t bytes, std::string* reason) {
  struct statvfs info;
  // A failed call short-circuits to true, so the unfilled info is never read and *reason stays
  // untouched.
  return fstatvfs(fd, &info) != 0 || room(info, bytes, reason);
}

bool disk_room_for(const std::string& path, uint64_t bytes, std::string* reason) {
  struct statvfs info;
  return statvfs(path.c_str(), &info) != 0 || room(info, bytes, reason);
}
