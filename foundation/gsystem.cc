#include "foundation/gsystem.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/gstream.h"

extern char **environ;

namespace {

// The children started by Spawn and not yet reaped. Only these are waited
// for, so that children started elsewhere (by popen, say) are left alone.
std::vector<pid_t> spawned;

bool IsValidName(const char *name) {
  return name && *name && !std::strchr(name, '=');
}

const char *Interpreter() {
  for (const char *variable : {"COMSPEC", "SHELL"}) {
    const char *value = std::getenv(variable);
    if (value && *value) return value;
  }
  return access("/bin/sh", X_OK) == 0 ? "/bin/sh" : nullptr;
}

// Splits a command line into words at blanks and tabs; a double-quoted
// stretch keeps its blanks and loses its quotes.
std::vector<std::string> SplitWords(const char *line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, quoted = false;
  for (const char *p = line; *p; ++p) {
    if (*p == '"') {
      quoted = !quoted;
      inWord = true;
    } else if (!quoted && (*p == ' ' || *p == '\t')) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += *p;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

int SpawnFailed(const char *command) {
  gerr << "System::Spawn: Error executing " << '"' << command << '"' << '\n';
  return -1;
}

}  // namespace

const char *System::GetEnv(const char *name) { return name ? std::getenv(name) : nullptr; }

int System::SetEnv(const char *name, const char *value) {
  if (!IsValidName(name) || !value) return -1;
  return setenv(name, value, 1) == 0 ? 0 : -1;
}

int System::UnSetEnv(const char *name) {
  if (!IsValidName(name)) return -1;
  return unsetenv(name) == 0 ? 0 : -1;
}

int System::Shell(const char *command) {
  if (!command) command = Interpreter();
  if (!command || std::system(nullptr) == 0) {
    gerr << "System::Shell: Command interpreter not found or\n";
    gerr << "               feature not implemented for this compiler.\n";
    return -1;
  }
  const int status = std::system(command);
  if (status == -1 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

int System::Spawn(const char *command) {
  ReapSpawned();
  if (!command) command = Interpreter();
  if (!command) return SpawnFailed("");

  std::vector<std::string> words = SplitWords(command);
  if (words.empty()) return SpawnFailed(command);
  std::vector<char *> argv;
  for (std::string &w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  // The child reads the null device, never the console's own input: a
  // program started beside the interpreter must not take the user's keys.
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return SpawnFailed(command);
  pid_t pid;
  const bool started =
      posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0 &&
      posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  if (!started) return SpawnFailed(command);
  spawned.push_back(pid);
  return 0;
}

int System::ReapSpawned() {
  std::erase_if(spawned, [](pid_t pid) {
    int status;
    pid_t r;
    do {
      r = waitpid(pid, &status, WNOHANG);
    } while (r == -1 && errno == EINTR);
    return r != 0;  // finished, or no longer our child
  });
  return static_cast<int>(spawned.size());
}

char *System::ConvertSlashes(char *path) {
  for (char *p = path; *p; ++p)
    if (*p == '/' || *p == '\\') *p = Slash();
  return path;
}
