#include "platform/desktop/device_info.hpp"

#include <sys/utsname.h>

#include <fstream>

namespace hm {
namespace {

constexpr std::size_t kMaxModel = 128;

std::string trimmed(std::string text) {
  const auto begin = text.find_first_not_of(' ');
  if (begin == std::string::npos) return {};
  const auto end = text.find_last_not_of(' ');
  return text.substr(begin, end - begin + 1);
}

}  // namespace

std::string read_device_model(const std::filesystem::path& file) {
  std::error_code ec;
  // A directory or a device would open and read as something else: only a regular file counts
  // (the sysfs attribute is one).
  if (!std::filesystem::is_regular_file(file, ec)) return {};
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  std::string model;
  char c = 0;
  // Reads at most a little more than fits, so a huge file costs nothing.
  for (std::size_t read = 0; read < 4 * kMaxModel && in.get(c); ++read) {
    if (c == '\n' || c == '\r' || c == '\0') break;
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) continue;
    model += c;
  }
  model = trimmed(std::move(model));
  if (model.size() > kMaxModel) model = trimmed(model.substr(0, kMaxModel));
  return model;
}

std::string machine_os_description() {
  utsname names{};
  if (uname(&names) != 0) return {};
  return std::string(names.sysname) + " " + names.release + " " + names.machine;
}

}  // namespace hm
