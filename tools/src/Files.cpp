/*
 * Wraps the file system so that failures surface as ToolError with the path in the message. Reads
 * refuse folders and note their path as an input before opening it; writes go through
 * ReplaceFiles. PathExists and IsDirectory are the exception: they answer false on an error
 * instead of throwing.
 */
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

#include "Output.h"

namespace cd {

namespace fs = std::filesystem;

// A path that does not exist passes; the open or size query that follows reports it.
void RefuseFolder(const std::string& path) {
  if (IsDirectory(path)) throw ToolError(path + ": is a folder, not a file");
}

std::string ReadWholeFile(const std::string& path) {
  RefuseFolder(path);
  NoteInput(path);
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ToolError(path + ": cannot open: " + std::strerror(errno));
  std::ostringstream ss;
  // For an empty file this sets the fail bit on ss, not on in, so the result is an empty string
  // and no error.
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
  RefuseFolder(path);
  NoteInput(path);
  int64_t size = FileSize(path);
  // An offset equal to the size is allowed and leaves room only for an empty region.
  if (offset < 0 || offset > size) {
    throw ToolError(path + ": offset " + std::to_string(offset) + " lies outside the file (" +
                    std::to_string(size) + " bytes)");
  }
  // Must come before the bounds test: in a file of 100 bytes, offset 40 with length -1 becomes 60
  // bytes.
  if (length < 0) length = size - offset;
  // Subtracting cannot overflow, since offset is already known to lie in 0..size; offset + length
  // could.
  if (length > size - offset) {
    throw ToolError(path + ": the region of " + std::to_string(length) + " bytes at offset " +
                    std::to_string(offset) + " runs past the end of the file (" + std::to_string(size) +
                    " bytes)");
  }
  Bytes data(static_cast<size_t>(length));
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) throw ToolError(path + ": cannot open: " + std::strerror(errno));
  // A short read counts as failure, so a file that shrank after its size was taken is not returned
  // half filled.
  bool ok = std::fseek(f, static_cast<long>(offset), SEEK_SET) == 0 &&
            std::fread(data.data(), 1, data.size(), f) == data.size();
  std::fclose(f);
  if (!ok) throw ToolError(path + ": read error");
  return data;
}

void WriteFileAtomic(const std::string& path, const void* data, size_t size) {
  ReplaceFiles({OutputFile{path, data, size}});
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
  // A bare file name has an empty parent path, which needs no folder.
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
  // Directory order is unspecified; sorting makes runs repeatable. The order is by characters, so
  // "1000.tsv" comes before "138.tsv".
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace cd
