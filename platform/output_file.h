// Output files that never destroy what the user owns.
//
// A regular file (or one that does not exist yet) is written to a temporary file beside it and
// renamed over it only when complete, so a failed run leaves the target as it was. Anything else
// the path names (a device, a FIFO, "-" for standard output) is written in place and never
// removed.
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <string>

struct OutputFile {
  std::string path;        // as the user named it
  std::string final_path;  // where the finished file goes (a symbolic link's target)
  std::string temp_path;   // empty when written in place
  FILE* file = nullptr;    // open between output_open and output_commit / output_abort
  bool is_stdout = false;
};

// Opens the output for writing. On failure returns false with the system's reason in *reason
// ("Is a directory", "No such file or directory", ...); nothing is created.
bool output_open(OutputFile& out, const std::string& path, std::string* reason);

// Flushes and closes the file and renames the temporary file over the target. On failure the
// temporary file is removed, the target is left as it was, and *reason says why.
bool output_commit(OutputFile& out, std::string* reason);

// Closes the file and removes the temporary file; the target is left as it was.
void output_abort(OutputFile& out);

// Whether an output path names the file `input` describes (same device and inode), so that a
// run would overwrite its own input. "-" and paths that do not exist name no input.
bool output_names_file(const std::string& path, const struct stat& input);

// The final flush and close of standard output, which a program checks before it ends: false with
// the reason when anything written to it was lost (a full device, a closed pipe).
bool output_close_stdout(std::string* reason);
