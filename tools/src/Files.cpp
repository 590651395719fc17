#include "Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace cd {

namespace fs = std::filesystem;

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ToolError(path + ": cannot open: " + std::strerror(errno));
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) throw ToolError(path + ": read error");
  return ss.str();
}

int64_t FileSize(const std::string& path) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec) throw ToolError(path + ": " + ec.message());
  return static_cast<int64_t>(size);
}

Bytes ReadRegion(const std::string& path, int64_t offset, int64_t length) {
  int64_t size = FileSize(path);
  if (offset < 0 || offset > size) {
    throw ToolError(path + ": offset " + std::to_string(offset) + " lies outside the file (" +
                    std::to_string(size) + " bytes)");
  }
  if (length < 0) length = size - offset;
  if (length > size - offset) {
    throw ToolError(path + ": the region of " + std::to_string(length) + " bytes at offset " +
                    std::to_string(offset) + " runs past the end of the file (" + std::to_string(size) +
                    " bytes)");
  }
  Bytes data(static_cast<size_t>(length));
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) throw ToolError(path + ": cannot open: " + std::strerror(errno));
  bool ok = std::fseek(f, static_cast<long>(offset), SEEK_SET) == 0 &&
            std::fread(data.data(), 1, data.size(), f) == data.size();
  std::fclose(f);
  if (!ok) throw ToolError(path + ": read error");
  return data;
}

void WriteFileAtomic(const std::string& path, const void* data, size_t size) {
  std::string tmpl = path + ".tmp.XXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) throw ToolError(path + ": cannot create a temporary file: " + std::strerror(errno));
  const char* p = static_cast<const char*>(data);
  size_t done = 0;
  bool ok = true;
  while (done < size) {
    ssize_t n = write(fd, p + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  int err = errno;
  if (ok && fchmod(fd, 0644) != 0) ok = false, err = errno;
  if (close(fd) != 0 && ok) ok = false, err = errno;
  if (ok && std::rename(name.data(), path.c_str()) != 0) ok = false, err = errno;
  if (!ok) {
    unlink(name.data());
    throw ToolError(path + ": cannot write: " + std::strerror(err));
  }
}

bool PathExists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

bool IsDirectory(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

void MakeDirs(const std::string& path) {
  if (path.empty()) return;
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec) throw ToolError(path + ": cannot create the folder: " + ec.message());
}

void MakeParentDirs(const std::string& path) { MakeDirs(fs::path(path).parent_path().string()); }

std::vector<std::string> ListDir(const std::string& path) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
    names.push_back(it->path().filename().string());
  }
  if (ec) throw ToolError(path + ": cannot list: " + ec.message());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace cd
