// Replacing outputs: a set of files changes together or not at all, and two
// outputs never land on one file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "Files.h"
#include "Output.h"
#include "TestUtil.h"

namespace cd {
namespace {

TEST(ReplaceFiles, AFailureLeavesEveryTargetAsItWas) {
  test::TempDir dir;
  WriteFileAtomic(dir.File("data.manifest"), std::string("old manifest"));
  WriteFileAtomic(dir.File("data.bin"), std::string("old bundle"));
  const std::string manifest = "new manifest";
  const std::string bundle = "new bundle";
  // The second file's temporary cannot be made (no such folder): the first,
  // already written in full, must not replace its target.
  EXPECT_THROW(ReplaceFiles({OutputFile{dir.File("data.manifest"), manifest.data(), manifest.size()},
                             OutputFile{dir.File("missing/data.bin"), bundle.data(), bundle.size()}}),
               ToolError);
  EXPECT_EQ(ReadWholeFile(dir.File("data.manifest")), "old manifest");
  EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"data.bin", "data.manifest"}));

  ReplaceFiles({OutputFile{dir.File("data.manifest"), manifest.data(), manifest.size()},
                OutputFile{dir.File("data.bin"), bundle.data(), bundle.size()}});
  EXPECT_EQ(ReadWholeFile(dir.File("data.manifest")), manifest);
  EXPECT_EQ(ReadWholeFile(dir.File("data.bin")), bundle);
  EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"data.bin", "data.manifest"}));
}

TEST(CheckDistinctOutputs, OneFileUnderTwoNames) {
  test::TempDir dir;
  WriteFileAtomic(dir.File("a"), std::string("x"));
  ASSERT_EQ(link(dir.File("a").c_str(), dir.File("hard").c_str()), 0);
  const std::vector<std::string> same[] = {
      {dir.File("a"), dir.File("a")},
      {dir.File("a"), dir.path() + "/./a"},
      {dir.File("a"), dir.File("hard")},
      {dir.File("new"), dir.path() + "/../" + std::filesystem::path(dir.path()).filename().string() + "/new"},
  };
  for (const auto& paths : same) EXPECT_THROW(CheckDistinctOutputs(paths), ToolError) << paths[1];
  EXPECT_NO_THROW(CheckDistinctOutputs({dir.File("a"), dir.File("b"), dir.File("a.manifest")}));
}

}  // namespace
}  // namespace cd
