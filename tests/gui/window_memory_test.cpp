// The window's memory is a file like any other the program writes: never through a link, never
// waiting on a pipe at its name, whole or not at all.

#include "headless_program.h"
#include "panel/qt/main_window.h"
#include "panel/qt/window_memory.h"
#include "panel/toolkit.h"
#include "test_support.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace quelt::test {
namespace {

namespace fs = std::filesystem;
using panel::qt::WindowMemory;

fs::path memoryFile() {
  return fs::path(QFile::encodeName(WindowMemory::file()).toStdString());
}

class WindowMemoryTest : public HeadlessProgramTest {
protected:
  void SetUp() override {
    HeadlessProgramTest::SetUp();
    fs::remove(memoryFile());
  }
  void TearDown() override {
    fs::remove(memoryFile());
    WindowMemory::forgetAll();
    HeadlessProgramTest::TearDown();
  }
};

TEST_F(WindowMemoryTest, IsKeptInItsOwnFileAndReadBack) {
  WindowMemory memory;
  memory.addRecentRun("/runs/caf\u00e9 \"1\".csv");
  memory.rememberFolder("runs", "/runs");
  memory.rememberWindowGeometry(QByteArray("\x01\xd9\xd0\xcb\0geometry", 13));
  EXPECT_EQ(memory.recentRuns(), QStringList{"/runs/caf\u00e9 \"1\".csv"});
  EXPECT_EQ(memory.folderFor("runs"), "/runs");
  EXPECT_EQ(memory.windowGeometry(), QByteArray("\x01\xd9\xd0\xcb\0geometry", 13));
  EXPECT_EQ(memoryFile().filename(), "quelt_gui_tests.json");
  const QJsonObject written =
      QJsonDocument::fromJson(QByteArray::fromStdString(readFile(memoryFile()))).object();
  EXPECT_EQ(written.value("folders").toObject().value("runs").toString(), "/runs");

  // A file that is not the memory's (not JSON) is an empty memory, replaced by the next change.
  writeFile(memoryFile(), "[General]\nrecent=garbage\n");
  EXPECT_TRUE(memory.recentRuns().isEmpty());
  memory.rememberFolder("export", "/out");
  EXPECT_EQ(memory.folderFor("export"), "/out");
}

TEST_F(WindowMemoryTest, ALinkAtItsNameIsReplacedNeverFollowed) {
  TempDir elsewhere;
  writeFile(elsewhere / "victim.txt", "not the window's");
  fs::create_directories(memoryFile().parent_path());
  fs::create_symlink(elsewhere / "victim.txt", memoryFile());
  WindowMemory memory;
  EXPECT_TRUE(memory.recentRuns().isEmpty()) << "nothing is read through the link";
  memory.addRecentRun("/runs/a.csv");
  EXPECT_EQ(readFile(elsewhere / "victim.txt"), "not the window's");
  EXPECT_FALSE(fs::is_symlink(memoryFile()));
  EXPECT_EQ(memory.recentRuns(), QStringList{"/runs/a.csv"});
}

// A pipe at the name: the window starts without waiting for a writer, and remembers nothing.
TEST_F(WindowMemoryTest, APipeAtItsNameNeitherHangsTheWindowNorIsWritten) {
  fs::create_directories(memoryFile().parent_path());
  ASSERT_EQ(::mkfifo(memoryFile().c_str(), 0666), 0);
  WindowMemory memory;
  EXPECT_TRUE(memory.windowGeometry().isEmpty());
  {
    panel::qt::MainWindow window(panel::mainpanel, panel::waitpanel);
    window.show();
    window.close();
  }
  memory.rememberFolder("runs", "/runs");
  EXPECT_TRUE(memory.folderFor("runs").isEmpty());
  EXPECT_TRUE(fs::is_fifo(memoryFile()));
}

} // namespace
} // namespace quelt::test
