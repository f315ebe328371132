// The options of a headless run, shared by zanto-replay and vexlo-run.
#include "tools/run_options.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace {

// Whole signed decimal number, nothing else.
bool parse_int64(const char* text, int64_t* value) {
  if (text == nullptr || *text == '\0') return false;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text, &end, 10);
  // Refuses a number outside long long through errno, a text without digits through end == text,
  // and a remainder such as the x in 12x. errno is cleared beforehand because strtoll does not
  // reset it on success.
  if (errno != 0 || end == text || *end != '\0') return false;
  *value = static_cast<int64_t>(v);
  return true;
}

}  // namespace

// Values are gathered in a local and copied out only at the end, so a refusal leaves *options as
// it was. argv must start at the first option: the program's name would be refused as an unknown
// argument. A repeated option keeps its last value.
bool replay_parse_args(int argc, const char* const* argv, ReplayOptions* options,
                       std::string* error) {
  ReplayOptions parsed;
  for (int i = 0; i < argc; ++i) {
    const std::string option = argv[i];
    std::string* path = nullptr;
    if (option == "--script") path = &parsed.script;
    if (option == "--trace") path = &parsed.trace;
    if (option == "--png") path = &parsed.png;
    if (option == "--frames") path = &parsed.frames;
    if (option == "--text-png") path = &parsed.text_png;
    const bool numeric = option == "--time" || option == "--max-events";
    if (path == nullptr && !numeric) {
      *error = "unknown argument " + option +
               " (arguments: --time T, --script FILE, --trace FILE, --png FILE, --frames DIR, "
               "--text-png FILE, --max-events N)";
      return false;
    }
    if (i + 1 >= argc) {
      *error = option + " needs a value";
      return false;
    }
    // The next argument is the value whatever it looks like: --trace --png sets the trace file to
    // --png.
    const char* value = argv[++i];
    if (path != nullptr) {
      if (*value == '\0') {
        *error = option + " needs a file name";
        return false;
      }
      *path = value;
    } else if (option == "--time") {
      if (!parse_int64(value, &parsed.time)) {
        *error = "--time needs a whole number of seconds, not " + std::string(value);
        return false;
      }
    } else if (!parse_int64(value, &parsed.max_events) || parsed.max_events < 0) {
      *error = "--max-events needs a whole number of at least 0, not " + std::string(value);
      return false;
    }
  }
  *options = parsed;
  return true;
}
