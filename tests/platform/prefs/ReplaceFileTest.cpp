/*
 * Checks ReplaceFile through the file system: each test writes to a path, then reads back the file
 * and the error text. The bytes first go to a neighbour named after the target with ".part" added,
 * so the tests look both at what the target holds and at what else is left in its folder. A failed
 * call must leave the old bytes readable.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/prefs/ReplaceFile.h"
#include "support/SmallDisk.h"

using namespace engine;

namespace {

std::string contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

TEST(ReplaceFile, WritesANewFileAndReplacesAnOldOneWhole) {
    test::TempFolder folder;
    const auto path = folder.Path() / "VideoAd.mp4";
    std::string error;
    ASSERT_TRUE(ReplaceFile(path, bytesOf("first"), &error)) << error;
    ASSERT_TRUE(ReplaceFile(path, bytesOf("second, longer"), &error)) << error;
    EXPECT_EQ(contents(path), "second, longer");
    // One entry means only the target is left; a remaining ".part" file would make it two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

TEST(ReplaceFile, AFullDiskKeepsTheOldFileAndLeavesNoPart) {
    test::SmallDisk disk(64 * 1024);
    if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
    const auto path = disk.Path() / "VideoAd.mp4";
    std::string error;
    ASSERT_TRUE(ReplaceFile(path, bytesOf("old clip"), &error)) << error;
    // 128 KiB cannot fit on a 64 KiB disk, so the write itself fails after the small first file
    // succeeded.
    EXPECT_FALSE(ReplaceFile(path, std::vector<std::uint8_t>(128 * 1024, 7), &error));
    EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
    EXPECT_EQ(contents(path), "old clip");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(disk.Path()), {}), 1);
}

TEST(ReplaceFile, AnUnwritableFolderIsAnError) {
    std::string error;
    EXPECT_FALSE(ReplaceFile("/nonexistent-folder/VideoAd.mp4", bytesOf("x"), &error));
    EXPECT_NE(error.find("cannot create /nonexistent-folder/VideoAd.mp4.part"), std::string::npos) << error;
}
