#pragma once

#include "panel/reaction_browser.h"
#include "text/message.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quelt::panel {

// Every message box, question, prompt, file or folder dialog and status note goes through this
// interface. The window shows native dialogs; tests and the batch command line answer from a
// script.
class Dialogs {
public:
  virtual ~Dialogs() = default;
  // A message box: a title, the message's fixed text, and a second line of detail where the
  // program knows more (a file's name, what was found against what was expected); may be empty.
  virtual void message(std::string_view title, std::string_view text, std::string_view detail) = 0;
  // A yes/no question; true for yes.
  virtual bool confirm(std::string_view title, std::string_view text, std::string_view detail) = 0;
  // A short note that needs no answer (the window's status bar).
  virtual void status(std::string_view text) = 0;
  // A text prompt; nullopt when cancelled. The answer is cut to maxLength characters.
  virtual std::optional<std::string> prompt(std::string_view title, std::string_view text,
                                            int maxLength) = 0;
  virtual std::optional<std::string> openFile(std::string_view title, std::string_view pattern) = 0;
  virtual std::optional<std::string> saveFile(std::string_view title, std::string_view pattern) = 0;
  virtual std::optional<std::string> selectFolder(std::string_view title) = 0;
  // Shows the user guide.
  virtual void showHelp() = 0;
  // A run file the user chose has been loaded: the window offers it again under File > Recent
  // runs.
  virtual void runLoaded(const std::string& path) = 0;
  // Shows the reactions of an open RDML file until the user closes the dialog.
  virtual void browseReactions(ReactionBrowser& browser) = 0;
};

// Answers dialogs from a queue and records everything that was asked and shown.
class ScriptedDialogs : public Dialogs {
public:
  using Message = text::Message;
  struct Request {
    std::string kind; // "prompt", "open", "save", "folder", "confirm", "reactions"
    std::string title;
    std::string pattern; // prompt and confirm: their text
  };

  // Queues the answer of the next dialog; nullopt answers "cancel". An empty queue cancels.
  void answer(std::optional<std::string> reply) { answers_.push_back(std::move(reply)); }
  // Queues the answer of the next question; an empty queue answers no.
  void answerConfirm(bool yes) { confirmations_.push_back(yes); }
  // Queues what the user does in the next reaction dialog; an empty queue closes it at once.
  void answerBrowse(std::function<void(ReactionBrowser&)> actions) {
    browseActions_.push_back(std::move(actions));
  }

  const std::vector<Message>& messages() const { return messages_; }
  const std::vector<Request>& requests() const { return requests_; }
  const std::vector<std::string>& statusNotes() const { return statusNotes_; }
  const std::vector<std::string>& loadedRuns() const { return loadedRuns_; }
  int helpShown() const { return helpShown_; }
  std::size_t pendingAnswers() const { return answers_.size(); }
  void clear() {
    messages_.clear();
    requests_.clear();
    statusNotes_.clear();
    loadedRuns_.clear();
    helpShown_ = 0;
  }

  void message(std::string_view title, std::string_view text, std::string_view detail) override;
  bool confirm(std::string_view title, std::string_view text, std::string_view detail) override;
  void status(std::string_view text) override;
  std::optional<std::string> prompt(std::string_view title, std::string_view text,
                                    int maxLength) override;
  std::optional<std::string> openFile(std::string_view title, std::string_view pattern) override;
  std::optional<std::string> saveFile(std::string_view title, std::string_view pattern) override;
  std::optional<std::string> selectFolder(std::string_view title) override;
  void showHelp() override { ++helpShown_; }
  void runLoaded(const std::string& path) override { loadedRuns_.push_back(path); }
  void browseReactions(ReactionBrowser& browser) override;

private:
  std::optional<std::string> next(std::string kind, std::string_view title,
                                  std::string_view pattern);
  std::deque<std::optional<std::string>> answers_;
  std::deque<bool> confirmations_;
  std::deque<std::function<void(ReactionBrowser&)>> browseActions_;
  std::vector<Message> messages_;
  std::vector<Request> requests_;
  std::vector<std::string> statusNotes_;
  std::vector<std::string> loadedRuns_;
  int helpShown_ = 0;
};

// The dialogs in force. Start-up installs them; until then a scripted set that cancels.
Dialogs& dialogs();
void setDialogs(std::shared_ptr<Dialogs> dialogs);

// Runs a command with its first file dialog answered by `path` without being shown, every other
// dialog as usual: File > Recent runs loads a run exactly as File > Load QUELT Data does.
void withFileChosen(const std::string& path, const std::function<void()>& command);

// A modal message box with a title, a text and, where the program knows more, a line of detail.
void messagePopup(std::string_view title, std::string_view text, std::string_view detail = {});

} // namespace quelt::panel
