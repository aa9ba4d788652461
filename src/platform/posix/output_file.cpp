#include "platform/output_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/posix/write_all.h"
#include "platform/system_error.h"

namespace prn {
namespace {

using Outcome = OutputFile::Outcome;

// The same bound as the kernel's, so a loop of links is refused rather than followed.
constexpr int kMaxLinkHops = 40;

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::optional<std::string> readLink(const std::string& path, std::size_t sizeHint) {
  // Some links (those in /proc) report a size of 0, so grow until the text fits.
  std::vector<char> text(sizeHint < 256 ? 256 : sizeHint + 1);
  for (;;) {
    const ssize_t length = ::readlink(path.c_str(), text.data(), text.size());
    if (length < 0) return std::nullopt;
    if (static_cast<std::size_t>(length) < text.size()) {
      return std::string(text.data(), static_cast<std::size_t>(length));
    }
    text.resize(text.size() * 2);
  }
}

// Follows symbolic links in the last component until it names something that is not a link
// or does not exist. Null on a loop or an unreadable link.
std::optional<std::string> finalTarget(const std::string& path) {
  std::string current = path;
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    struct stat status;
    if (::lstat(current.c_str(), &status) != 0) {
      if (errno == ENOENT) return current;
      return std::nullopt;
    }
    if (!S_ISLNK(status.st_mode)) return current;
    if (hop == kMaxLinkHops) break;
    std::optional<std::string> target = readLink(current, static_cast<std::size_t>(status.st_size));
    if (!target || target->empty()) return std::nullopt;
    if ((*target)[0] == '/') {
      current = std::move(*target);
    } else {
      // A relative link is relative to the directory holding the link, not to ours.
      std::string directory = directoryOf(current);
      if (directory == ".") {
        current = std::move(*target);
      } else {
        if (directory.back() != '/') directory += '/';
        current = directory + *target;
      }
    }
  }
  return std::nullopt;
}

int openRetrying(const std::string& path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

bool canOpenForWriting(const std::string& path) {
  // No O_TRUNC: the probe must leave the file as it is. O_NONBLOCK keeps it from waiting.
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool canCreateIn(const std::string& directory) {
  struct stat status;
  return ::stat(directory.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
         ::access(directory.c_str(), W_OK | X_OK) == 0;
}

// True when `status` is the regular file that `source` reads.
bool isFileOf(const struct stat& status, const RawInput* source) {
  if (source == nullptr || !S_ISREG(status.st_mode)) return false;
  const std::optional<FileIdentity> identity = source->identity();
  return identity && *identity == FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                                               static_cast<std::uint64_t>(status.st_ino)};
}

// Writes all of `content` at the file's current offset.
bool writeContent(int fd, const FileContent& content) {
  return content.writeTo([fd](std::string_view piece) { return posix::writeAll(fd, piece); });
}

// Asks the kernel to start putting the file's bytes in [from, to) on the disk now, without
// waiting: the fsync that must follow then finds most of them there already. Only Linux can.
void startWriteback([[maybe_unused]] int fd, [[maybe_unused]] off_t from,
                    [[maybe_unused]] off_t to) {
#if defined(__linux__)
  ::sync_file_range(fd, from, to - from, SYNC_FILE_RANGE_WRITE);
#endif
}

// Writes all of `content` into the new file `fd` from its start, the disk set to work on each
// stretch as it is written rather than all of it at the fsync.
bool writeNewFileContent(int fd, const FileContent& content) {
  constexpr off_t kWritebackStretch = 512 * 1024;
  off_t written = 0, sent = 0;
  return content.writeTo([&](std::string_view piece) {
    if (!posix::writeAll(fd, piece)) return false;
    written += static_cast<off_t>(piece.size());
    if (written - sent >= kWritebackStretch) {
      startWriteback(fd, sent, written);
      sent = written;
    }
    return true;
  });
}

// Writes `bytes` at `offset`, whatever the file's current offset, and moves `offset` past them.
bool writeAllAt(int fd, std::string_view bytes, off_t& offset) {
  while (!bytes.empty()) {
    const std::size_t chunk = std::min(bytes.size(), posix::kLargestWrite);
    const ssize_t written = ::pwrite(fd, bytes.data(), chunk, offset);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (written == 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
    offset += written;
  }
  return true;
}

// Writes all of `content` from the start of the file, whatever its current offset.
bool writeContentFromStart(int fd, const FileContent& content) {
  off_t offset = 0;
  return content.writeTo([&](std::string_view piece) { return writeAllAt(fd, piece, offset); });
}

bool writeDirectly(const std::string& path, const FileContent& content) {
  const int fd = openRetrying(path, O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = writeContent(fd, content);
  const bool closed = ::close(fd) == 0;
  return written && closed;
}

// Makes a rename or a new name in `directory` durable; the file is already in place, so this
// is best effort.
void syncDirectory(const std::string& directory) {
  const int fd = openRetrying(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Holds the signals of `set` off for its lifetime, or until release().
class HeldSignals {
 public:
  explicit HeldSignals(const sigset_t& set) {
    held_ = ::sigprocmask(SIG_BLOCK, &set, &saved_) == 0;
  }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;
  ~HeldSignals() { release(); }
  void release() {
    if (!held_) return;
    // The caller may still want the errno of what it did while they were held.
    const int error = errno;
    ::sigprocmask(SIG_SETMASK, &saved_, nullptr);
    errno = error;
    held_ = false;
  }

 private:
  sigset_t saved_;
  bool held_ = false;
};

sigset_t allSignals() {
  sigset_t set;
  ::sigfillset(&set);
  return set;
}

// The signals whose default action ends the process and that can be caught: no temporary
// file may outlive them. SIGXFSZ is not among them: it is ignored while the driver is written,
// so that a file-size limit fails the write, which then says why.
constexpr int kEndingSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1,
    SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGIO
    SIGIO,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

// Those signals and the real-time ones, whose default action ends the process too.
template <typename Visit>
void forEachEndingSignal(Visit visit) {
  for (const int signal : kEndingSignals) visit(signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) visit(signal);
}

sigset_t emptySet() {
  sigset_t set;
  ::sigemptyset(&set);
  return set;
}

sigset_t endingSignals() {
  sigset_t set = emptySet();
  forEachEndingSignal([&](int signal) { ::sigaddset(&set, signal); });
  return set;
}

// What the signal handler needs: the temporary name to remove. A handler can reach nothing but
// static storage, so this is the one piece of state outside the run's objects; it changes only
// while the ending signals are held off.
struct PendingRemoval {
  char name[PATH_MAX];
  volatile std::sig_atomic_t armed;
};
PendingRemoval pendingRemoval;

// Only async-signal-safe calls: remove the name, put back the default action (which ends the
// process), and send the signal again, so that the caller sees the run end by the signal it
// sent.
extern "C" void removeTemporaryAndEnd(int signal) {
  if (pendingRemoval.armed) ::unlink(pendingRemoval.name);
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  ::sigaction(signal, &byDefault, nullptr);
  ::raise(signal);
}

// Puts errno back as it was at construction, around a clean-up after a failure whose reason
// is still to be told.
class KeptErrno {
 public:
  KeptErrno() : error_(errno) {}
  KeptErrno(const KeptErrno&) = delete;
  KeptErrno& operator=(const KeptErrno&) = delete;
  ~KeptErrno() { errno = error_; }

 private:
  int error_;
};

// The candidate names of a temporary file for `base` in `directory`; the process number keeps
// two runs apart, and the attempt number two files of one run.
std::string temporaryName(const std::string& directory, const std::string& base, int attempt) {
  // Within NAME_MAX even for a target whose own name is near it.
  return (directory.back() == '/' ? directory : directory + '/') + '.' + base.substr(0, 200) + '.' +
         std::to_string(::getpid()) + '.' + std::to_string(attempt) + ".tmp";
}

// The process number in a temporary name of `prefix` (".d.drv."), or 0 when `name` is none.
pid_t processOfTemporaryName(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix) || !name.ends_with(".tmp")) return 0;
  name.remove_prefix(prefix.size());
  name.remove_suffix(4);
  const std::size_t dot = name.find('.');
  if (dot == 0 || dot == std::string_view::npos || dot + 1 == name.size()) return 0;
  long long process = 0;
  for (std::size_t i = 0; i != name.size(); ++i) {
    if (i == dot) continue;
    if (name[i] < '0' || name[i] > '9' || process > 1'000'000'000) return 0;
    if (i < dot) process = process * 10 + (name[i] - '0');
  }
  return static_cast<pid_t>(process);
}

// A run killed outright (SIGKILL, which nothing can catch) in the instant between naming its
// finished file and renaming it over the driver leaves that name; the next run for the same
// driver removes the names of processes that are gone.
void removeLeftTemporaries(const std::string& directory, const std::string& base) {
  DIR* entries = ::opendir(directory.c_str());
  if (!entries) return;
  const std::string prefix = '.' + base.substr(0, 200) + '.';
  while (const dirent* entry = ::readdir(entries)) {
    const pid_t process = processOfTemporaryName(entry->d_name, prefix);
    if (process <= 0 || process == ::getpid()) continue;
    if (::kill(process, 0) == 0 || errno == EPERM) continue;  // still running
    ::unlinkat(::dirfd(entries), entry->d_name, 0);
  }
  ::closedir(entries);
}

// Gives the unnamed file `fd` the name `name`; errno tells why not.
bool linkUnnamed(int fd, const std::string& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  if (errno == EEXIST) return false;
  // Without /proc: a way of its own, which only a privileged process may take.
  return ::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;
}

// The name of a temporary file beside the target, which the ending signals remove before they
// end the process, for as long as it exists. The name appears, changes and goes only while
// those signals are held off, so that the handler always knows whether it exists.
class TemporaryName {
 public:
  TemporaryName() {
    struct sigaction action {};
    action.sa_handler = removeTemporaryAndEnd;
    action.sa_mask = endingSignals();
    forEachEndingSignal([&](int signal) {
      struct sigaction current {};
      if (::sigaction(signal, nullptr, &current) != 0) return;
      // Only a signal that would end the process is caught: one the caller ignores (nohup, a
      // background job of a script) or handles itself keeps its action.
      if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) return;
      if (::sigaction(signal, &action, nullptr) == 0) ::sigaddset(&installed_, signal);
    });
  }
  TemporaryName(const TemporaryName&) = delete;
  TemporaryName& operator=(const TemporaryName&) = delete;
  ~TemporaryName() {
    const KeptErrno kept;
    if (exists_) remove();
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    forEachEndingSignal([&](int signal) {
      if (::sigismember(&installed_, signal) == 1) ::sigaction(signal, &byDefault, nullptr);
    });
  }

  // A new empty file under a fresh name: its descriptor, or -1.
  int create(const std::string& directory, const std::string& base) {
    for (int attempt = 0; attempt != 1000; ++attempt) {
      const std::string name = temporaryName(directory, base, attempt);
      if (name.size() >= sizeof pendingRemoval.name) return -1;
      HeldSignals held(endingSignals());
      // 0666 so that a new driver file gets the user's umask, as any other new file does.
      const int fd = openRetrying(name, O_CREAT | O_EXCL | O_WRONLY | O_NOCTTY | O_CLOEXEC, 0666);
      if (fd >= 0) {
        arm(name);
        return fd;
      }
      if (errno != EEXIST) return -1;
    }
    return -1;
  }

  // Gives the unnamed file `fd` a fresh name; false when the system offers no way to.
  bool link(int fd, const std::string& directory, const std::string& base) {
    for (int attempt = 0; attempt != 1000; ++attempt) {
      const std::string name = temporaryName(directory, base, attempt);
      if (name.size() >= sizeof pendingRemoval.name) return false;
      HeldSignals held(endingSignals());
      if (linkUnnamed(fd, name)) {
        arm(name);
        return true;
      }
      if (errno != EEXIST) return false;
    }
    return false;
  }

  // Renames the file to `target`, over the file there when `replace`; errno says why not
  // (EEXIST: a file came there meanwhile, without `replace`).
  bool renameTo(const std::string& target, bool replace) {
    HeldSignals held(endingSignals());
    int renamed =
        replace ? -1
                : ::renameat2(AT_FDCWD, name_.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
    // A file system that cannot rename without replacing takes the plain rename.
    if (replace || (renamed != 0 && (errno == EINVAL || errno == ENOSYS)))
      renamed = ::rename(name_.c_str(), target.c_str());
    if (renamed != 0) return false;
    disarm();
    return true;
  }

  void remove() {
    const KeptErrno kept;
    HeldSignals held(endingSignals());
    ::unlink(name_.c_str());
    disarm();
  }

 private:
  void arm(const std::string& name) {
    name_ = name;
    std::memcpy(pendingRemoval.name, name.c_str(), name.size() + 1);
    pendingRemoval.armed = 1;
    exists_ = true;
  }
  void disarm() {
    pendingRemoval.armed = 0;
    exists_ = false;
  }

  sigset_t installed_ = emptySet();
  std::string name_;
  bool exists_ = false;
};

// The extended attribute names of `path`, or of the open file `fd` when it is not -1; none
// where the file system keeps none. Null when they cannot be read.
std::optional<std::vector<std::string>> attributeNames(const std::string& path, int fd) {
  std::vector<char> list;
  for (;;) {
    const ssize_t size =
        fd >= 0 ? ::flistxattr(fd, nullptr, 0) : ::listxattr(path.c_str(), nullptr, 0);
    if (size < 0) {
      if (errno == ENOTSUP) return std::vector<std::string>();
      return std::nullopt;
    }
    list.resize(static_cast<std::size_t>(size));
    const ssize_t got = fd >= 0 ? ::flistxattr(fd, list.data(), list.size())
                                : ::listxattr(path.c_str(), list.data(), list.size());
    if (got >= 0) {
      list.resize(static_cast<std::size_t>(got));
      break;
    }
    if (errno != ERANGE) return std::nullopt;  // ERANGE: the list grew meanwhile
  }
  std::vector<std::string> names;
  for (std::size_t start = 0; start < list.size();) {
    const std::size_t end = std::string_view(list.data(), list.size()).find('\0', start);
    const std::size_t stop = end == std::string_view::npos ? list.size() : end;
    if (stop > start) names.emplace_back(list.data() + start, stop - start);
    start = stop + 1;
  }
  return names;
}

std::optional<std::string> attributeValue(const std::string& path, int fd,
                                          const std::string& name) {
  std::string value;
  for (;;) {
    const ssize_t size = fd >= 0 ? ::fgetxattr(fd, name.c_str(), nullptr, 0)
                                 : ::getxattr(path.c_str(), name.c_str(), nullptr, 0);
    if (size < 0) return std::nullopt;
    value.resize(static_cast<std::size_t>(size));
    const ssize_t got = fd >= 0
                            ? ::fgetxattr(fd, name.c_str(), value.data(), value.size())
                            : ::getxattr(path.c_str(), name.c_str(), value.data(), value.size());
    if (got >= 0) {
      value.resize(static_cast<std::size_t>(got));
      return value;
    }
    if (errno != ERANGE) return std::nullopt;
  }
}

// Makes the extended attributes of the open file `to` (POSIX ACLs among them) those of `from`:
// false when one of them cannot be read, given or taken away.
bool copyExtendedAttributes(const std::string& from, int to) {
  const std::optional<std::vector<std::string>> wanted = attributeNames(from, -1);
  const std::optional<std::vector<std::string>> present = attributeNames("", to);
  if (!wanted || !present) return false;
  // What the new file got from its directory (a default ACL) and the old one did not have.
  for (const std::string& name : *present) {
    if (std::find(wanted->begin(), wanted->end(), name) == wanted->end() &&
        ::fremovexattr(to, name.c_str()) != 0)
      return false;
  }
  for (const std::string& name : *wanted) {
    const std::optional<std::string> value = attributeValue(from, -1, name);
    if (!value) return false;
    // One that is already right is left alone: setting it may need a privilege (a security
    // label) that giving it the same value does not.
    if (attributeValue("", to, name) == value) continue;
    if (::fsetxattr(to, name.c_str(), value->data(), value->size(), 0) != 0) return false;
  }
  return true;
}

// Gives the new file `fd` the owner, group, extended attributes and mode of `old`, the file
// at `path` it is to replace; false when it cannot have them all.
bool keepAttributes(int fd, const std::string& path, const struct stat& old) {
  struct stat now;
  if (::fstat(fd, &now) != 0) return false;
  // Only root may give a file away, and only a member of a group may give it that group.
  if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
      ::fchown(fd, old.st_uid, old.st_gid) != 0)
    return false;
  if (!copyExtendedAttributes(path, fd)) return false;
  // Last, since a change of owner clears the set-id bits and an ACL sets the group bits.
  return ::fchmod(fd, old.st_mode & 07777) == 0;
}

// What the output file names, symbolic links followed.
struct Target {
  std::string path;
  std::string directory;
  std::string base;
  std::optional<struct stat> existing;
};

std::optional<Target> describeTarget(const std::string& path) {
  std::optional<std::string> file = finalTarget(path);
  if (!file) return std::nullopt;
  Target target{*file, directoryOf(*file), baseNameOf(*file), std::nullopt};
  if (target.base.empty()) return std::nullopt;
  struct stat status;
  if (::stat(file->c_str(), &status) == 0) {
    if (!S_ISREG(status.st_mode)) return std::nullopt;
    target.existing = status;
  } else if (errno != ENOENT) {
    return std::nullopt;
  }
  return target;
}

// How the replacement by a new file went: done, failed with the target untouched, not
// possible without losing what the old file has, so that it must be written in place, or
// overtaken by another run that created the target first.
enum class Way { Done, Failed, InPlace, Overtaken };

// Fills the new file `fd` and gives it what the file it replaces has.
Way fillNewFile(int fd, const Target& target, const FileContent& content) {
  if (!writeNewFileContent(fd, content)) return Way::Failed;
  if (target.existing && !keepAttributes(fd, target.path, *target.existing)) return Way::InPlace;
  return ::fsync(fd) == 0 ? Way::Done : Way::Failed;
}

// Renames the new file over the target, or to the target's name when there is none yet and
// no other run has made it meanwhile; then it is no longer temporary.
Way renameOverTarget(TemporaryName& temporary, const Target& target) {
  if (temporary.renameTo(target.path, target.existing.has_value())) {
    syncDirectory(target.directory);
    return Way::Done;
  }
  if (!target.existing && errno == EEXIST) {
    temporary.remove();
    return Way::Overtaken;
  }
  // A name this user may not replace (a sticky directory of someone else's, a file mounted
  // over) can still take the bytes in place.
  const bool refused = errno == EPERM || errno == EACCES || errno == EBUSY;
  temporary.remove();
  return target.existing && refused ? Way::InPlace : Way::Failed;
}

// The way of an unnamed file (O_TMPFILE): one that no name leads to disappears with the
// process however it ends, so it gets a name only to be renamed over the target at once, or
// the target's own name when there is no target yet. Null when it cannot be given a name here.
std::optional<Way> replaceByUnnamedFile(int fd, const Target& target, const FileContent& content,
                                        TemporaryName& temporary) {
  Way way = fillNewFile(fd, target, content);
  if (way == Way::Done && !target.existing) {
    if (linkUnnamed(fd, target.path)) {
      if (::close(fd) != 0) {
        const KeptErrno kept;
        ::unlink(target.path.c_str());
        return Way::Failed;
      }
      syncDirectory(target.directory);
      return Way::Done;
    }
    // Another run made the driver meanwhile: it is to be replaced under its lock.
    if (errno == EEXIST) {
      ::close(fd);
      return Way::Overtaken;
    }
  }
  if (way == Way::Done && !temporary.link(fd, target.directory, target.base)) {
    ::close(fd);
    return std::nullopt;
  }
  const bool closed = ::close(fd) == 0;
  if (way != Way::Done) return way;
  if (!closed) {
    temporary.remove();
    return Way::Failed;
  }
  return renameOverTarget(temporary, target);
}

Way replaceByNewFile(const Target& target, const FileContent& content) {
  removeLeftTemporaries(target.directory, target.base);
  TemporaryName temporary;
  const int unnamed = openRetrying(target.directory, O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (unnamed >= 0) {
    if (const std::optional<Way> way = replaceByUnnamedFile(unnamed, target, content, temporary))
      return *way;
  }
  // Some file systems refuse unnamed files: a named one, which the signals remove.
  const int fd = temporary.create(target.directory, target.base);
  if (fd < 0) return target.existing ? Way::InPlace : Way::Failed;
  Way way = fillNewFile(fd, target, content);
  // close() is where some file systems report a failed write, so its result counts.
  if (::close(fd) != 0 && way == Way::Done) way = Way::Failed;
  if (way != Way::Done) {
    temporary.remove();
    return way;
  }
  return renameOverTarget(temporary, target);
}

// How far space for the new bytes could be set aside before the old ones are overwritten.
enum class Reservation { Reserved, Unsupported, Refused };

Reservation reserve(int fd, std::size_t size) {
  if (size == 0) return Reservation::Reserved;
  int error;
  do {
    error = ::posix_fallocate(fd, 0, static_cast<off_t>(size));
  } while (error == EINTR);
  if (error == 0) return Reservation::Reserved;
  // These say that the file system cannot reserve space, not that it has none.
  if (error == EOPNOTSUPP || error == ENOSYS || error == EINVAL) return Reservation::Unsupported;
  errno = error;
  return Reservation::Refused;
}

// Writes the bytes into the existing file `fd` itself: space first, then the bytes from the
// start, then the length, with every catchable signal held off until the file holds them all.
Outcome overwrite(int fd, const FileContent& content) {
  struct stat now;
  if (::fstat(fd, &now) != 0) return Outcome::Failed;
  HeldSignals held(allSignals());
  const Reservation reservation = reserve(fd, content.size());
  if (reservation == Reservation::Refused) {
    // A reservation that failed half way may have lengthened the file; the old bytes are all
    // still there before the added ones.
    const KeptErrno kept;
    struct stat after;
    const bool lengthened = ::fstat(fd, &after) == 0 && after.st_size != now.st_size;
    // Cutting it back is all that can be tried; the write has failed either way.
    if (lengthened && ::ftruncate(fd, now.st_size) != 0) return Outcome::Failed;
    return Outcome::Failed;
  }
  const bool written = writeContentFromStart(fd, content) &&
                       ::ftruncate(fd, static_cast<off_t>(content.size())) == 0;
  held.release();
  if (written && ::fsync(fd) == 0) return Outcome::Written;
  return reservation == Reservation::Reserved ? Outcome::Failed : Outcome::FailedUnreserved;
}

// The existing target, open and locked against every other run that writes it, under any of
// its names, for as long as the object lives. The lock is on the file itself, so that it holds
// for all of its hard links; a run that renames a new file over the name leaves the lock on
// the old one, so a run that was waiting for it finds the name leading elsewhere and locks
// that instead.
class LockedTarget {
 public:
  enum class State { Locked, Moved, Failed };

  explicit LockedTarget(Target& target) {
    fd_ = openRetrying(target.path, O_RDWR | O_NOCTTY | O_CLOEXEC);
    // A file one may write but not read; the reservation then cannot fall back on reading it.
    if (fd_ < 0 && errno == EACCES)
      fd_ = openRetrying(target.path, O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
      state_ = errno == ENOENT ? State::Moved : State::Failed;
      return;
    }
    // A file system that keeps no locks (ENOLCK, EOPNOTSUPP) is written as it always was.
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
    struct stat held, named;
    if (::fstat(fd_, &held) != 0 || !S_ISREG(held.st_mode)) {
      state_ = State::Failed;
      return;
    }
    if (::stat(target.path.c_str(), &named) != 0 || named.st_dev != held.st_dev ||
        named.st_ino != held.st_ino) {
      state_ = State::Moved;
      return;
    }
    // As the run before left it: its links and mode may have changed while this one waited.
    target.existing = held;
    state_ = State::Locked;
  }
  LockedTarget(const LockedTarget&) = delete;
  LockedTarget& operator=(const LockedTarget&) = delete;
  ~LockedTarget() {
    if (fd_ >= 0) close();
  }

  State state() const { return state_; }
  int fd() const { return fd_; }

  // Closes the file, which releases the lock; false when the close reports a failed write.
  bool close() {
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    return closed;
  }

 private:
  int fd_ = -1;
  State state_ = State::Failed;
};

Outcome writeInPlace(LockedTarget& locked, const FileContent& content) {
  Outcome outcome = overwrite(locked.fd(), content);
  if (!locked.close() && outcome == Outcome::Written) outcome = Outcome::Failed;
  return outcome;
}

// Replaces the existing target under its lock: null when the name has come to lead to
// another file meanwhile, which is then to be locked in its turn.
std::optional<Outcome> replaceExisting(Target& target, const FileContent& content) {
  LockedTarget locked(target);
  if (locked.state() == LockedTarget::State::Moved) return std::nullopt;
  if (locked.state() == LockedTarget::State::Failed) return Outcome::Failed;
  // A new file would leave the other names of a hard-linked one with the old bytes.
  if (target.existing->st_nlink > 1) return writeInPlace(locked, content);
  switch (replaceByNewFile(target, content)) {
    case Way::Done:
      return Outcome::Written;
    case Way::InPlace:
      return writeInPlace(locked, content);
    case Way::Failed:
    case Way::Overtaken:
      break;
  }
  return Outcome::Failed;
}

// Ignores SIGXFSZ for its lifetime, so that a write beyond the file-size limit fails with its
// reason instead of ending the process, and puts back what it did before.
class IgnoredFileSizeSignal {
 public:
  IgnoredFileSizeSignal() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    saved_ = ::sigaction(SIGXFSZ, &ignore, &previous_) == 0;
  }
  IgnoredFileSizeSignal(const IgnoredFileSizeSignal&) = delete;
  IgnoredFileSizeSignal& operator=(const IgnoredFileSizeSignal&) = delete;
  ~IgnoredFileSizeSignal() {
    const KeptErrno kept;
    if (saved_) ::sigaction(SIGXFSZ, &previous_, nullptr);
  }

 private:
  struct sigaction previous_ {};
  bool saved_ = false;
};

Outcome commitTo(const std::string& path, const FileContent& content) {
  if (path.empty() || path.back() == '/') return Outcome::Failed;
  // Each time round, another run has just replaced the driver or made it: this one looks again.
  for (;;) {
    struct stat status;
    if (::stat(path.c_str(), &status) == 0) {
      if (S_ISDIR(status.st_mode)) return Outcome::Failed;
      if (!S_ISREG(status.st_mode))
        return writeDirectly(path, content) ? Outcome::Written : Outcome::Failed;
    } else if (errno != ENOENT) {
      return Outcome::Failed;
    }
    std::optional<Target> target = describeTarget(path);
    if (!target) return Outcome::Failed;
    if (target->existing) {
      if (const std::optional<Outcome> outcome = replaceExisting(*target, content)) return *outcome;
      continue;
    }
    switch (replaceByNewFile(*target, content)) {
      case Way::Done:
        return Outcome::Written;
      case Way::Overtaken:
        continue;
      case Way::Failed:
      case Way::InPlace:
        return Outcome::Failed;
    }
  }
}

}  // namespace

std::optional<OutputFile> OutputFile::prepare(const std::string& path, const RawInput* source) {
  if (path.empty() || path.back() == '/') return std::nullopt;
  struct stat status;
  if (::stat(path.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) return std::nullopt;
    // The description itself, under whatever name: replacing it would lose the source.
    if (isFileOf(status, source)) return std::nullopt;
    // Opening a FIFO, even briefly, would wake a waiting reader and hand it an early end of
    // file; so a FIFO is only checked for permission, and commit() waits for its reader.
    if (S_ISFIFO(status.st_mode)) {
      if (::access(path.c_str(), W_OK) != 0) return std::nullopt;
      return OutputFile(path);
    }
    // A writable file can always be written in place, whatever its directory allows.
    if (!canOpenForWriting(path)) return std::nullopt;
    return OutputFile(path);
  }
  if (errno != ENOENT) return std::nullopt;
  // A dangling symbolic link stays a link: the file it names is created, in its directory.
  const std::optional<std::string> target = finalTarget(path);
  if (!target || target->back() == '/') return std::nullopt;
  if (!canCreateIn(directoryOf(*target))) return std::nullopt;
  return OutputFile(path);
}

Outcome OutputFile::commit(const FileContent& content, std::string* reason) const {
  const IgnoredFileSizeSignal ignored;
  errno = 0;
  const Outcome outcome = commitTo(path_, content);
  if (outcome != Outcome::Written && reason != nullptr && errno != 0) *reason = lastSystemError();
  return outcome;
}

}  // namespace prn
