#pragma once
// MainPopupGeneric: three small popups of the shell. Generic (69), the one message
// and confirmation dialog every subsystem opens with its texts and actions (and,
// for fixed messages, a sub id that picks a prepared layout); Information (41),
// with the privacy policy, the terms of service and the account deletion; and the
// consent popup GDPR (23), which the launch screen opens on first start.
//
// Generic's options hold actions, which popup data (JSON) cannot: popup_generic_open
// keeps them under a number that travels as the data, and prepare takes them back.
// Each prepare resets the layout and rebinds both buttons, so no action of an
// earlier opening survives. Closing is part of each action. Custom texts are rich
// text: callers escape what they did not write (engine::escape_rich_text).
//
// The account deletion holds one lock on all input from its confirmation until
// the server has answered, released exactly once by whichever side comes first.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/popup_sub_id.h"
#include "core/value.h"
#include "engine/core/task.h"
#include "net/backend_shell.h"

namespace engine {
class UrlOpener;
}

namespace Tovu {

class Main;
class Accessor_PopupGeneric;
class ReleaseOnce;
template <class Target>
class CallRegistry;

class MainPopupGeneric {
 public:
  static constexpr const char* TXT_OK = "OK";
  static constexpr const char* TXT_NO = "No";
  static constexpr const char* PRIVACY_PAGE = "privacy.html";
  static constexpr const char* TERMS_PAGE = "terms.html";

  struct PopupGenericVarsNonSerializable {
    // The type of the Generic popup being shown.
    PopupGenericType pgt = PopupGenericType::None;
    // What the shown Generic popup was opened with (for the state dump and tests).
    PopupSubID sub_id = PopupSubID::None;
    // Options waiting for their popup's prepare, by the number in its data.
    std::map<int64_t, PopupGenericOpenOptions> pending;
    int64_t next_options = 1;
    // Every address handed to the opener, in order.
    std::vector<std::string> urls_opened;
    // DesktopUrlOpener(false) until one is installed (the windowed game installs
    // the window's).
    std::shared_ptr<engine::UrlOpener> url_opener;
    // The account deletion's lock on all input, from its confirmation to the
    // deletion task that takes it.
    std::shared_ptr<ReleaseOnce> deletion_lock;
    // Set while Information shows the help articles: called once when it closes.
    std::function<void()> help_closed;
  };
  PopupGenericVarsNonSerializable pgv_ns;

  // Queues popup Generic with its options and sub id.
  void popup_generic_open(PopupGenericOpenOptions options, PopupSubID sub_id = PopupSubID::None);
  // Fills the Generic popup (called by name with the popup's data).
  void popup_generic_prepare(Value data);
  engine::Task popup_change_name_anim_reset_co(Accessor_PopupGeneric* view);

  // Information in its help mode: the shipped help articles ("help/articles") in
  // place of the account texts; closed is called once when the popup closes.
  void popup_information_open_help(const Value& metadata, std::function<void()> closed);
  // Lays the popup out for its data ({"help": true, "version": text} or none).
  void popup_information_prepare(Value data);
  void popup_information_closed();
  // The help articles as one rich text ("" with an error line when unreadable).
  static std::string popup_information_help_text(const std::string& articles_json);
  void on_popup_information_close_clicked();
  void on_popup_information_privacy_policy_clicked();
  void on_popup_information_tos_clicked();
  void on_popup_information_delete_account_clicked();
  engine::Task on_popup_information_delete_account_confirmed();
  void on_popup_information_delete_account_declined();

  void popup_gdpr_init_once() {}
  void popup_gdpr_prepare() {}
  void on_popup_gdpr_ok_clicked();

  // The page's address: below the build's web site, else the shipped copy
  // (data/web/<page>) as a file: address; empty when neither is there.
  std::string popup_information_page_url(const std::string& page);
  // Hands the address to the opener and records it.
  bool main_open_url(const std::string& url);

  // The "--state" keys "generic" (null unless Generic is the shown popup) and
  // "urls_opened".
  Value popup_generic_state_json() const;

  void register_popup_generic_calls(CallRegistry<Main>& calls);

 private:
  Main& main();
  const Main& main() const;
};

}  // namespace Tovu
