#include "common/command_options.h"

#include <getopt.h>

namespace suite {
namespace {

// Long options answer 256 and up, out of the range of the short ones.
constexpr int kLongBase = 256;

// A typed word as a message shows it: never as terminal control sequences.
std::string Shown(std::string word) {
  for (char& c : word)
    if (static_cast<unsigned char>(c) < ' ' || c == 127) c = '?';
  return word;
}

const OptionSpec* SpecOf(int answer, const std::vector<OptionSpec>& specs) {
  if (answer >= kLongBase && answer - kLongBase < static_cast<int>(specs.size()))
    return &specs[static_cast<size_t>(answer - kLongBase)];
  for (const OptionSpec& spec : specs)
    if (spec.short_name != 0 && spec.short_name == answer) return &spec;
  return nullptr;
}

std::string TypedName(int answer, const std::vector<OptionSpec>& specs) {
  const OptionSpec* spec = SpecOf(answer, specs);
  if (spec == nullptr) return "";
  return answer >= kLongBase ? std::string("--") + spec->name : std::string("-") + spec->short_name;
}

// The word getopt refused, without a value given after "=".
std::string RefusedWord(const std::string& word) { return Shown(word.substr(0, word.find('='))); }

}  // namespace

bool ParseCommandLine(const std::vector<std::string>& words, const std::vector<OptionSpec>& specs,
                      CommandLine* line, std::string* problem) {
  *line = CommandLine();
  // getopt_long reorders the words it is given: it gets copies.
  std::vector<std::string> copies;
  copies.reserve(words.size() + 1);
  copies.push_back("");  // the program name, which nothing shows
  copies.insert(copies.end(), words.begin(), words.end());
  std::vector<char*> argv;
  for (std::string& word : copies) argv.push_back(word.data());
  argv.push_back(nullptr);
  int argc = static_cast<int>(copies.size());

  // A leading ":" makes a missing value its own answer.
  std::string shorts = ":";
  std::vector<option> longs;
  for (size_t i = 0; i < specs.size(); ++i) {
    const OptionSpec& spec = specs[i];
    int kind = spec.takes_value ? required_argument : no_argument;
    longs.push_back({spec.name, kind, nullptr, kLongBase + static_cast<int>(i)});
    if (spec.short_name != 0) shorts += std::string(1, spec.short_name) + (spec.takes_value ? ":" : "");
  }
  longs.push_back({nullptr, 0, nullptr, 0});

  // getopt keeps its place between calls: 0 starts it anew, and it says
  // nothing itself.
  optind = 0;
  opterr = 0;
  for (;;) {
    int answer = getopt_long(argc, argv.data(), shorts.c_str(), longs.data(), nullptr);
    if (answer == -1) break;
    if (answer == ':') {
      *problem = TypedName(optopt, specs) + " needs a value";
      return false;
    }
    if (answer == '?') {
      if (optopt >= kLongBase) {
        *problem = TypedName(optopt, specs) + " takes no value";
      } else if (optopt != 0) {
        *problem = "unknown option -" + Shown(std::string(1, static_cast<char>(optopt)));
      } else {
        *problem = "unknown option " + RefusedWord(argv[optind - 1]);
      }
      return false;
    }
    const OptionSpec* spec = SpecOf(answer, specs);
    line->options.push_back({spec->name, spec->takes_value && optarg != nullptr ? optarg : ""});
  }
  for (int i = optind; i < argc; ++i) line->operands.push_back(argv[static_cast<size_t>(i)]);
  return true;
}

bool HasOption(const CommandLine& line, const std::string& name) {
  for (const GivenOption& option : line.options)
    if (option.name == name) return true;
  return false;
}

}  // namespace suite
