// The files of a headless run, which the tool that asks for the run owns: the script checked and
// the outputs opened before the run, the trace and the frames written as the run's device hands
// them over, the pictures written and everything put in place after it.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/run_options.h"
#include "platform/run_sink.h"
#include "platform/user_file.h"

class RunFiles final : public RunSink {
 public:
  ~RunFiles() override;

  // Checks every file before anything is opened for writing, then opens the outputs: a bad path
  // is reported before the run, and an output that names the script is refused before it can
  // empty it. False with one line in *error; nothing is left behind then.
  bool open(const RunOptions& options, std::string* error);

  void trace(std::string_view text) override;
  void frame(int64_t event, const Surface& picture, bool same) override;
  void end(const Surface& picture, const Surface& text_window) override;
  void sound(const int16_t* samples, int64_t count) override;
  void stopped(int status, std::string_view message) override;

  // How the run stopped where nobody asked it to: its status and line (the first, should there
  // be more); RUN_EXIT_OK when it ended as asked.
  int stop_status() const { return stop_status_; }
  const std::string& stop_message() const { return stop_message_; }

  // After the run: writes the pictures and puts every output in place. False with one line in
  // *error for the first output that could not be written (its target is left as it was).
  bool finish(std::string* error);
  // Removes what the run has written beside its targets, which stay as they were.
  void abandon();
  // For a program that never started the kit: abandons the outputs. False with one line naming the
  // first output asked for; true when none was.
  bool abandon_unstarted(std::string* error);

 private:
  bool write_frame(const std::string& path, const Surface& picture, bool same, std::string* reason);
  void flush_trace();

  RunOptions options_;
  OutputFile trace_;
  OutputFile png_;
  OutputFile text_png_;
  OutputFile wav_;
  int64_t wav_samples_ = 0;  // written
  std::string wav_error_;
  std::string trace_error_;  // why the trace could not be written, from the first failure
  static constexpr size_t TRACE_BLOCK = size_t{1} << 20;
  std::string trace_block_;  // trace lines not yet written
  std::string frame_error_;
  std::string last_frame_path_;
  std::string last_frame_file_;  // its bytes, once a copy has needed them
  bool ended_ = false;
  Surface end_picture_;
  Surface end_text_window_;
  struct stat frames_made_ = {};
  int stop_status_ = 0;
  std::string stop_message_;  // the frames directory, when this run made it
};
