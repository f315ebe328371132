// The files of a headless run.
#include "tools/run_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "kit/window_sizes.h"
#include "platform/disk_room.h"
#include "platform/message_text.h"
#include "platform/png_writer.h"
#include "platform/wav_writer.h"

namespace {

// A frame's PNG file is some kilobytes; one past this is not the frame this run wrote.
constexpr size_t FRAME_BYTES_MAX = size_t{64} * 1024 * 1024;

std::string reason() {
  return std::strerror(errno);
}

// The outputs that would write one file, named by their options: every pair is refused before
// the run, which would otherwise lose one of them (or write a picture over the frames).
bool check_outputs_apart(const RunOptions& options, std::string* error) {
  const std::pair<const char*, const std::string*> outputs[] = {{"--trace", &options.trace},
                                                                {"--png", &options.png},
                                                                {"--text-png", &options.text_png},
                                                                {"--wav", &options.wav},
                                                                {"--frames", &options.frames}};
  std::vector<std::pair<const char*, OutputTarget>> seen;
  for (const auto& [option, path] : outputs) {
    if (path->empty()) continue;
    const OutputTarget target = output_target(*path);
    for (const auto& [other, other_target] : seen) {
      if (output_targets_clash(other_target, target)) {
        *error = std::string(other) + " and " + option +
                 " name one file: " + output_name_for_message(*path);
        return false;
      }
    }
    seen.emplace_back(option, target);
  }
  return true;
}

// The script as the kit's playback will take it: a regular file that can be read.
bool check_script(const std::string& path, struct stat* info, std::string* error) {
  std::string why;
  const int fd = user_file_open_regular(path, &why);
  if (fd >= 0 && fstat(fd, info) != 0) why = reason();
  if (fd >= 0) close(fd);
  if (why.empty()) return true;
  *error = "cannot read " + escaped_for_message(path) + ": " + why;
  return false;
}

// Makes the directory when it is missing; *made then describes it.
bool check_frames_directory(const std::string& path, struct stat* made, std::string* error) {
  const std::string name = escaped_for_message(path);
  struct stat info;
  if (stat(path.c_str(), &info) != 0) {
    if (errno != ENOENT || mkdir(path.c_str(), 0777) != 0 || stat(path.c_str(), made) != 0) {
      *error = "cannot write into " + name + ": " + reason();
      return false;
    }
    return true;
  }
  if (!S_ISDIR(info.st_mode)) {
    *error = "cannot write into " + name + ": Not a directory";
    return false;
  }
  if (access(path.c_str(), W_OK | X_OK) != 0) {
    *error = "cannot write into " + name + ": " + reason();
    return false;
  }
  return true;
}

// Puts an output in place; a file with other names (hard links) is said to have kept the earlier
// contents under them, on standard error, as the run's only word about a written output.
bool commit_and_tell(OutputFile& out, std::string* why) {
  const nlink_t others = out.other_names;
  const std::string path = out.path;
  if (!output_commit(out, why)) return false;
  if (others > 0) {
    std::fprintf(stderr, "%s: %s: %s\n", program_invocation_short_name,
                 output_name_for_message(path).c_str(), output_other_names_note(others).c_str());
  }
  return true;
}

// Writes a picture into its opened output and puts it in place; false with the message.
bool finish_png(OutputFile& out, const Surface& surface, int width, int height,
                std::string* error) {
  std::string why;
  if (!png_write_file(out.file, surface, width, height, &why)) {
    output_abort(out);
  } else if (commit_and_tell(out, &why)) {
    return true;
  }
  *error = "cannot write " + output_name_for_message(out.path) + ": " + why;
  return false;
}

}  // namespace

RunFiles::~RunFiles() {
  abandon();
}

bool RunFiles::open(const RunOptions& options, std::string* error) {
  options_ = options;
  struct stat script_info;
  if (!options.script.empty() && !check_script(options.script, &script_info, error)) return false;
  if (!check_outputs_apart(options_, error)) return false;
  const std::pair<const std::string*, OutputFile*> outputs[] = {{&options_.trace, &trace_},
                                                                {&options_.png, &png_},
                                                                {&options_.text_png, &text_png_},
                                                                {&options_.wav, &wav_}};
  if (!options.script.empty()) {
    for (const auto& [path, out] : outputs) {
      if (output_names_file(*path, script_info)) {
        *error =
            "cannot write " + output_name_for_message(*path) + ": it is the script being played";
        return false;
      }
    }
  }
  for (const auto& [path, out] : outputs) {
    std::string why;
    if (!path->empty() && !output_open(*out, *path, &why)) {
      *error = "cannot write " + output_name_for_message(*path) + ": " + why;
      abandon();
      return false;
    }
  }
  std::string why;
  if (wav_.file != nullptr && !wav_begin(wav_.file, &why)) {
    *error = "cannot write " + output_name_for_message(options_.wav) + ": " + why;
    abandon();
    return false;
  }
  // Last, as it may make the directory: a run refused for another file leaves none behind.
  if (!options.frames.empty() && !check_frames_directory(options.frames, &frames_made_, error)) {
    abandon();
    return false;
  }
  return true;
}

// A night game traces hundreds of megabytes in lines of some twenty bytes: they are gathered here
// and written a block of TRACE_BLOCK bytes at a time, past the stream's small buffer.
void RunFiles::trace(std::string_view text) {
  if (trace_.file == nullptr || !trace_error_.empty()) return;
  trace_block_.append(text);
  if (trace_block_.size() >= TRACE_BLOCK) flush_trace();
}

void RunFiles::flush_trace() {
  if (trace_.file != nullptr && trace_error_.empty() && !trace_block_.empty() &&
      !disk_room_for(fileno(trace_.file), trace_block_.size(), &trace_error_)) {
    trace_block_.clear();
    return;
  }
  if (trace_.file != nullptr && trace_error_.empty() && !trace_block_.empty() &&
      std::fwrite(trace_block_.data(), 1, trace_block_.size(), trace_.file) != trace_block_.size())
    trace_error_ = reason();
  trace_block_.clear();
}

// The frame as a copy of the last one's file when the picture is the same: most events of a
// halted game or an open menu change nothing, and encoding is most of a frames run.
bool RunFiles::write_frame(const std::string& path, const Surface& picture, bool same,
                           std::string* why) {
  if (same && !last_frame_path_.empty() &&
      (!last_frame_file_.empty() || user_file_read(last_frame_path_, FRAME_BYTES_MAX,
                                                   &last_frame_file_, why) == USER_FILE_READ) &&
      output_write_whole(path, last_frame_file_, why))
    return true;
  if (!png_write(path, picture, VEXLO_CLIENT_WIDTH, VEXLO_CLIENT_HEIGHT, why)) return false;
  last_frame_path_ = path;
  last_frame_file_.clear();
  return true;
}

void RunFiles::frame(int64_t event, const Surface& picture, bool same) {
  if (options_.frames.empty() || !frame_error_.empty()) return;
  char name[32];
  std::snprintf(name, sizeof name, "/event-%06" PRId64 ".png", event);
  const std::string path = options_.frames + name;
  std::string why;
  // A frame takes at most its picture's bytes.
  const uint64_t most = static_cast<uint64_t>(picture.pixels.size()) * sizeof(uint32_t);
  if (!disk_room_for(options_.frames, most, &why) || !write_frame(path, picture, same, &why))
    frame_error_ = "cannot write " + escaped_for_message(path) + ": " + why;
}

void RunFiles::end(const Surface& picture, const Surface& text_window) {
  ended_ = true;
  if (png_.file != nullptr) end_picture_ = picture;
  if (text_png_.file != nullptr) end_text_window_ = text_window;
}

void RunFiles::sound(const int16_t* samples, int64_t count) {
  if (wav_.file == nullptr || !wav_error_.empty()) return;
  if (wav_append(wav_.file, samples, count, &wav_error_)) wav_samples_ += count;
}

void RunFiles::stopped(int status, std::string_view message) {
  if (stop_status_ != 0) return;
  stop_status_ = status;
  stop_message_ = message;
}

bool RunFiles::finish(std::string* error) {
  std::string failure;
  auto note = [&failure](const std::string& message) {
    if (failure.empty()) failure = message;
  };
  if (trace_.file != nullptr) {
    flush_trace();
    std::string why;
    if (!trace_error_.empty()) {
      output_abort(trace_);
      note("cannot write " + output_name_for_message(options_.trace) + ": " + trace_error_);
    } else if (!commit_and_tell(trace_, &why)) {
      note("cannot write " + output_name_for_message(options_.trace) + ": " + why);
    }
  }
  if (!frame_error_.empty()) note(frame_error_);
  if (wav_.file != nullptr) {
    std::string why = wav_error_;
    if (!why.empty() || !wav_finish(wav_.file, wav_samples_, &why) ||
        !commit_and_tell(wav_, &why)) {
      output_abort(wav_);
      note("cannot write " + output_name_for_message(options_.wav) + ": " + why);
    }
  }
  struct Picture {
    OutputFile* out;
    const Surface* surface;
    int width, height;
  };
  const Picture pictures[] = {
      {&png_, &end_picture_, VEXLO_CLIENT_WIDTH, VEXLO_CLIENT_HEIGHT},
      {&text_png_, &end_text_window_, VEXLO_TEXT_WINDOW_WIDTH, VEXLO_TEXT_WINDOW_HEIGHT}};
  for (const Picture& p : pictures) {
    if (p.out->file == nullptr) continue;
    std::string png_error;
    if (!ended_) {
      output_abort(*p.out);
      note("cannot write " + output_name_for_message(p.out->path) +
           ": the program ended before its run did");
    } else if (!finish_png(*p.out, *p.surface, p.width, p.height, &png_error)) {
      note(png_error);
    }
  }
  abandon();
  if (failure.empty()) return true;
  *error = failure;
  return false;
}

void RunFiles::abandon() {
  for (OutputFile* out : {&trace_, &png_, &text_png_, &wav_}) output_abort(*out);
}

bool RunFiles::abandon_unstarted(std::string* error) {
  abandon();
  // The frames directory made for the run goes too, while it is still that directory and empty.
  struct stat now;
  if (frames_made_.st_ino != 0 && stat(options_.frames.c_str(), &now) == 0 &&
      now.st_dev == frames_made_.st_dev && now.st_ino == frames_made_.st_ino) {
    rmdir(options_.frames.c_str());
  }
  for (const std::string* path :
       {&options_.trace, &options_.png, &options_.text_png, &options_.wav, &options_.frames}) {
    if (path->empty()) continue;
    *error =
        "cannot write " + output_name_for_message(*path) + ": the program ended before its run did";
    return false;
  }
  return true;
}
