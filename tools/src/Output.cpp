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
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "Errors.h"

namespace cd {

namespace {

// ---- Temporaries removed on a fatal signal ----------------------------------

// The handler may only touch plain memory: fixed slots, no allocation.
constexpr int kSlots = 32;
char gTemps[kSlots][PATH_MAX];
volatile sig_atomic_t gUsed[kSlots];
const int kSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGXFSZ};

extern "C" void RemoveTempsAndDie(int sig) {
  for (int i = 0; i < kSlots; ++i) {
    if (gUsed[i]) unlink(gTemps[i]);
  }
  signal(sig, SIG_DFL);
  raise(sig);  // delivered when the handler returns: the usual death by signal
}

void InstallHandlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (int sig : kSignals) {
    struct sigaction old {};
    // A signal the caller ignores stays ignored (SIGXFSZ ignored: the write
    // fails with EFBIG instead, and the run fails cleanly).
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    struct sigaction sa {};
    sa.sa_handler = RemoveTempsAndDie;
    sigemptyset(&sa.sa_mask);
    for (int s : kSignals) sigaddset(&sa.sa_mask, s);
    sigaction(sig, &sa, nullptr);
  }
}

// Holds the signals off for its lifetime; they arrive when it ends.
class HoldSignals {
 public:
  HoldSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kSignals) sigaddset(&set, sig);
    sigprocmask(SIG_BLOCK, &set, &old_);
  }
  ~HoldSignals() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
  HoldSignals(const HoldSignals&) = delete;
  HoldSignals& operator=(const HoldSignals&) = delete;

 private:
  sigset_t old_;
};

// A fresh name beside `path`, created (mkstemp) and registered in one step
// with the signals held, so that no signal can leave it behind unregistered.
// Returns the open descriptor; *slot and *name receive its registration.
int CreateTemp(const std::string& path, int* slot, std::string* name) {
  std::string tmpl = path + ".tmp.XXXXXX";
  if (tmpl.size() >= PATH_MAX) throw ToolError(path + ": the path is too long");
  HoldSignals hold;
  int spare = -1;
  for (int i = 0; i < kSlots && spare < 0; ++i) {
    if (!gUsed[i]) spare = i;
  }
  if (spare < 0) throw ToolError(path + ": too many outputs at once");
  std::memcpy(gTemps[spare], tmpl.c_str(), tmpl.size() + 1);
  int fd = mkstemp(gTemps[spare]);
  if (fd < 0) throw ToolError(path + ": cannot create a temporary file: " + std::strerror(errno));
  gUsed[spare] = 1;
  *slot = spare;
  *name = gTemps[spare];
  return fd;
}

// Removes a registered temporary (when `remove`) and frees its slot.
void DropTemp(int* slot, bool remove) {
  if (*slot < 0) return;
  HoldSignals hold;
  if (remove) unlink(gTemps[*slot]);
  gUsed[*slot] = 0;
  *slot = -1;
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

// Temporaries of `target` (TARGET.tmp.XXXXXX, CreateTemp's names) that a run
// killed outright (SIGKILL, a crash) left: no live run has any while the
// folder's lock is held, so they go.
void RemoveStaleTemps(const std::string& target) {
  const std::filesystem::path p(target);
  const std::string dir = p.parent_path().empty() ? "." : p.parent_path().string();
  const std::string prefix = p.filename().string() + ".tmp.";
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return;
  std::vector<std::string> stale;
  while (const dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0) stale.push_back(name);
  }
  closedir(d);
  for (const std::string& name : stale) {
    const std::string path = dir + "/" + name;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (unlink(path.c_str()) == 0) {
      std::fprintf(stderr, "contactdata: removed %s, left by a run that was killed\n", path.c_str());
    }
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
  }
  std::set<std::string> folders;
  for (const OutputFile& f : files) {
    const std::filesystem::path parent = std::filesystem::path(f.path).parent_path();
    folders.insert(parent.empty() ? "." : parent.string());
  }
  for (const std::string& d : folders) SyncFolder(d);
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
