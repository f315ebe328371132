// Output files that never destroy what the user owns.
//
// A regular file (or one that does not exist yet) is written to a temporary file in the target's
// directory and renamed over it only when complete, so a failed run leaves the target as it was.
// The temporary file has no name where the file system allows it (it is linked into place at
// the end), so not even SIGKILL leaves one behind; a named one is removed by the fatal signals.
// A symbolic link is followed, so the rename updates its target and the link stays. An existing
// file the caller may not write is refused ("Permission denied"), as the shell refuses it.
// Anything else the path names (a device, a FIFO, "-" for standard output) is written in place
// and never removed. Every path is resolved through directory descriptors, so no length limit
// of a whole path applies beyond the one of the name given.
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <string_view>

struct OutputFile {
  std::string path;       // as the user named it
  int dir_fd = -1;        // the directory the finished file goes into
  std::string name;       // its name there (a symbolic link's target)
  std::string temp_name;  // a named temporary file in dir_fd; empty when unnamed or in place
  bool unnamed = false;   // an unnamed temporary file, linked in at the commit
  FILE* file = nullptr;   // open between output_open and output_commit / output_abort
  bool is_stdout = false;
};

// Opens the output for writing. On failure returns false with the system's reason in *reason
// ("Is a directory", "No such file or directory", "Permission denied", ...); nothing is created.
bool output_open(OutputFile& out, const std::string& path, std::string* reason);

// Flushes and closes the file and renames the temporary file over the target. On failure the
// temporary file is removed, the target is left as it was, and *reason says why.
bool output_commit(OutputFile& out, std::string* reason);

// Closes the file and removes the temporary file; the target is left as it was.
void output_abort(OutputFile& out);

// Writes bytes as the whole file at path, opened and put in place as above; false with the
// reason, the target left as it was.
bool output_write_whole(const std::string& path, std::string_view bytes, std::string* reason);

// How a message names an output path: "standard output" for "-", otherwise the path escaped, so
// that the message is one line whatever the name holds.
std::string output_name_for_message(const std::string& path);

// Whether an output path names the file `input` describes (same device and inode), so that a
// run would overwrite its own input. "-" and paths that do not exist name no input.
bool output_names_file(const std::string& path, const struct stat& input);

// Where an output path leads, to tell outputs that are one file before a run writes them: the
// file itself when it exists (through any symbolic or hard link), and the directory it is (or
// would be) made in with its name there.
struct OutputTarget {
  bool known = false;      // false when the path leads nowhere (the open reports why)
  bool is_stdout = false;  // "-"
  bool exists = false;
  bool is_device = false;  // a character device: /dev/null and the like take any number of writers
  dev_t dev = 0;           // the file's, when it exists
  ino_t ino = 0;
  dev_t dir_dev = 0;  // the directory's
  ino_t dir_ino = 0;
  std::string name;  // the name in that directory
};

OutputTarget output_target(const std::string& path);

// Whether two outputs would write one file: the same file, or the same new name in one directory
// (standard output counts as one file).
bool output_targets_clash(const OutputTarget& a, const OutputTarget& b);

// The final flush and close of standard output, which a program checks before it ends: false with
// the reason when anything written to it was lost (a full device, a closed pipe).
bool output_close_stdout(std::string* reason);
