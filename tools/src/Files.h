// The tool's file access: whole files, regions, atomic writes, folders.
#ifndef TOOLS_FILES_H_
#define TOOLS_FILES_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Errors.h"

namespace cd {

using Bytes = std::vector<unsigned char>;

// Each throws ToolError naming the path when the file system says no.
// Throws for a folder: a source, a table or a manifest is a file.
void RefuseFolder(const std::string& path);
std::string ReadWholeFile(const std::string& path);
int64_t FileSize(const std::string& path);
// The bytes [offset, offset + length) of a file; length -1 means to the end.
// Throws when the region does not lie inside the file.
Bytes ReadRegion(const std::string& path, int64_t offset, int64_t length);

// Writes through a temporary file in the same folder, then renames it over
// `path` (ReplaceFiles in Output.h); on any failure or fatal signal the
// temporary file is removed and nothing of the output is left behind.
void WriteFileAtomic(const std::string& path, const void* data, size_t size);
inline void WriteFileAtomic(const std::string& path, const Bytes& data) {
  WriteFileAtomic(path, data.data(), data.size());
}
inline void WriteFileAtomic(const std::string& path, const std::string& data) {
  WriteFileAtomic(path, data.data(), data.size());
}

void MakeDirs(const std::string& path);
// The folders above the file `path`, made where missing.
void MakeParentDirs(const std::string& path);
bool PathExists(const std::string& path);
bool IsDirectory(const std::string& path);
// The names inside a folder, sorted.
std::vector<std::string> ListDir(const std::string& path);

}  // namespace cd

#endif  // TOOLS_FILES_H_
