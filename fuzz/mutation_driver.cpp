// A small random-mutation fuzz driver for targets written against the libFuzzer entry point.
//
//   hm_<target> [--runs N] [--seed S] [--max-len BYTES] [CORPUS_DIR_OR_FILE ...]
//
// Every seed input is run once as it is, then N mutated inputs are made from the seeds (and from
// inputs the driver made earlier): byte flips, inserted and erased runs, copied chunks, spliced
// seeds, and "interesting" numbers and tokens written over the input. There is no coverage
// feedback; the seeds carry the structure. A crash or sanitizer report ends the process as usual;
// before each input the driver keeps it in memory, and on a fatal signal it writes it to
// `crash-<seed>-<run>` in the working folder so the fault can be replayed by passing that file.
#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Options {
  long runs = 10000;
  std::uint64_t seed = 1;
  std::size_t max_len = 64 * 1024;
  std::vector<std::filesystem::path> inputs;
};

// The input being run, kept where the signal handler can reach it.
Bytes g_current;
char g_crash_name[64] = "crash-input";

void write_crash_input(int signal) {
  // Only async-signal-safe calls here.
  const int fd = ::open(g_crash_name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd >= 0) {
    const ssize_t written = ::write(fd, g_current.data(), g_current.size());
    (void)written;
    ::close(fd);
  }
  static const char message[] = "\nfuzz: fatal signal; the input was written to ";
  ssize_t ignored = ::write(2, message, sizeof message - 1);
  ignored = ::write(2, g_crash_name, std::strlen(g_crash_name));
  ignored = ::write(2, "\n", 1);
  (void)ignored;
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

bool parse_number(std::string_view text, long& out) {
  char* end = nullptr;
  const std::string owned(text);
  errno = 0;
  const long long value = std::strtoll(owned.c_str(), &end, 10);
  if (errno != 0 || end == owned.c_str() || *end != '\0' || value < 0) return false;
  out = static_cast<long>(value);
  return true;
}

bool parse_options(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    long value = 0;
    auto next_number = [&](std::string_view flag) {
      if (i + 1 >= argc || !parse_number(argv[i + 1], value)) {
        std::cerr << "fuzz: " << flag << ": expected a whole number\n";
        return false;
      }
      ++i;
      return true;
    };
    if (arg == "--runs") {
      if (!next_number(arg)) return false;
      options.runs = value;
    } else if (arg == "--seed") {
      if (!next_number(arg)) return false;
      options.seed = static_cast<std::uint64_t>(value);
    } else if (arg == "--max-len") {
      if (!next_number(arg)) return false;
      options.max_len = static_cast<std::size_t>(std::max(1L, value));
    } else if (arg.starts_with("-")) {
      std::cerr << "fuzz: unknown option " << arg << "\n"
                << "usage: " << argv[0] << " [--runs N] [--seed S] [--max-len BYTES] [CORPUS ...]\n";
      return false;
    } else {
      options.inputs.emplace_back(arg);
    }
  }
  return true;
}

Bytes read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A corpus named on the command line that is missing or holds no seed file is an error: the
// test run would otherwise fuzz from an empty input and still pass. With none named the run
// starts from an empty input.
bool load_seeds(const Options& options, std::vector<Bytes>& seeds) {
  for (const auto& input : options.inputs) {
    std::error_code ec;
    if (std::filesystem::is_directory(input, ec)) {
      std::vector<std::filesystem::path> files;
      for (const auto& entry : std::filesystem::directory_iterator(input, ec)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
      }
      if (ec || files.empty()) {
        std::cerr << "fuzz: the corpus folder " << input << " holds no seed file"
                  << (ec ? " (" + ec.message() + ")" : std::string()) << "\n";
        return false;
      }
      std::sort(files.begin(), files.end());  // the same order every run, for reproducibility
      for (const auto& file : files) seeds.push_back(read_file(file));
    } else if (std::filesystem::is_regular_file(input, ec)) {
      seeds.push_back(read_file(input));
    } else {
      std::cerr << "fuzz: no corpus at " << input << "\n";
      return false;
    }
  }
  if (seeds.empty()) seeds.emplace_back();
  return true;
}

class Mutator {
public:
  explicit Mutator(std::uint64_t seed, std::size_t max_len) : rng_(seed), max_len_(max_len) {}

  Bytes mutate(const Bytes& base, const std::vector<Bytes>& pool) {
    Bytes out = base;
    const int rounds = 1 + static_cast<int>(below(4));
    for (int i = 0; i < rounds; ++i) apply_one(out, pool);
    if (out.size() > max_len_) out.resize(max_len_);
    return out;
  }

private:
  std::size_t below(std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }

  void apply_one(Bytes& out, const std::vector<Bytes>& pool) {
    static constexpr std::array<std::string_view, 24> kTokens = {
        "0", "-1", "1e400", "-1e400", "nan", "inf", "-inf", "4294967297", "2147483648",
        "-2147483649", "1e10", "9223372036854775808", "\"", "{", "}", "[", "]", ",", ":",
        "\n", "\t", "\\u0000", "null", "0x10"};
    switch (below(9)) {
      case 0:  // flip a bit
        if (!out.empty()) out[below(out.size())] ^= static_cast<std::uint8_t>(1u << below(8));
        break;
      case 1:  // set a random byte
        if (!out.empty()) out[below(out.size())] = static_cast<std::uint8_t>(below(256));
        break;
      case 2: {  // erase a run
        if (out.empty()) break;
        const std::size_t at = below(out.size());
        const std::size_t len = 1 + below(std::min<std::size_t>(16, out.size() - at));
        out.erase(out.begin() + static_cast<long>(at), out.begin() + static_cast<long>(at + len));
        break;
      }
      case 3: {  // insert random bytes
        const std::size_t at = below(out.size() + 1);
        const std::size_t len = 1 + below(8);
        Bytes run(len);
        for (auto& b : run) b = static_cast<std::uint8_t>(below(256));
        out.insert(out.begin() + static_cast<long>(at), run.begin(), run.end());
        break;
      }
      case 4: {  // duplicate a chunk of the input somewhere else in it
        if (out.empty()) break;
        const std::size_t from = below(out.size());
        const std::size_t len = 1 + below(std::min<std::size_t>(64, out.size() - from));
        const Bytes chunk(out.begin() + static_cast<long>(from), out.begin() + static_cast<long>(from + len));
        const std::size_t at = below(out.size() + 1);
        out.insert(out.begin() + static_cast<long>(at), chunk.begin(), chunk.end());
        break;
      }
      case 5: {  // splice with another input of the pool
        const Bytes& other = pool[below(pool.size())];
        if (other.empty()) break;
        const std::size_t cut = below(out.size() + 1);
        const std::size_t from = below(other.size());
        out.resize(cut);
        out.insert(out.end(), other.begin() + static_cast<long>(from), other.end());
        break;
      }
      case 6:
      case 7: {  // write a token over or into the input
        const std::string_view token = kTokens[below(kTokens.size())];
        const std::size_t at = below(out.size() + 1);
        if (below(2) == 0 && at + token.size() <= out.size()) {
          std::copy(token.begin(), token.end(), out.begin() + static_cast<long>(at));
        } else {
          out.insert(out.begin() + static_cast<long>(at), token.begin(), token.end());
        }
        break;
      }
      default: {  // replace a run of digits with another number
        if (out.empty()) break;
        const std::size_t at = below(out.size());
        std::size_t end = at;
        while (end < out.size() && (std::isdigit(out[end]) || out[end] == '.' || out[end] == '-')) ++end;
        const std::string number = std::to_string(static_cast<long long>(rng_()) >> below(63));
        out.erase(out.begin() + static_cast<long>(at), out.begin() + static_cast<long>(end));
        out.insert(out.begin() + static_cast<long>(at), number.begin(), number.end());
        break;
      }
    }
  }

  std::mt19937_64 rng_;
  std::size_t max_len_;
};

void run_one(const Bytes& input) {
  g_current = input;
  LLVMFuzzerTestOneInput(input.data(), input.size());
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse_options(argc, argv, options)) return 2;
  std::snprintf(g_crash_name, sizeof g_crash_name, "crash-%llu", static_cast<unsigned long long>(options.seed));
  for (int signal : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL}) std::signal(signal, write_crash_input);

  std::vector<Bytes> pool;
  if (!load_seeds(options, pool)) return 2;
  const std::size_t seed_count = pool.size();
  for (const auto& seed : pool) run_one(seed);

  // Keep a bounded pool of recent mutants beside the seeds, so mutations stack up over runs.
  constexpr std::size_t kPoolExtra = 256;
  Mutator mutator(options.seed, options.max_len);
  std::mt19937_64 pick(options.seed ^ 0x9e3779b97f4a7c15ull);
  for (long run = 0; run < options.runs; ++run) {
    const Bytes& base = pool[pick() % pool.size()];
    Bytes input = mutator.mutate(base, pool);
    run_one(input);
    if (pool.size() < seed_count + kPoolExtra) {
      pool.push_back(std::move(input));
    } else {
      pool[seed_count + pick() % kPoolExtra] = std::move(input);
    }
  }
  std::cout << "fuzz: " << seed_count << " seeds, " << options.runs << " mutated inputs, no crash\n";
  return 0;
}
