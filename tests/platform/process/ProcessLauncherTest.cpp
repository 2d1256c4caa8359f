#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/process/ProcessLauncher.h"
#include "support/TempFolder.h"

namespace zt {
namespace {

bool appears(const std::filesystem::path& file)
{
    for (int attempt = 0; attempt < 500; ++attempt) {
        if (std::filesystem::exists(file))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

class ProcessLauncherTest : public testing::Test {
protected:
    test::TempFolder folder;
    ProcessLauncher launcher;
};

// Characters a shell would act on reach the program untouched, as one argument.
TEST_F(ProcessLauncherTest, PassesEachArgumentWhole)
{
    const auto file = folder / "name with blanks; $(echo no) & 'quotes'";

    ASSERT_TRUE(launcher.startProgram("/usr/bin/touch", {file.string()}));

    EXPECT_TRUE(appears(file));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST_F(ProcessLauncherTest, RunsInTheWorkingFolderGiven)
{
    ASSERT_TRUE(launcher.startProgram("/usr/bin/touch", {"made-here"}, folder.path().string()));
    EXPECT_TRUE(appears(folder / "made-here"));
}

TEST_F(ProcessLauncherTest, MissingProgramIsReported)
{
    EXPECT_FALSE(launcher.startProgram((folder / "Updater").string(), {}));
}

TEST_F(ProcessLauncherTest, EmptyDocumentIsRefused)
{
    EXPECT_FALSE(launcher.openDocument(""));
}

}  // namespace
}  // namespace zt
