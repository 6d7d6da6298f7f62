#pragma once
// What the machine says it is: the device model (the DMI product name of a PC) and the operating
// system (uname's sysname, release and machine, "Linux 6.1.0-18-amd64 x86_64"). Read safely: a
// missing or unreadable file is an empty model, never an error; the text is cut to one line of
// printable characters.
#include <filesystem>
#include <string>

namespace hm {

inline constexpr const char* kDmiProductName = "/sys/class/dmi/id/product_name";

// The first line of `file` without surrounding spaces, control characters dropped, at most 128
// characters; empty when the file cannot be read.
std::string read_device_model(const std::filesystem::path& file = kDmiProductName);
std::string machine_os_description();

}  // namespace hm
