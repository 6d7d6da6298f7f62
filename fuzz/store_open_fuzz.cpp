// The preference store opener against arbitrary file contents: each input is written as the
// store file in a scratch folder, opened for reading and for writing (which may set it aside and
// salvage it), and every entry is read back; a write goes through as well. Nothing may crash,
// hang or read out of bounds, whatever the bytes. The seeds in corpus/hm_store_open_fuzz/ come
// from make_store_seeds.py.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <variant>

#include "platform/core/log.hpp"
#include "platform/prefs/sqlite_store.hpp"

namespace {

namespace fs = std::filesystem;

// One folder for the whole run, emptied before each input and removed at exit; in memory when
// the system has it, since SQLite syncs the file when it closes.
class Scratch {
public:
  Scratch() {
    const fs::path base =
        fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "hm-store-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

private:
  fs::path path_;
};

const fs::path& scratch() {
  static const Scratch folder;
  return folder.path();
}

std::size_t read_everything(const hm::PreferenceBackend& store) {
  std::size_t bytes = 0;
  for (const auto& entry : store.entries()) {
    const auto value = store.read(entry.key);
    if (!value || value->index() != entry.value.index()) std::abort();  // listed but not readable
    if (const auto* text = std::get_if<std::string>(&*value)) bytes += text->size();
    bytes += entry.key.size();
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hm::log::set_quiet(true);
  hm::log::clear();
  const fs::path& folder = scratch();
  for (const auto& item : fs::directory_iterator(folder)) fs::remove_all(item.path());
  const fs::path store = folder / "preferences.sqlite";
  std::ofstream(store, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  hm::OpenedStore reading = hm::open_store(store, hm::OpenFor::Reading);
  if (reading.backend) read_everything(*reading.backend);
  if (!reading.backend && reading.error.empty()) std::abort();  // a refusal always says why
  reading.backend.reset();

  hm::OpenedStore writing = hm::open_store(store, hm::OpenFor::Writing);
  if (!writing.backend && writing.error.empty()) std::abort();
  if (writing.backend) {
    read_everything(*writing.backend);
    writing.backend->write("SaveTotalScore", std::int32_t{5});
    const auto back = writing.backend->read("SaveTotalScore");
    if (!back || *back != hm::PrefValue(std::int32_t{5})) std::abort();
  }
  hm::log::clear();
  return 0;
}
