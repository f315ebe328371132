// The user's files: every script, companion, output, score and settings file is opened, read and
// written here, by one set of rules.
//
// Reading: only a regular file is read, opened without blocking (a FIFO with no writer would
// wait for ever), and never more than the caller's limit; a FIFO, a device or a directory is
// refused with one reason.
//
// Writing: a regular file (or one that does not exist yet) is written to a temporary file in the
// target's directory and renamed over it only when complete, so a failed run leaves the target as
// it was. The temporary file has no name where the file system allows it (it is linked into place
// at the end), so not even SIGKILL leaves one behind; a named one is locked while it is written
// and removed by the fatal signals, and one a killed writer left is removed by the next owner of
// the directory (user_file_remove_leftovers). The finished file keeps the target's mode. A
// symbolic link is followed, so the rename updates its target and the link stays, a dangling one
// included; a hard link's other names keep the earlier contents, and the caller is told. An
// existing file the caller may not write is refused ("Permission denied"), as the shell refuses
// it. A device name of the program's own descriptors ("-", /dev/stdout, /dev/stderr, /dev/fd/N)
// is written as a stream to that descriptor, and anything else the path names (a device, a FIFO)
// is written in place and never removed. SIGXFSZ is ignored once a file is written, so a write
// past the size limit fails with "File too large" instead of killing the program. Every path is
// resolved through directory descriptors, so no length limit of a whole path applies beyond the
// one of the name given.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

// --- reading ---

enum UserFileRead { USER_FILE_READ, USER_FILE_MISSING, USER_FILE_UNREADABLE };

// Why an open descriptor is no file to read or write whole: a directory ("Is a directory") or
// anything else that is not a regular file ("not a regular file"); nullptr for a regular file.
const char* user_file_not_regular(int fd);

// Opens path for reading when it is a regular file, without waiting on a FIFO; the descriptor
// reads with ordinary blocking reads. -1 with the reason otherwise (*missing true when nothing
// has that name).
int user_file_open_regular(const std::string& path, std::string* reason, bool* missing = nullptr);

// Reads the regular file at path whole into *bytes, refusing one larger than limit bytes. The
// room is taken once at the file's size, so a large file costs its size in memory and no more.
UserFileRead user_file_read(const std::string& path, size_t limit, std::string* bytes,
                            std::string* reason);

// The same into memory that room(context, size) gives (kept from an earlier call): called with
// the file's size, and with a larger one should the file grow while it is read. *size is what
// was read.
UserFileRead user_file_read_into(const std::string& path, size_t limit,
                                 char* (*room)(void* context, size_t size), void* context,
                                 size_t* size, std::string* reason);

// --- writing ---

struct OutputFile {
  std::string path;       // as the user named it
  int dir_fd = -1;        // the directory the finished file goes into
  std::string name;       // its name there (a symbolic link's target)
  std::string temp_name;  // a named temporary file in dir_fd; empty when unnamed or in place
  bool unnamed = false;   // an unnamed temporary file, linked in at the commit
  FILE* file = nullptr;   // open between output_open and output_commit / output_abort
  bool is_stdout = false;
  bool sync = false;        // flushed to the disk before it is renamed into place
  nlink_t other_names = 0;  // the target's hard links besides this name, which keep the old file
};

// How a file is written beyond the rules above.
struct OutputChoices {
  bool sync = false;        // flushed to the disk before the rename (a kept file)
  bool owner_only = false;  // a new file readable by its owner alone (0600), not by the umask
};

// Opens the output for writing. On failure returns false with the system's reason in *reason
// ("Is a directory", "No such file or directory", "Permission denied", ...); nothing is created.
bool output_open(OutputFile& out, const std::string& path, std::string* reason,
                 OutputChoices choices = {});

// Flushes and closes the file and renames the temporary file over the target. On failure the
// temporary file is removed, the target is left as it was, and *reason says why.
bool output_commit(OutputFile& out, std::string* reason);

// Closes the file and removes the temporary file; the target is left as it was.
void output_abort(OutputFile& out);

// Writes bytes as the whole file at path, opened and put in place as above; false with the
// reason, the target left as it was.
bool output_write_whole(const std::string& path, std::string_view bytes, std::string* reason,
                        OutputChoices choices = {}, nlink_t* other_names = nullptr);

// What a caller says of a file written through one of its names: "" when it had no other, else
// that its other names (hard links) keep the earlier contents.
std::string output_other_names_note(nlink_t other_names);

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
  int descriptor = -1;     // the program's descriptor a device name stands for ("-" is 1)
  bool exists = false;
  bool is_device = false;  // a character device: /dev/null and the like take any number of writers
  dev_t dev = 0;           // the file's, when it exists
  ino_t ino = 0;
  dev_t dir_dev = 0;  // the directory's
  ino_t dir_ino = 0;
  std::string name;  // the name in that directory
};

OutputTarget output_target(const std::string& path);

// Whether two outputs would write one file: the same file, the same new name in one directory, or
// one descriptor of the program.
bool output_targets_clash(const OutputTarget& a, const OutputTarget& b);

// Ignores SIGXFSZ (unless the program handles it), so that a write past the file size limit fails
// with EFBIG for the writer to report; every writer here does it, and a writer of its own (a
// script's recording) calls it.
void user_file_ignore_size_signal();

// Removes what killed writers left in the directory that holds path: this module's named
// temporaries, and the "NAME.XXXXXX" files the game's earlier versions wrote path's name through,
// each only while no live writer holds it. For the owner of the directory's lock.
void user_file_remove_leftovers(const std::string& path);

// The final flush and close of standard output, which a program checks before it ends: false with
// the reason when anything written to it was lost (a full device, a closed pipe).
bool output_close_stdout(std::string* reason);
