#include "Output.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "Errors.h"

namespace cd {

namespace {

// ---- Temporaries removed on a fatal signal ----------------------------------

// The handler may only touch plain memory: fixed slots, no allocation.
constexpr int kSlots = 32;
char gTemps[kSlots][PATH_MAX];
volatile sig_atomic_t gUsed[kSlots];  // 0 free, 1 a file, 2 a folder (a tree being written)

// Every signal whose default action ends the process and that a run can be
// sent from outside. The faults (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT,
// SIGTRAP, SIGSYS) are crashes: what they leave, the next run removes.
const int kSignals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
                        SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR};

// kSignals and the real-time signals, whose range is known only at run time.
const sigset_t& FatalSignals() {
  static const sigset_t set = [] {
    sigset_t s;
    sigemptyset(&s);
    for (int sig : kSignals) sigaddset(&s, sig);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaddset(&s, sig);
    return s;
  }();
  return set;
}

// Removes a folder and what it holds, `depth` levels down, with calls that a
// signal handler may make (no allocation, no stdio). Entries are removed as
// they are read, so the folder is read again until nothing is left.
void RemoveTreeAt(int parent, const char* name, int depth) {
  const int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    unlinkat(parent, name, 0);
    return;
  }
  alignas(8) char buf[4096];
  for (int pass = 0; pass < 64; ++pass) {
    bool removed = false;
    lseek(fd, 0, SEEK_SET);
    ssize_t n;
    while ((n = getdents64(fd, buf, sizeof(buf))) > 0) {
      for (ssize_t at = 0; at < n;) {
        unsigned short reclen = 0;
        unsigned char type = 0;
        std::memcpy(&reclen, buf + at + offsetof(struct dirent64, d_reclen), sizeof(reclen));
        std::memcpy(&type, buf + at + offsetof(struct dirent64, d_type), sizeof(type));
        const char* entry = buf + at + offsetof(struct dirent64, d_name);
        at += reclen;
        if (std::strcmp(entry, ".") == 0 || std::strcmp(entry, "..") == 0) continue;
        if (type == DT_DIR && depth > 0) {
          RemoveTreeAt(fd, entry, depth - 1);
        } else {
          unlinkat(fd, entry, 0);
        }
        removed = true;
      }
    }
    if (!removed) break;
  }
  close(fd);
  unlinkat(parent, name, AT_REMOVEDIR);
}

// A source tree is two levels deep (haoduan/KEY.tsv); a little more is room.
constexpr int kTreeDepth = 4;

void RemoveTemp(int slot) {
  if (gUsed[slot] == 2) {
    RemoveTreeAt(AT_FDCWD, gTemps[slot], kTreeDepth);
  } else {
    unlink(gTemps[slot]);
  }
}

extern "C" void RemoveTempsAndDie(int sig) {
  for (int i = 0; i < kSlots; ++i) {
    if (gUsed[i]) RemoveTemp(i);
  }
  signal(sig, SIG_DFL);
  raise(sig);  // delivered when the handler returns: the usual death by signal
}

void InstallHandlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  const sigset_t& fatal = FatalSignals();
  for (int sig = 1; sig < NSIG; ++sig) {
    if (sigismember(&fatal, sig) != 1) continue;
    struct sigaction old {};
    // A signal the caller ignores stays ignored (SIGXFSZ ignored: the write
    // fails with EFBIG instead, and the run fails cleanly).
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    struct sigaction sa {};
    sa.sa_handler = RemoveTempsAndDie;
    sa.sa_mask = fatal;
    sigaction(sig, &sa, nullptr);
  }
}

// Holds the signals off for its lifetime; they arrive when it ends.
class HoldSignals {
 public:
  HoldSignals() {
    sigprocmask(SIG_BLOCK, &FatalSignals(), &old_);
  }
  ~HoldSignals() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
  HoldSignals(const HoldSignals&) = delete;
  HoldSignals& operator=(const HoldSignals&) = delete;

 private:
  sigset_t old_;
};

// A fresh name beside `path` (PATH.tmp.XXXXXX, or PATH.old.XXXXXX for a
// folder put aside), created (mkstemp, or mkdtemp for a folder) and
// registered in one step with the signals held, so that no signal can leave
// it behind unregistered. Returns the open descriptor of a file, 0 for a
// folder; *slot and *name receive its registration.
int CreateTemp(const std::string& path, int* slot, std::string* name, bool folder = false,
               const char* kind = ".tmp.") {
  std::string tmpl = path + kind + "XXXXXX";
  if (tmpl.size() >= PATH_MAX) throw ToolError(path + ": the path is too long");
  HoldSignals hold;
  int spare = -1;
  for (int i = 0; i < kSlots && spare < 0; ++i) {
    if (!gUsed[i]) spare = i;
  }
  if (spare < 0) throw ToolError(path + ": too many outputs at once");
  std::memcpy(gTemps[spare], tmpl.c_str(), tmpl.size() + 1);
  const int fd = folder ? (mkdtemp(gTemps[spare]) != nullptr ? 0 : -1) : mkstemp(gTemps[spare]);
  if (fd < 0) throw ToolError(path + ": cannot create a temporary " + (folder ? "folder: " : "file: ") + std::strerror(errno));
  gUsed[spare] = folder ? 2 : 1;
  *slot = spare;
  *name = gTemps[spare];
  return fd;
}

// Removes a registered temporary (when `remove`) and frees its slot.
void DropTemp(int* slot, bool remove) {
  if (*slot < 0) return;
  HoldSignals hold;
  if (remove) RemoveTemp(*slot);
  gUsed[*slot] = 0;
  *slot = -1;
}

// The outputs this run has put in place, for what it says should its report fail.
std::vector<std::string>& Replaced() {
  static std::vector<std::string> replaced;
  return replaced;
}

// Once the outputs are in place, a report to a closed pipe fails as a write
// (EPIPE) rather than killing the run silently: RunMain then says so.
void OutputsInPlace(const std::vector<std::string>& paths) {
  for (const std::string& p : paths) Replaced().push_back(p);
  signal(SIGPIPE, SIG_IGN);
}

bool WriteAll(int fd, const void* data, size_t size, int* err) {
  const char* p = static_cast<const char*>(data);
  size_t done = 0;
  while (done < size) {
    ssize_t n = write(fd, p + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *err = n < 0 ? errno : ENOSPC;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

void SyncFolder(const std::string& dir) {
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)fsync(fd);
  close(fd);
}

// A path's folder resolved, for comparing outputs that do not exist yet.
std::string Resolved(const std::string& path) {
  char buf[PATH_MAX];
  const std::filesystem::path p(path);
  std::string dir = p.parent_path().empty() ? "." : p.parent_path().string();
  if (realpath(dir.c_str(), buf) != nullptr) dir = buf;
  return dir + "/" + p.filename().string();
}

struct Input {
  std::string path;
  bool exists;
  dev_t dev;
  ino_t ino;
};

std::vector<Input>& Inputs() {
  static std::vector<Input> inputs;
  return inputs;
}

int gRuns = 0;  // RunInputs alive

// The locks of the target folders, held while the targets are replaced.
class FolderLocks {
 public:
  explicit FolderLocks(const std::vector<std::string>& targets) {
    try {
      Lock(targets);
    } catch (...) {
      Unlock();  // the destructor of an object not made does not run
      throw;
    }
  }
  ~FolderLocks() { Unlock(); }
  FolderLocks(const FolderLocks&) = delete;
  FolderLocks& operator=(const FolderLocks&) = delete;

 private:
  void Lock(const std::vector<std::string>& targets) {
    std::set<std::string> folders;  // sorted: every run takes them in one order
    for (const std::string& t : targets) folders.insert(Resolved(t).substr(0, Resolved(t).rfind('/')));
    for (const std::string& dir : folders) {
      const std::string shown = dir.empty() ? "/" : dir;
      int fd = open(shown.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (fd < 0) throw ToolError(shown + ": cannot open the folder to lock it: " + std::strerror(errno));
      fds_.push_back(fd);
      if (flock(fd, LOCK_EX | LOCK_NB) == 0) continue;
      if (errno != EWOULDBLOCK) throw ToolError(shown + ": cannot lock the folder: " + std::strerror(errno));
      std::fprintf(stderr, "contactdata: waiting for another run that writes into %s\n", shown.c_str());
      int r;
      while ((r = flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
      }
      if (r != 0) throw ToolError(shown + ": cannot lock the folder: " + std::strerror(errno));
    }
  }
  void Unlock() {
    for (int fd : fds_) close(fd);  // closing lets the lock go
    fds_.clear();
  }

  std::vector<int> fds_;
};

bool PathIsDir(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Temporaries of `target` (TARGET.tmp.XXXXXX and, for a folder,
// TARGET.old.XXXXXX: CreateTemp's names) that a run killed outright
// (SIGKILL, a crash) left: no live run has any while the folder's lock is
// held, so they go.
void RemoveStaleTemps(const std::string& target, bool folder = false) {
  const std::filesystem::path p(target);
  const std::string dir = p.parent_path().empty() ? "." : p.parent_path().string();
  const std::string base = p.filename().string();
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return;
  std::vector<std::string> stale;
  while (const dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    for (const char* kind : {".tmp.", ".old."}) {
      const std::string prefix = base + kind;
      if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0) stale.push_back(name);
    }
  }
  closedir(d);
  for (const std::string& name : stale) {
    const std::string path = dir + "/" + name;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) continue;
    if (S_ISREG(st.st_mode) && name.compare(base.size(), 5, ".tmp.") == 0) {
      if (unlink(path.c_str()) != 0) continue;
    } else if (folder && S_ISDIR(st.st_mode) && (name.compare(base.size(), 5, ".tmp.") == 0 || PathIsDir(target))) {
      // A tree put aside (.old.) is the only copy while the folder itself is missing: it stays then.
      RemoveTreeAt(AT_FDCWD, path.c_str(), kTreeDepth);
      if (lstat(path.c_str(), &st) == 0) continue;
    } else {
      continue;
    }
    std::fprintf(stderr, "contactdata: removed %s, left by a run that was killed\n", path.c_str());
  }
}

const char* WhatItIs(mode_t mode) {
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

}  // namespace

void CheckOutputPath(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return;
    throw ToolError(path + ": " + std::strerror(errno));
  }
  if (!S_ISREG(st.st_mode)) {
    throw ToolError(path + ": the output exists and is " + WhatItIs(st.st_mode) +
                    ": only a regular file is ever replaced");
  }
}

void CheckDistinctOutputs(const std::vector<std::string>& paths) {
  for (size_t i = 0; i < paths.size(); ++i) {
    struct stat a;
    const bool aExists = stat(paths[i].c_str(), &a) == 0;
    for (size_t j = i + 1; j < paths.size(); ++j) {
      struct stat b;
      const bool same = (aExists && stat(paths[j].c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino) ||
                        Resolved(paths[i]) == Resolved(paths[j]);
      if (same) throw ToolError(paths[i] + " and " + paths[j] + " name the same file: each output needs its own");
    }
  }
}

RunInputs::RunInputs() { ++gRuns; }

RunInputs::~RunInputs() {
  if (--gRuns == 0) Inputs().clear();
}

void NoteInput(const std::string& path) {
  if (gRuns == 0) return;
  struct stat st;
  const bool exists = stat(path.c_str(), &st) == 0;
  Inputs().push_back({path, exists, exists ? st.st_dev : dev_t{}, exists ? st.st_ino : ino_t{}});
}

void CheckOutputsAreNotInputs(const std::vector<std::string>& paths) {
  for (const std::string& out : paths) {
    struct stat st;
    const bool exists = stat(out.c_str(), &st) == 0;
    for (const Input& in : Inputs()) {
      const bool same = (exists && in.exists && st.st_dev == in.dev && st.st_ino == in.ino) ||
                        Resolved(out) == Resolved(in.path);
      if (same) {
        throw ToolError(out + (out == in.path ? ": the output is" : ": the output would replace " + in.path + ",") +
                        " a file this run reads: nothing is written (name another output)");
      }
    }
  }
}

void ReplaceFiles(const std::vector<OutputFile>& files) {
  std::vector<std::string> paths;
  for (const OutputFile& f : files) {
    CheckOutputPath(f.path);
    paths.push_back(f.path);
  }
  CheckDistinctOutputs(paths);
  CheckOutputsAreNotInputs(paths);
  InstallHandlers();
  FolderLocks locks(paths);
  for (const std::string& p : paths) RemoveStaleTemps(p);

  struct Pending {
    int tmpSlot = -1;
    std::string tmp;
    int bakSlot = -1;
    std::string bak;
    bool existed = false;
  };
  std::vector<Pending> pending(files.size());
  auto dropAll = [&pending]() {
    for (Pending& p : pending) {
      DropTemp(&p.tmpSlot, true);
      DropTemp(&p.bakSlot, true);
    }
  };

  // Every new content complete and on disk before any target changes.
  for (size_t i = 0; i < files.size(); ++i) {
    int fd;
    try {
      fd = CreateTemp(files[i].path, &pending[i].tmpSlot, &pending[i].tmp);
    } catch (...) {
      dropAll();
      throw;
    }
    int err = 0;
    bool ok = WriteAll(fd, files[i].data, files[i].size, &err);
    if (ok && fchmod(fd, 0644) != 0) ok = false, err = errno;
    if (ok && fsync(fd) != 0) ok = false, err = errno;
    if (close(fd) != 0 && ok) ok = false, err = errno;
    if (!ok) {
      dropAll();
      throw ToolError(files[i].path + ": cannot write: " + std::strerror(err));
    }
  }

  {
    HoldSignals hold;
    // A hard link keeps each previous file, so that a failed rename can put
    // the ones already replaced back.
    for (size_t i = 0; i < files.size(); ++i) {
      struct stat st;
      if (lstat(files[i].path.c_str(), &st) != 0) continue;
      pending[i].existed = true;
      int fd;
      try {
        fd = CreateTemp(files[i].path, &pending[i].bakSlot, &pending[i].bak);
      } catch (...) {
        continue;  // no way back for this one; the renames may still succeed
      }
      close(fd);
      if (unlink(pending[i].bak.c_str()) != 0 || link(files[i].path.c_str(), pending[i].bak.c_str()) != 0) {
        DropTemp(&pending[i].bakSlot, true);
      }
    }
    for (size_t i = 0; i < files.size(); ++i) {
      if (std::rename(pending[i].tmp.c_str(), files[i].path.c_str()) == 0) {
        DropTemp(&pending[i].tmpSlot, false);
        continue;
      }
      const int err = errno;
      for (size_t j = i; j-- > 0;) {
        if (pending[j].bakSlot >= 0 && std::rename(pending[j].bak.c_str(), files[j].path.c_str()) == 0) {
          DropTemp(&pending[j].bakSlot, false);
        } else if (!pending[j].existed) {
          unlink(files[j].path.c_str());
        }
      }
      dropAll();
      throw ToolError(files[i].path + ": cannot replace it: " + std::strerror(err));
    }
    dropAll();  // the backups
    OutputsInPlace(paths);
  }
  std::set<std::string> folders;
  for (const OutputFile& f : files) {
    const std::filesystem::path parent = std::filesystem::path(f.path).parent_path();
    folders.insert(parent.empty() ? "." : parent.string());
  }
  for (const std::string& d : folders) SyncFolder(d);
}

const std::vector<std::string>& ReplacedOutputs() { return Replaced(); }

void ReplaceTree(const std::string& dirPath, const std::vector<OutputFile>& files,
                 const std::function<std::string(const std::string&, bool)>& foreign) {
  // The folder by a plain name: "out/" and "out/." are "out".
  std::string dir = std::filesystem::path(dirPath).lexically_normal().string();
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  const std::string last = std::filesystem::path(dir).filename().string();
  if (dir.empty() || dir == "/" || last == "." || last == "..") {
    throw ToolError(dirPath + ": name the folder itself (not /, . or ..)");
  }
  struct stat st;
  const bool existed = lstat(dir.c_str(), &st) == 0;
  if (!existed && errno != ENOENT) throw ToolError(dir + ": " + std::strerror(errno));
  if (existed && !S_ISDIR(st.st_mode)) {
    throw ToolError(dir + ": the output exists and is " + std::string(WhatItIs(st.st_mode)) +
                    ": only a folder is replaced by a source tree");
  }
  // Replacing the folder removes what it holds: only a source tree is ever replaced.
  if (existed) {
    std::vector<std::pair<std::string, std::string>> todo = {{dir, ""}};
    while (!todo.empty()) {
      const auto [path, rel] = todo.back();
      todo.pop_back();
      for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator(path)) {
        const std::string name = (rel.empty() ? "" : rel + "/") + e.path().filename().string();
        const bool isDir = e.is_directory() && !e.is_symlink();
        const std::string why = (isDir || e.is_regular_file()) && !e.is_symlink() ? foreign(name, isDir) : "is not a regular file";
        if (!why.empty()) {
          throw ToolError(dir + ": the folder holds " + name + ", which " + why +
                          ": a dump replaces the whole folder, so it only replaces a source tree (name a new "
                          "or empty folder)");
        }
        if (isDir) todo.push_back({e.path().string(), name});
      }
    }
  }
  std::vector<std::string> paths;
  for (const OutputFile& f : files) paths.push_back(dir + "/" + f.path);
  paths.push_back(dir);
  CheckOutputsAreNotInputs(paths);
  const std::string resolvedDir = Resolved(dir) + "/";
  for (const Input& in : Inputs()) {
    if (Resolved(in.path).compare(0, resolvedDir.size(), resolvedDir) == 0) {
      throw ToolError(dir + ": the folder holds " + in.path + ", a file this run reads: nothing is written (name "
                      "another folder)");
    }
  }
  InstallHandlers();
  FolderLocks locks({dir});
  RemoveStaleTemps(dir, true);

  int slot = -1;
  std::string tmp;
  CreateTemp(dir, &slot, &tmp, true);
  try {
    // A replaced folder keeps its permissions; a new one gets the usual 0777 less the umask.
    if (existed) {
      chmod(tmp.c_str(), st.st_mode & 07777);
    } else {
      const mode_t mask = umask(0);
      umask(mask);
      chmod(tmp.c_str(), 0777 & ~mask);
    }
    std::set<std::string> folders = {tmp};
    for (const OutputFile& f : files) {
      const std::string path = tmp + "/" + f.path;
      const std::string parent = std::filesystem::path(path).parent_path().string();
      if (folders.insert(parent).second) std::filesystem::create_directories(parent);
      const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd < 0) throw ToolError(dir + "/" + f.path + ": cannot write: " + std::strerror(errno));
      int err = 0;
      bool ok = WriteAll(fd, f.data, f.size, &err);
      if (ok && fchmod(fd, 0644) != 0) ok = false, err = errno;
      if (ok && fsync(fd) != 0) ok = false, err = errno;
      if (close(fd) != 0 && ok) ok = false, err = errno;
      if (!ok) throw ToolError(dir + "/" + f.path + ": cannot write: " + std::strerror(err));
    }
    for (const std::string& f : folders) SyncFolder(f);
  } catch (...) {
    DropTemp(&slot, true);
    throw;
  }
  {
    HoldSignals hold;
    int err = 0;
    std::string aside;  // where the previous tree stays when it could not go back
    if (!existed) {
      if (std::rename(tmp.c_str(), dir.c_str()) == 0) {
        DropTemp(&slot, false);
      } else {
        err = errno;
      }
    } else if (renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, dir.c_str(), RENAME_EXCHANGE) == 0) {
      // The two swapped at once: the temporary's name now holds the previous tree.
    } else if (errno == EINVAL || errno == ENOSYS) {
      // No atomic exchange on this file system: the previous tree is put
      // aside first, and back should the second rename fail.
      int oldSlot = -1;
      std::string old;
      CreateTemp(dir, &oldSlot, &old, true, ".old.");
      bool keepOld = false;
      if (std::rename(dir.c_str(), old.c_str()) != 0) {
        err = errno;
      } else if (std::rename(tmp.c_str(), dir.c_str()) != 0) {
        err = errno;
        keepOld = std::rename(old.c_str(), dir.c_str()) != 0;
      }
      // Should the previous tree not go back, it stays where it was put aside.
      DropTemp(&oldSlot, !keepOld);
      if (keepOld) aside = "; the previous tree is " + old;
    } else {
      err = errno;
    }
    DropTemp(&slot, true);  // the previous tree, or the new one that could not be put in place
    if (err != 0) throw ToolError(dir + ": cannot replace it: " + std::strerror(err) + aside);
    OutputsInPlace({dir});
  }
  const std::filesystem::path parent = std::filesystem::path(dir).parent_path();
  SyncFolder(parent.empty() ? "." : parent.string());
}

uint32_t Crc32(const void* data, size_t size, uint32_t crc) {
  // zlib takes the length as uInt: long buffers go in pieces.
  const unsigned char* p = static_cast<const unsigned char*>(data);
  uLong c = crc;
  while (size > 0) {
    const uInt n = size > (1u << 30) ? (1u << 30) : static_cast<uInt>(size);
    c = crc32(c, p, n);
    p += n;
    size -= n;
  }
  return static_cast<uint32_t>(c);
}

void FileCrc32(const std::string& path, int64_t* size, uint32_t* crc) {
  NoteInput(path);
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) throw ToolError(path + ": cannot open: " + std::strerror(errno));
  unsigned char buf[1 << 16];
  *size = 0;
  *crc = 0;
  size_t n;
  while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) {
    *crc = Crc32(buf, n, *crc);
    *size += static_cast<int64_t>(n);
  }
  const bool bad = std::ferror(f) != 0;
  std::fclose(f);
  if (bad) throw ToolError(path + ": read error");
}

}  // namespace cd
