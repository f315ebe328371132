// Room on a disk for outputs that grow with a run: a trace or the frames of a long script grow by
// gigabytes, and stop while the disk still has room for everything else on it.
#pragma once

#include <cstdint>
#include <string>

// The free space a growing output leaves on its file system: 5% of it, at most 256 MiB.
uint64_t disk_room_reserve(uint64_t total_bytes);

// True when writing bytes more onto a file system with available of total bytes free still
// leaves its reserve.
bool disk_room_leaves_reserve(uint64_t available, uint64_t total, uint64_t bytes);

// The same for the file system holding the open file fd, or the file or directory path: false
// with *reason saying what is left; a file system that cannot say counts as having room.
bool disk_room_for(int fd, uint64_t bytes, std::string* reason);
bool disk_room_for(const std::string& path, uint64_t bytes, std::string* reason);
