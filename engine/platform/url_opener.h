#pragma once
// Opening an address outside the game: a web page in the desktop's browser, a
// shipped page as a file. Only https:, http: and file: addresses are opened; any
// other (a custom scheme, a command line in disguise, control characters) is
// refused with a warning. The desktop build answers with DesktopUrlOpener; tests
// install a RecordingUrlOpener.
//
// Every call is on the game thread; opening never waits for the browser.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class UrlOpener {
 public:
  // Longer addresses are refused: no page of the game needs one.
  static constexpr size_t MAX_URL_LENGTH = 2048;

  virtual ~UrlOpener() = default;

  // Checks the address and hands it on; false when refused or the opening failed.
  bool open(const std::string& url);

  // An https:, http: or file: address (scheme case-insensitive) with something
  // after the scheme, no blanks or control characters and at most MAX_URL_LENGTH
  // bytes.
  static bool is_allowed(std::string_view url);

 protected:
  // An address that passed is_allowed.
  virtual bool open_checked(const std::string& url) = 0;
};

// With a window, SDL_OpenURL (which starts the desktop's opener, xdg-open, as a
// program with the address as its one argument, never through a shell). Headless,
// it logs "[platform] open url <address>" and opens nothing.
class DesktopUrlOpener final : public UrlOpener {
 public:
  explicit DesktopUrlOpener(bool windowed) : windowed_(windowed) {}

 protected:
  bool open_checked(const std::string& url) override;

 private:
  bool windowed_;
};

// Keeps every address that passed, in order; opens nothing.
class RecordingUrlOpener final : public UrlOpener {
 public:
  std::vector<std::string> opened;

 protected:
  bool open_checked(const std::string& url) override {
    opened.push_back(url);
    return true;
  }
};

}  // namespace engine
