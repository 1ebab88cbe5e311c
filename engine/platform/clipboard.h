#pragma once
// The system clipboard: the window's (SDL) in the windowed game; a text in memory
// headless and in tests, so that a run's state can show what was copied.

#include <string>

namespace engine {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // False when the system refused the text (logged).
  virtual bool set_text(const std::string& text) = 0;
  virtual std::string text() const = 0;
};

// With a window, SDL_SetClipboardText (the copy is also kept for text());
// without one, only the copy in memory.
class DesktopClipboard final : public Clipboard {
 public:
  explicit DesktopClipboard(bool windowed) : windowed_(windowed) {}
  bool set_text(const std::string& text) override;
  std::string text() const override { return text_; }

 private:
  bool windowed_;
  std::string text_;
};

}  // namespace engine
