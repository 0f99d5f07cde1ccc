#pragma once

#include "panel/dialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace quelt::text {
// Messages read as what they say in failed expectations.
inline void PrintTo(const Message& m, std::ostream* out) {
  *out << "{" << m.title << ": " << m.text << (m.detail.empty() ? "" : " | ") << m.detail << "}";
}
} // namespace quelt::text

namespace quelt::test {

// Changes the working directory for the lifetime of the object.
class ScopedWorkingDirectory {
public:
  explicit ScopedWorkingDirectory(const std::filesystem::path& path);
  ~ScopedWorkingDirectory();
  ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
  ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

private:
  std::filesystem::path previous_;
};

// A test that runs the program's own start-up headlessly with scripted dialogs, and brings all
// global state back to program start afterwards.
class HeadlessProgramTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the program again (for tests that prepare a working directory first).
  void restart();

  panel::ScriptedDialogs& dialogs() { return *dialogs_; }
  // Messages shown since start-up (or since the last clearMessages()).
  const std::vector<panel::ScriptedDialogs::Message>& messages() const {
    return dialogs_->messages();
  }
  void clearMessages() { dialogs_->clear(); }

  // Control access on the main panel.
  double value(int control) const;
  int intValue(int control) const;
  std::string text(int control) const;
  int buttonColor(int control) const;
  int textColor(int control) const;
  // Sets a control as a user would and sends the commit event to its callback.
  int commit(int control, double value);
  int commitText(int control, const std::string& value);
  int press(int control);
  void menu(int item);

private:
  std::shared_ptr<panel::ScriptedDialogs> dialogs_;
};

} // namespace quelt::test
