// A run's growing outputs stop while the disk still has room for everything else on it.
#include "platform/disk_room.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Sizes are 64-bit because 250 GiB does not fit in 32 bits.
constexpr uint64_t MIB = uint64_t{1} << 20;
constexpr uint64_t GIB = uint64_t{1} << 30;

struct RoomCase {
  const char* what;
  uint64_t available;
  uint64_t total;
  uint64_t bytes;
  bool room;
};

// The reserve is the smaller of the two limits: 5 percent of 250 GiB is 12.5 GiB, so 256 MiB
// applies, while 5 percent of 100 MiB is 5 MiB. With 257 MiB available, writing 1 MiB leaves
// exactly 256 MiB and passes; one byte more fails.
TEST(DiskRoomTest, AWriteMustLeaveFivePercentOrAQuarterGibibyteFree) {
  const RoomCase cases[] = {
      {"a small write on a roomy disk", 100 * GIB, 250 * GIB, MIB, true},
      {"a big disk keeps 256 MiB", 257 * MIB, 250 * GIB, MIB, true},
      {"a big disk keeps 256 MiB, not a byte less", 257 * MIB, 250 * GIB, MIB + 1, false},
      {"a 100 MiB disk keeps 5 MiB", 10 * MIB, 100 * MIB, 5 * MIB, true},
      {"a 100 MiB disk keeps 5 MiB, not a byte less", 10 * MIB, 100 * MIB, 5 * MIB + 1, false},
      {"more than is free", MIB, 250 * GIB, 2 * MIB, false},
      {"a full disk", 0, 250 * GIB, 1, false},
      {"nothing written on a full disk is no write", 0, 0, 0, true},
  };
  for (const RoomCase& c : cases) {
    EXPECT_EQ(disk_room_leaves_reserve(c.available, c.total, c.bytes), c.room) << c.what;
  }
}

TEST(DiskRoomTest, ThePathsFileSystemIsAskedAndARefusalSaysWhatIsLeft) {
  std::string reason;
  // This needs the reserve free in the directory the test runs in. Success leaves the reason
  // empty.
  EXPECT_TRUE(disk_room_for(std::string("."), 1, &reason));
  EXPECT_TRUE(reason.empty());
  // About 9.2e18 bytes exceeds what real disks hold, so the refusal does not depend on the
  // machine.
  EXPECT_FALSE(disk_room_for(std::string("."), UINT64_MAX / 2, &reason));
  EXPECT_NE(reason.find("stopped before the disk is full"), std::string::npos) << reason;
  EXPECT_NE(reason.find("MiB free"), std::string::npos) << reason;
}

}  // namespace
