#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quelt::ui {

// Every message box, prompt and file or folder dialog goes through this interface. The window
// shows native dialogs; tests and the batch command line answer from a script.
class Dialogs {
public:
  virtual ~Dialogs() = default;
  virtual void message(std::string_view title, std::string_view text) = 0;
  // A text prompt; nullopt when cancelled. The answer is cut to maxLength characters.
  virtual std::optional<std::string> prompt(std::string_view title, std::string_view text,
                                            int maxLength) = 0;
  virtual std::optional<std::string> openFile(std::string_view title,
                                              std::string_view pattern) = 0;
  virtual std::optional<std::string> saveFile(std::string_view title,
                                              std::string_view pattern) = 0;
  virtual std::optional<std::string> selectFolder(std::string_view title) = 0;
  // Opens a document with the viewer the desktop has for its type, without waiting.
  virtual void openDocument(const std::string& path) = 0;
};

// Answers dialogs from a queue and records everything that was asked and shown.
class ScriptedDialogs : public Dialogs {
public:
  struct Message {
    std::string title;
    std::string text;
    bool operator==(const Message&) const = default;
  };
  struct Request {
    std::string kind; // "prompt", "open", "save", "folder"
    std::string title;
    std::string pattern; // prompt: its text
  };

  // Queues the answer of the next dialog; nullopt answers "cancel". An empty queue cancels.
  void answer(std::optional<std::string> reply) { answers_.push_back(std::move(reply)); }

  const std::vector<Message>& messages() const { return messages_; }
  const std::vector<Request>& requests() const { return requests_; }
  const std::vector<std::string>& openedDocuments() const { return opened_; }
  std::size_t pendingAnswers() const { return answers_.size(); }
  void clear() {
    messages_.clear();
    requests_.clear();
    opened_.clear();
  }

  void message(std::string_view title, std::string_view text) override;
  std::optional<std::string> prompt(std::string_view title, std::string_view text,
                                    int maxLength) override;
  std::optional<std::string> openFile(std::string_view title, std::string_view pattern) override;
  std::optional<std::string> saveFile(std::string_view title, std::string_view pattern) override;
  std::optional<std::string> selectFolder(std::string_view title) override;
  void openDocument(const std::string& path) override;

private:
  std::optional<std::string> next(std::string kind, std::string_view title,
                                  std::string_view pattern);
  std::deque<std::optional<std::string>> answers_;
  std::vector<Message> messages_;
  std::vector<Request> requests_;
  std::vector<std::string> opened_;
};

// The dialogs in force. Start-up installs them; until then a scripted set that cancels.
Dialogs& dialogs();
void setDialogs(std::shared_ptr<Dialogs> dialogs);

// A modal message box with a title and a text.
void messagePopup(std::string_view title, std::string_view text);

} // namespace quelt::ui
