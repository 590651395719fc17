// Writing the tool's outputs: only ever over regular files, never two outputs
// onto one file, never over a file the run has read, one run at a time in a
// folder, and a set of files (a bundle and its manifest) or a folder (a
// source tree) replaced together: on a failure, or on any signal that ends a
// process and can be caught (SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1,
// SIGUSR2, SIGALRM, SIGPIPE, SIGXFSZ, the real-time signals, ...), what stood
// there before is left as it was and no temporary stays.
#ifndef TOOLS_OUTPUT_H_
#define TOOLS_OUTPUT_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace cd {

// Throws unless `path` is absent or a regular file: a device, a FIFO, a
// symbolic link or a folder is never replaced or written through.
void CheckOutputPath(const std::string& path);

// Throws when two of the paths name the same file (the same path spelt
// otherwise, or a hard link to it).
void CheckDistinctOutputs(const std::vector<std::string>& paths);

// One run of a command (RunMain holds one for the whole run): while it
// lasts, the files read are noted, and no output may replace one of them.
class RunInputs {
 public:
  RunInputs();
  ~RunInputs();
  RunInputs(const RunInputs&) = delete;
  RunInputs& operator=(const RunInputs&) = delete;
};

// Notes a file the run reads (ReadWholeFile, ReadRegion and FileCrc32 do);
// nothing outside a run.
void NoteInput(const std::string& path);
// Throws, naming both, when one of the paths is a file the run has read.
void CheckOutputsAreNotInputs(const std::vector<std::string>& paths);

struct OutputFile {
  std::string path;
  const void* data;
  size_t size;
};

// Checks every path first (CheckOutputPath, CheckDistinctOutputs,
// CheckOutputsAreNotInputs). Then takes the lock of each target's folder
// (flock on the folder itself, so that no lock file is left among an app's
// assets), waiting with a message while another run holds it, and removes
// what an earlier run killed outright left of its temporaries for these
// targets. Writes each file to a temporary beside it and syncs them all; only
// then renames them over their targets, in the order given, with the signals
// above held off, and syncs the folders. When a rename fails, the targets
// already replaced get their previous contents back. Two runs onto the same
// targets thus replace them one after the other, each set whole.
void ReplaceFiles(const std::vector<OutputFile>& files);

// Replaces the folder `dir` by one that holds exactly `files` (paths
// relative to it, a/b for a file in a subfolder) at once: the new tree is
// written whole into DIR.tmp.XXXXXX beside it and synced, then swapped with
// the folder in one rename (RENAME_EXCHANGE; where the file system has none,
// two renames with the signals held), and the previous tree is removed.
// Refuses a `dir` that is not a folder, and one that holds anything for which
// `foreign(relative path, is a folder)` gives a reason (a file of no source
// tree), or a file this run reads. Locks and cleans as ReplaceFiles does.
void ReplaceTree(const std::string& dir, const std::vector<OutputFile>& files,
                 const std::function<std::string(const std::string&, bool)>& foreign);

// The outputs this run has put in place so far (ReplaceFiles, ReplaceTree).
// From the first, a closed pipe on standard output is a failed write rather
// than SIGPIPE, so that the run can say its outputs are in place.
const std::vector<std::string>& ReplacedOutputs();

// zlib's CRC-32 (as java.util.zip.CRC32 computes it), continued from `crc`
// (0 to start).
uint32_t Crc32(const void* data, size_t size, uint32_t crc = 0);
// The size and CRC-32 of a whole file, read in pieces.
void FileCrc32(const std::string& path, int64_t* size, uint32_t* crc);

}  // namespace cd

#endif  // TOOLS_OUTPUT_H_
