/*
 * Holds the one replaceable object that answers dialogs, and the scripted implementation used by
 * default. dialogs() and messagePopup() look the object up at call time, so a swap by setDialogs()
 * or withFileChosen() takes effect from the next call. withFileChosen() wraps the previous object,
 * so everything but one file choice still reaches it. The scripted set never waits: it records
 * what it is asked or shown, and a question takes the front of its queue or is declined when that
 * queue is empty.
 */
#include "panel/dialogs.h"

namespace quelt::panel {

namespace {
// Returns the pointer itself by reference, so that callers can replace the object through it. It
// is built on first use.
std::shared_ptr<Dialogs>& current() {
  static std::shared_ptr<Dialogs> instance = std::make_shared<ScriptedDialogs>();
  return instance;
}

// The dialogs in force, but for the first file dialog, which is answered with a path.
class FileChosen : public Dialogs {
public:
  FileChosen(std::shared_ptr<Dialogs> inner, std::string path)
      : inner_(std::move(inner)), path_(std::move(path)) {}

  void message(std::string_view title, std::string_view text, std::string_view detail) override {
    inner_->message(title, text, detail);
  }
  bool confirm(std::string_view title, std::string_view text, std::string_view detail) override {
    return inner_->confirm(title, text, detail);
  }
  void status(std::string_view text) override { inner_->status(text); }
  std::optional<std::string> prompt(std::string_view title, std::string_view text,
                                    int maxLength) override {
    return inner_->prompt(title, text, maxLength);
  }
  std::optional<std::string> openFile(std::string_view title, std::string_view pattern) override {
    if (answered_) return inner_->openFile(title, pattern);
    // Set before returning, so a second openFile within the same command goes to inner_ instead of
    // getting the same path again.
    answered_ = true;
    return path_;
  }
  std::optional<std::string> saveFile(std::string_view title, std::string_view pattern) override {
    return inner_->saveFile(title, pattern);
  }
  std::optional<std::string> selectFolder(std::string_view title) override {
    return inner_->selectFolder(title);
  }
  void showHelp() override { inner_->showHelp(); }
  void runLoaded(const std::string& path) override { inner_->runLoaded(path); }
  void browseReactions(ReactionBrowser& browser) override { inner_->browseReactions(browser); }

private:
  std::shared_ptr<Dialogs> inner_;
  std::string path_;
  bool answered_ = false;
};

} // namespace

Dialogs& dialogs() {
  return *current();
}

// inForce keeps the previous set alive and is put back on both ways out, return and exception, so
// the path cannot answer a later command. A setDialogs made inside the command is overwritten
// here.
void withFileChosen(const std::string& path, const std::function<void()>& command) {
  const std::shared_ptr<Dialogs> inForce = current();
  current() = std::make_shared<FileChosen>(inForce, path);
  try {
    command();
  } catch (...) {
    current() = inForce;
    throw;
  }
  current() = inForce;
}

void setDialogs(std::shared_ptr<Dialogs> dialogs) {
  // Null installs a fresh scripted set, so dialogs() always has an object to dereference.
  current() = dialogs ? std::move(dialogs) : std::make_shared<ScriptedDialogs>();
}

void messagePopup(std::string_view title, std::string_view text, std::string_view detail) {
  dialogs().message(title, text, detail);
}

void ScriptedDialogs::message(std::string_view title, std::string_view text,
                              std::string_view detail) {
  messages_.push_back(Message{std::string(title), std::string(text), std::string(detail)});
}

bool ScriptedDialogs::confirm(std::string_view title, std::string_view text, std::string_view) {
  requests_.push_back(Request{"confirm", std::string(title), std::string(text)});
  if (confirmations_.empty()) return false;
  const bool yes = confirmations_.front();
  confirmations_.pop_front();
  return yes;
}

void ScriptedDialogs::status(std::string_view text) {
  statusNotes_.emplace_back(text);
}

// Prompts and file and folder dialogs share one queue, so answers must be queued in the order the
// dialogs appear, whatever their kind.
std::optional<std::string> ScriptedDialogs::next(std::string kind, std::string_view title,
                                                 std::string_view pattern) {
  requests_.push_back(Request{std::move(kind), std::string(title), std::string(pattern)});
  if (answers_.empty()) return std::nullopt;
  auto reply = std::move(answers_.front());
  answers_.pop_front();
  return reply;
}

std::optional<std::string> ScriptedDialogs::prompt(std::string_view title, std::string_view text,
                                                   int maxLength) {
  auto reply = next("prompt", title, text);
  // The limit counts bytes: with maxLength 3, "abcd" becomes "abc". A negative limit leaves the
  // reply whole.
  if (reply && maxLength >= 0 && reply->size() > static_cast<std::size_t>(maxLength))
    reply->resize(static_cast<std::size_t>(maxLength));
  return reply;
}

void ScriptedDialogs::browseReactions(ReactionBrowser& browser) {
  requests_.push_back({"reactions", browser.fileName(), {}});
  if (browseActions_.empty()) return;
  // Taken off the queue before it runs, so actions that open another reaction dialog get the next
  // entry, not themselves again.
  const auto actions = std::move(browseActions_.front());
  browseActions_.pop_front();
  actions(browser);
}

std::optional<std::string> ScriptedDialogs::openFile(std::string_view title,
                                                     std::string_view pattern) {
  return next("open", title, pattern);
}

std::optional<std::string> ScriptedDialogs::saveFile(std::string_view title,
                                                     std::string_view pattern) {
  return next("save", title, pattern);
}

std::optional<std::string> ScriptedDialogs::selectFolder(std::string_view title) {
  return next("folder", title, "");
}

} // namespace quelt::panel
