// Fuzz target: arbitrary bytes as the script file, read until the reader supplies no more events.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "kit/script.h"
#include "kit/vexlo_state.h"

namespace {

// Far more reads than any short input needs; a huge PERIODIC count would otherwise run for hours.
constexpr int MAX_READS = 20000;

const std::string& script_path() {
  static const std::string path = [] {
    std::string dir = (std::filesystem::temp_directory_path() / "zk_script_fuzz_XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) std::abort();
    return dir + "/VEXLO.SCR";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vexlo_reset_state();
  const std::string& path = script_path();
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);

  vexlo_state.script_path = path.c_str();
  vexlo_state.playing_back = 1;
  for (int reads = 0; reads < MAX_READS; ++reads) {
    if (vexlo_script_read_event()) {
      const int32_t kind = vexlo_state.event_kind;
      if (kind != VEXLO_MOUSE && kind != VEXLO_KBD && kind != VEXLO_PERIODIC) std::abort();
      if (kind != VEXLO_MOUSE && (vexlo_state.event_x != 0 || vexlo_state.event_y != 0)) {
        std::abort();
      }
      if (vexlo_state.periodic_count < 0) std::abort();
      continue;
    }
    if (vexlo_state.playing_back != 0 || vexlo_state.play_one_requested != 0) std::abort();
    // A line that is no event leaves the file open: go on after it, as Play One would.
    if (vexlo_state.script_file == nullptr) break;
    vexlo_state.play_one_requested = 1;
  }
  vexlo_reset_state();
  return 0;
}
