/*
 * Loads the game's save, brings it up to the current format, and writes it back encrypted. load()
 * takes the first save file that exists, decodes and parses it, and passes the result to adopt(),
 * which makes it the shared data object; a save that cannot be used is first copied to a backup.
 * save() normally just marks the data dirty, and one_sec_passed_handler() writes it later, while
 * forced saves go out at once unless a hold delays them. The regular writes end in
 * save_internal(), which replaces the file atomically and does nothing while writes are suspended.
 */
#include "core/datastore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "core/json_text.h"
#include "core/save_cipher.h"
#include "core/util_time.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/platform/device_info.h"

namespace Tovu {

namespace fs = std::filesystem;
using engine::Log;

namespace {

// Thrown inside load_from_json_str() to leave its try block when there is no text. It does not
// derive from std::exception, so the handler that logs errors does not catch it.
struct AbsentText {};

// Reads errno, so it has to be called before close() or another call that may overwrite it.
std::string errno_text(std::string_view what, const fs::path& path) {
  return std::string(what) + " " + path.filename().string() + ": " + std::strerror(errno);
}

// Writes content to a temporary file beside target, syncs it, renames it over target
// and syncs the folder: a crash at any point leaves either the old or the new file.
bool write_atomically(const fs::path& target, std::string_view content, std::string& error) {
  // Lies in the target's own folder because rename() is atomic only within one file system.
  const fs::path temp = target.string() + ".tmp";
  // O_TRUNC empties a temporary file that an interrupted attempt may have left.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = errno_text("cannot create", temp);
    return false;
  }
  size_t done = 0;
  while (done < content.size()) {
    // write() may take fewer bytes than asked: if 4096 of 10000 go out, the next turn starts at
    // offset 4096 with 5904 left.
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno_text("cannot write", temp);
      ::close(fd);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  // The bytes must be on disk before the rename; otherwise a power cut could leave the final name
  // pointing to an incomplete file.
  if (::fsync(fd) != 0) {
    error = errno_text("cannot sync", temp);
    ::close(fd);
    return false;
  }
  // close() can still report a delayed write error, so it is checked while the old file is
  // untouched.
  if (::close(fd) != 0) {
    error = errno_text("cannot close", temp);
    return false;
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    error = errno_text("cannot rename over", target);
    return false;
  }
  // A bare file name has no parent path, and the current folder is synced instead.
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const int dir_fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that cannot be opened does not fail the write, since the new file is already in
  // place.
  if (dir_fd >= 0) {
    ::fsync(dir_fd);
    ::close(dir_fd);
  }
  return true;
}

// Copies a regular file's bytes to target (atomically), without holding them in memory.
bool copy_regular_file(const fs::path& source, const fs::path& target, std::string& error) {
  bool absent = false;
  const int in = engine::Files::open_regular_file(source, error, absent);
  if (in < 0) {
    // Makes the reason a clause that fits the end of back_up()'s log line.
    error = "it " + error;
    return false;
  }
  const fs::path temp = target.string() + ".tmp";
  const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    error = errno_text("cannot create", temp);
    ::close(in);
    return false;
  }
  // From here on errors clear this flag instead of returning, so that both descriptors are closed
  // and the temporary file is removed in one place.
  bool ok = true;
  std::string buffer(1 << 16, '\0');
  for (;;) {
    const ssize_t n = ::read(in, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno_text("cannot read", source);
      ok = false;
      break;
    }
    if (n == 0) break;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(out, buffer.data() + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) {
        error = errno_text("cannot write", temp);
        ok = false;
        break;
      }
      done += w;
    }
    // The break above leaves only the inner write loop; this one ends the reading as well.
    if (!ok) break;
  }
  ::close(in);
  // Testing ok first keeps the message of the earliest error.
  if (ok && ::fsync(out) != 0) {
    error = errno_text("cannot sync", temp);
    ok = false;
  }
  ::close(out);
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    error = errno_text("cannot rename over", target);
    ok = false;
  }
  // After a successful rename the temporary name is gone, so there is something to remove only on
  // failure.
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

// Returns a view into the given text and copies nothing, so the text must outlive the result.
std::string_view without_bom(std::string_view text) {
  constexpr std::string_view BOM = "\xEF\xBB\xBF";
  return text.starts_with(BOM) ? text.substr(BOM.size()) : text;
}

// Log text from outside data: printable ASCII only, and not too long.
std::string printable(std::string_view text) {
  std::string out;
  for (const char c : text.substr(0, 300)) out += c >= 0x20 && c < 0x7f ? c : '?';
  return out;
}

}  // namespace

DatastoreEnv DatastoreEnv::from_engine() {
  DatastoreEnv env;
  auto* engine = engine::Engine::current_or_null();
  env.persistent_dir = engine ? engine->files().persistent_dir() : engine::Files::default_persistent_dir();
  std::error_code ec;
  env.temporary_cache_dir = fs::temp_directory_path(ec) / "quenbarrow";
  env.read_resource = [](std::string_view path) -> std::optional<std::string> {
    // Looks the engine up at each call instead of keeping a pointer, so the function follows an
    // engine that starts or stops later.
    auto* engine = engine::Engine::current_or_null();
    return engine ? engine->files().read_resource_text(path) : std::nullopt;
  };
  env.now_ut = [] { return Util::time_unix(); };
  env.build_number = [] { return static_cast<int32_t>(engine::DeviceInfo::current().build_number()); };
  env.app_version = [] { return engine::DeviceInfo::current().app_version(); };
  env.device_identifier = [] { return engine::DeviceInfo::current().unique_device_identifier(); };
  env.new_guid = [] { return engine::new_guid(); };
  return env;
}

Datastore::Datastore(DatastoreEnv env) : env_(std::move(env)) {}

// Sets the back pointer together with the data, so the object in use refers to this store.
void Datastore::adopt(std::shared_ptr<Data> d) {
  data = std::move(d);
  if (data) data->owner = this;
}

std::string Datastore::Encrypt(std::string_view data) { return SaveCipher::encrypt(data); }
std::string Datastore::Decrypt(std::string_view data) { return SaveCipher::decrypt(data); }

// Needs data to be set, as it is dereferenced without a test.
std::string Datastore::serialize() const {
  Log::info("[datastore] serialize");
  return Json::dump(Json::to_json(*data));
}

void Datastore::load() {
  Log::info("[datastore] load");
  // True only during the first load of this object; the reload in reset() finds
  // start_up_load_done_ already set.
  in_start_up_load_ = !start_up_load_done_;
  start_up_load_done_ = true;
  // Each load starts with writing allowed and suspends it again below if a needed backup fails.
  writes_suspended_ = false;

  // The encrypted file, else the legacy plain one. A file that is there but cannot
  // be used is an unreadable save, whichever the reason.
  std::optional<std::string> text;
  fs::path source;
  std::string cause;
  for (const char* name : {ENCRYPTED_FILENAME, filename}) {
    auto read = engine::Files::read_file_checked(file(name));
    // Only an absent file moves the search on. A damaged encrypted file ends it, so the older
    // plain file is not loaded in its place.
    if (read.absent) continue;
    source = file(name);
    if (!read.text) {
      cause = read.error;
    } else {
      text = decode_file_text(*read.text, std::string_view(name) == ENCRYPTED_FILENAME, cause);
    }
    break;
  }

  LoadResult result;
  if (!source.empty() && !text) {
    Log::error("[datastore] error: the save " + source.filename().string() + " cannot be loaded: " + cause);
    // Passing no text yields fresh data without a second error in the log.
    result = load_from_json_str(std::nullopt, true);
    result.ok = false;
  } else {
    result = load_from_json_str(text, true);
  }
  // With no file at all, source is empty and this is a plain first start. A file of zero bytes
  // does count as unreadable, because it has a source but gives no usable text.
  const bool unreadable = !source.empty() && !result.ok;
  if (unreadable && !back_up(source)) {
    // Never replace a save of which no copy exists.
    writes_suspended_ = true;
    Log::error("[datastore] error: the unreadable save " + source.filename().string() +
               " could not be backed up; running on fresh data without writing the file");
  }
  // Here the data itself was loaded; only its format number is above the one this build knows.
  if (result.newer_version > 0) {
    Log::warning("[datastore] warning: the save " + source.filename().string() + " has format version " +
                 std::to_string(result.newer_version) + ", newer than this build's " +
                 std::to_string(Data::FORMAT_VERSION) + "; its members are kept");
    if (result.back_up_newer && !back_up(source)) {
      writes_suspended_ = true;
      Log::error("[datastore] error: the save of a newer version could not be backed up; it is not written");
    }
  }
  adopt(std::move(result.data));
  in_start_up_load_ = false;
  // Comes after the backups, because this write replaces the file they copy. With writes suspended
  // it returns without touching the disk.
  if (result.needs_save) save_internal();
}

bool Datastore::back_up(const fs::path& source) {
  std::error_code ec;
  fs::path target = file(BACKUP_FILENAME);
  // An existing backup is not overwritten: with the plain name and ".1" taken, the copy goes to
  // ".2".
  if (fs::exists(target, ec)) {
    target.clear();
    for (int i = 1; i <= MAX_NUMBERED_BACKUPS; ++i) {
      fs::path numbered = file(std::string(BACKUP_FILENAME) + "." + std::to_string(i));
      if (!fs::exists(numbered, ec)) {
        target = std::move(numbered);
        break;
      }
    }
    // No free name counts as a failed backup, which makes load() suspend writing.
    if (target.empty()) {
      Log::error("[datastore] error: every backup name is taken; the unreadable save is kept as it is");
      return false;
    }
  }
  std::string error;
  if (!copy_regular_file(source, target, error)) {
    Log::error("[datastore] error: backup of " + source.filename().string() + " failed: " + error);
    return false;
  }
  Log::warning("[datastore] the save was copied to " + target.filename().string());
  return true;
}

// Turns save text into upgraded data. Absent text and any std::exception lead to the same end:
// fresh data with ok false and needs_save true.
Datastore::LoadResult Datastore::load_from_json_str(const std::optional<std::string>& json_str, bool allow_migration) {
  Log::info("[datastore] load_from_str");
  try {
    if (!json_str || json_str->empty()) throw AbsentText{};
    std::string error;
    const Value parsed = Json::parse_checked(*json_str, &error);
    if (parsed.is_discarded()) throw std::runtime_error(error);
    if (!parsed.is_object()) throw std::runtime_error("the JSON text is not an object");
    if (allow_migration) {
      const auto account = parsed.find("account");
      // An account object with a user_id marks the layout that migrate() converts. The result asks
      // for a save, so the next start reads the new layout.
      if (account != parsed.end() && account->is_object() && account->contains("user_id")) {
        return {true, migrate(parsed), true};
      }
    }
    auto d = std::make_shared<Data>(Json::from_json<Data>(parsed));
    d->owner = this;
    // Both numbers are read before the upgrade below, which gets the data by reference and may
    // change them.
    const int32_t file_version = d->version;
    const int32_t file_build = d->analytics.latest_build_number;
    const bool changed = init_if_necessary_then_upgrade(*d, {.strict_config = true});
    // d is moved into the result here, so the lines below go through result.data.
    LoadResult result{true, std::move(d), changed};
    // A file from a newer format needs a backup only if another build wrote it last, which shows
    // when its build number differs from the one after the upgrade.
    if (file_version > Data::FORMAT_VERSION) {
      result.newer_version = file_version;
      // Once this build has written the file, its copy is in the chain already.
      result.back_up_newer = file_build != result.data->analytics.latest_build_number;
    }
    return result;
  } catch (const AbsentText&) {
    // A first start: nothing to report.
  } catch (const std::exception& e) {
    Log::error("[datastore] error: the save cannot be loaded: " + printable(e.what()));
  }
  auto d = std::make_shared<Data>();
  d->owner = this;
  init_if_necessary_then_upgrade(*d, {.strict_config = false});
  return {false, std::move(d), true};
}

bool Datastore::save_internal() {
  Log::info("[datastore] save_internal");
  if (!data || writes_suspended_) return false;
  try {
    const std::string text = Encrypt(serialize());
    std::error_code ec;
    // create_directories() also returns false when the folder already exists, so only false
    // together with an error code is a failure.
    if (!fs::create_directories(env_.persistent_dir, ec) && ec) {
      throw std::runtime_error("cannot create the data folder " + env_.persistent_dir.string() + ": " + ec.message());
    }
    std::string error;
    if (!write_atomically(file(ENCRYPTED_FILENAME), text, error)) throw std::runtime_error(error);
    // The legacy file goes only once the new save is in place.
    fs::remove(file(filename), ec);
    // Cleared only after a successful write, so a failed save stays dirty and the one-second
    // handler tries again.
    is_dirty = false;
    write_failure_reported_ = false;
    return true;
  } catch (const std::exception& e) {
    // Reports the first failure of a row; repeated attempts would otherwise log the same error
    // every second. The next success arms it again.
    if (!write_failure_reported_) {
      Log::error(std::string("[datastore] error: save failed: ") + e.what());
      write_failure_reported_ = true;
    }
    return false;
  }
}

void Datastore::save(bool forced) {
  is_dirty = true;
  if (!forced) return;
  // A forced save during a hold is remembered and written when the last hold ends.
  if (write_holds_ > 0) {
    held_write_asked_ = true;
    return;
  }
  save_internal();
}

void Datastore::hold_writes() { ++write_holds_; }

void Datastore::release_writes() {
  // Holds nest: after two hold_writes() calls the first release leaves the count at 1 and returns,
  // and the second reaches 0 and writes if a forced save was asked for. A release without a hold
  // changes nothing. Data that is merely dirty is left to the one-second handler.
  if (write_holds_ == 0 || --write_holds_ > 0 || !held_write_asked_) return;
  held_write_asked_ = false;
  save_internal();
}

void Datastore::one_sec_passed_handler() {
  if (!is_dirty || write_holds_ > 0) return;
  const AutosaveState s = env_.autosave_state ? env_.autosave_state() : AutosaveState{};
  // The puzzle screen's loading overlay during a reward sequence: wait for a quieter second.
  if (s.active_screen_id == ScreenID::Puzzle && s.turn_state != AutosaveState::TURN_STATE_COMPLETED &&
      s.reward_sequence_in_progress && s.loading_overlay_shown) {
    return;
  }
  save_internal();
}

void Datastore::reset() {
  Log::info("[datastore] reset");
  std::error_code ec;
  fs::remove(file(filename), ec);
  fs::remove(file(ENCRYPTED_FILENAME), ec);
  // After an account deletion no old save with identifiers may remain.
  fs::remove(file(BACKUP_FILENAME), ec);
  for (int i = 1; i <= MAX_NUMBERED_BACKUPS; ++i)
    fs::remove(file(std::string(BACKUP_FILENAME) + "." + std::to_string(i)), ec);
  std::string error;
  fs::create_directories(env_.persistent_dir, ec);
  // Written before load(), so that code running there already finds it through
  // client_id_marker_exists().
  if (!write_atomically(file(MARKER_FILENAME), "", error)) Log::error("[datastore] error: " + error);
  load();
}

Datastore::BackendData Datastore::get_data_for_backend() {
  Log::info("[datastore] get_data_for_backend");
  // The server never receives the device-local identifiers, and the real data version
  // travels beside the text; both are put back whatever happens.
  struct Restore {
    Data& d;
    std::optional<Data::ClientOnlyData> client_only_data;
    int32_t data_version;
    // Being a destructor, it also runs when serialize() throws. With data_version 42, the text
    // carries 0, the result carries 42, and the data ends with 42 again.
    ~Restore() {
      d.client_only_data = std::move(client_only_data);
      d.data_version = data_version;
    }
  } restore{*data, std::move(data->client_only_data), data->data_version};
  // An optional that was moved from still counts as holding a value, so it has to be reset to be
  // left out.
  data->client_only_data.reset();
  data->data_version = 0;
  std::string json = serialize();
  // Takes the version from restore, because the one in data is 0 until restore is destroyed after
  // this return value is built.
  return {restore.data_version, data->version, std::move(json)};
}

bool Datastore::got_updated_data_from_backend(int32_t serverdata_version, std::shared_ptr<Data> serverdata) {
  Log::info("[datastore] got_updated_data_from_backend serverdata_version: " + std::to_string(serverdata_version));
  // The same object came back, so only its version number can be new. The result is false because
  // the data was not replaced.
  if (serverdata == data) {
    if (data && data->data_version != serverdata_version) {
      data->data_version = serverdata_version;
      save_internal();
    }
    return false;
  }
  if (!serverdata) return false;
  // The device-local identifiers stay those of this device.
  serverdata->client_only_data = data ? data->client_only_data : std::optional<Data::ClientOnlyData>();
  // Follows the copying of the device identifiers, since adopt() replaces the data they are read
  // from.
  adopt(std::move(serverdata));
  data->data_version = serverdata_version;
  init_if_necessary_then_upgrade(*data, {.strict_config = false});
  save_internal();
  return true;
}

// Finds the save text in a given folder without loading it, changing it or making a backup. The
// first file that exists decides, even if it turns out to be unreadable.
std::optional<std::string> Datastore::read_save_text(const fs::path& dir, std::string& error) {
  // The files the game would load, in its order.
  for (const char* name : {ENCRYPTED_FILENAME, filename}) {
    const fs::path path = dir / name;
    auto read = engine::Files::read_file_checked(path);
    if (read.absent) continue;
    std::string cause = read.error;
    std::optional<std::string> text;
    if (read.text) text = decode_file_text(*read.text, std::string_view(name) == ENCRYPTED_FILENAME, cause);
    // Also rejects text that decodes but is not valid JSON; the parser's message then becomes the
    // cause.
    if (text && Json::parse_checked(*text, &cause).is_discarded()) text.reset();
    if (!text) error = "the save file " + path.string() + " cannot be read: " + cause;
    return text;
  }
  error = "no save file at " + (dir / ENCRYPTED_FILENAME).string();
  return std::nullopt;
}

std::optional<std::string> Datastore::decode_file_text(std::string_view raw, bool encrypted, std::string& cause) {
  if (encrypted) {
    try {
      // The copy is made within the same expression, while the decrypted string that the view
      // points into still exists.
      return std::string(without_bom(SaveCipher::decrypt(raw)));
    } catch (const SaveCipher::Error& e) {
      const std::string_view plain = without_bom(raw);
      // Text that fails to decrypt is accepted as plain JSON if its first character after blanks
      // is { or [. Otherwise the decryption error is reported as the cause.
      const size_t first = plain.find_first_not_of(" \t\r\n");
      if (first == std::string_view::npos || (plain[first] != '{' && plain[first] != '[')) {
        cause = e.what();
        return std::nullopt;
      }
    }
  }
  return std::string(without_bom(raw));
}

int32_t Datastore::now_ut() { return env_.now_ut ? env_.now_ut() : Util::time_unix(); }

bool Datastore::client_id_marker_exists() {
  std::error_code ec;
  return fs::exists(file(MARKER_FILENAME), ec);
}

// Without a callback, a fixed placeholder is returned in place of an identifier.
std::string Datastore::device_identifier() {
  return env_.device_identifier ? env_.device_identifier() : std::string(Data::NO_DEVICE_ID);
}

std::string Datastore::new_guid() { return env_.new_guid ? env_.new_guid() : engine::new_guid(); }

// Goes through save(), so a hold delays this write too.
void Datastore::save_now() { save(true); }

}  // namespace Tovu
