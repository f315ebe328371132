// vexlo-run: runs any kit program headless, on the kit's run device, with the outputs of the
// headless runner.
//
//   vexlo-run [OPTION]... [--] PROGRAM [ARGS...]
//
// It checks the run's files, describes the run in the environment and starts PROGRAM, whose
// vexlo_startup then opens the run device; the device sends what the program drew down a pipe,
// and vexlo-run writes the files. The program's exit status is vexlo-run's; 2 for bad arguments
// or a file of the run that cannot be read or opened for writing, 1 when writing an output
// failed, 127 when PROGRAM cannot be found and 126 when it cannot be executed.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "platform/run_channel.h"
#include "platform/run_options.h"
#include "platform/user_file.h"
#include "tools/run_files.h"

namespace {

const RunCommandLine TOOL = {
    "vexlo-run", "[--] PROGRAM [ARGS...]",
    "Runs the VEXLO program PROGRAM with its ARGS on a simulated window system, with no display,\n"
    "and writes what it drew. The first argument that is not an option is the program.",
    RUN_FOR_EVERY_PROGRAM, true};

int fail(int status, const std::string& message) {
  std::fprintf(stderr, "vexlo-run: %s\n", message.c_str());
  return status;
}

// In the child: the run in the environment, then the program. A program that cannot be started
// says so through the status pipe, closed on a successful exec.
[[noreturn]] void start_program(const RunOptions& options, int channel, int status_pipe,
                                std::vector<const char*>& program) {
  run_options_to_environment(options);
  setenv(RUN_CHANNEL_VARIABLE, std::to_string(channel).c_str(), 1);
  program.push_back(nullptr);
  execvp(program[0], const_cast<char* const*>(program.data()));
  const int failure = errno;
  ssize_t written = 0;
  do {
    written = write(status_pipe, &failure, sizeof failure);
  } while (written < 0 && errno == EINTR);
  _exit(127);
}

}  // namespace

int main(int argc, char** argv) {
  // Past the file size limit a write fails with its reason, a message to standard error included,
  // instead of SIGXFSZ ending the tool without its one line.
  user_file_ignore_size_signal();
  RunOptions options;
  std::vector<const char*> program;
  if (const int status = run_options_from_command_line(TOOL, argc, argv, &options, &program);
      status >= 0)
    return status;
  if (program.empty())
    return fail(COMMAND_LINE_EXIT_USAGE, "no program to run (see vexlo-run --help)");

  std::string error;
  RunFiles files;
  if (!files.open(options, &error)) return fail(COMMAND_LINE_EXIT_USAGE, error);

  int channel[2];
  int status_pipe[2];
  if (pipe2(channel, O_CLOEXEC) != 0 || pipe2(status_pipe, O_CLOEXEC) != 0)
    return fail(126, std::string("cannot make a pipe: ") + std::strerror(errno));
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return fail(126, std::string("cannot start a process: ") + std::strerror(errno));
  if (child == 0) {
    // The program's end of the channel stays open across exec; the kit closes it for programs
    // the program starts in turn.
    close(channel[0]);
    close(status_pipe[0]);
    const int inherited = fcntl(channel[1], F_GETFD);
    fcntl(channel[1], F_SETFD, inherited & ~FD_CLOEXEC);
    start_program(options, channel[1], status_pipe[1], program);
  }
  close(channel[1]);
  close(status_pipe[1]);
  // Interrupting the terminal's foreground group reaches the program, which ends the run.
  signal(SIGINT, SIG_IGN);
  signal(SIGPIPE, SIG_IGN);

  int exec_failure = 0;
  ssize_t got = 0;
  do {
    got = read(status_pipe[0], &exec_failure, sizeof exec_failure);
  } while (got < 0 && errno == EINTR);
  close(status_pipe[0]);
  const bool started = got != static_cast<ssize_t>(sizeof exec_failure);

  std::string channel_error;
  bool kit_started = false;
  const bool channel_ok =
      !started || run_channel_read(channel[0], files, &kit_started, &channel_error);
  close(channel[0]);
  int wait_status = 0;
  while (waitpid(child, &wait_status, 0) < 0 && errno == EINTR) {
  }
  if (!started) {
    files.abandon();
    return fail(exec_failure == ENOENT ? 127 : 126, "cannot run " + command_line_shown(program[0]) +
                                                        ": " + std::strerror(exec_failure));
  }
  if (WIFSIGNALED(wait_status)) {
    // Killed, it ended no run: its outputs are not put in place.
    files.abandon();
    return 128 + WTERMSIG(wait_status);
  }
  const int program_status = WEXITSTATUS(wait_status);
  if (!channel_ok) {
    files.abandon();
    return fail(RUN_EXIT_WRITE_FAILED, channel_error);
  }
  // Not a kit program, or one that ended before its start-up: there is no run to write, and an
  // output asked of it is a failure, not an empty success.
  if (!kit_started && !files.abandon_unstarted(&error)) {
    return fail(program_status != RUN_EXIT_OK ? program_status : RUN_EXIT_WRITE_FAILED, error);
  }
  if (!files.finish(&error)) return fail(RUN_EXIT_WRITE_FAILED, error);
  std::string reason;
  if (!output_close_stdout(&reason) && program_status == RUN_EXIT_OK)
    return fail(RUN_EXIT_WRITE_FAILED, "cannot write standard output: " + reason);
  // A run that stopped where nobody asked says so, whatever the program then did.
  if (files.stop_status() != RUN_EXIT_OK)
    return fail(program_status != RUN_EXIT_OK ? program_status : files.stop_status(),
                files.stop_message());
  return program_status;
}
