// One QApplication for the whole test program, made before the first test runs.

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QStyleFactory>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

class QtEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    app_ = std::make_unique<QApplication>(argc_, argv_);
    // The window's memory (and Qt's own settings, such as the file dialog's) goes to a folder of
    // its own, never the user's, and one per test process: CTest runs tests side by side, and a
    // shared file would let one test's remembered folder or window place show up in another.
    memory_ = std::make_unique<QTemporaryDir>();
    if (memory_->isValid()) {
      qputenv("XDG_CONFIG_HOME", QFile::encodeName(memory_->path()));
      for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, memory_->path());
    }
    QApplication::setOrganizationName(QStringLiteral("QUELT tests"));
    QApplication::setApplicationName(QStringLiteral("quelt_gui_tests"));
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
      QApplication::setStyle(fusion);
  }
  void TearDown() override {
    app_.reset();
    memory_.reset();
  }

private:
  int argc_ = 1;
  char name_[16] = "quelt_gui_tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
  std::unique_ptr<QTemporaryDir> memory_;
};

[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

} // namespace
