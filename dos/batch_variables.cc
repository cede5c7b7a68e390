/*
 * Keeps the variables as a list in the order they were first set, with a running total of their
 * bytes that Set checks against a fixed room before it changes anything. ExpandLine goes through a
 * batch line once from left to right and takes values from that list through Find. What it puts in
 * is not scanned again, so a "%" inside a value stays as it is.
 */
#include "dos/batch_variables.h"

#include <cctype>

#include "dos/command_words.h"

namespace suite {
namespace {

std::string UpperCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The 2 is for the "=" and the end of the entry: PATH=/bin counts 4 + 4 + 2 = 10.
size_t EntrySize(const std::string& name, const std::string& value) { return name.size() + value.size() + 2; }

}  // namespace

BatchVariables::BatchVariables(const std::vector<std::string>& environment) {
  for (const std::string& entry : environment) {
    size_t equals = entry.find('=');
    // An entry without "=" or with nothing before it has no name to be found by.
    if (equals == std::string::npos || equals == 0) continue;
    std::string name = entry.substr(0, equals);
    if (Find(name) != nullptr) continue;  // the first of names that differ only in case
    entries_.emplace_back(name, entry.substr(equals + 1));
    size_ += EntrySize(name, entries_.back().second);
  }
  // Set after the loop, so that the environment takes nothing from the room, however large it is.
  room_ = size_ + kVariableRoom;
}

const std::string* BatchVariables::Find(const std::string& name) const {
  for (const auto& entry : entries_)
    if (SameIgnoringCase(entry.first, name)) return &entry.second;
  return nullptr;
}

bool BatchVariables::Set(const std::string& name, const std::string& value) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (!SameIgnoringCase(it->first, name)) continue;
    size_t old_size = EntrySize(it->first, it->second);
    if (value.empty()) {
      entries_.erase(it);
      size_ -= old_size;
      return true;
    }
    size_t new_size = EntrySize(it->first, value);
    // The old entry is part of size_, so taking it off first cannot go below zero.
    if (size_ - old_size + new_size > room_) return false;
    it->second = value;
    size_ = size_ - old_size + new_size;
    return true;
  }
  if (value.empty()) return true;
  if (size_ + EntrySize(name, value) > room_) return false;
  entries_.emplace_back(UpperCase(name), value);
  size_ += EntrySize(name, value);
  return true;
}

std::vector<std::string> BatchVariables::Listed() const {
  std::vector<std::string> listed;
  for (const auto& entry : entries_) listed.push_back(entry.first + "=" + entry.second);
  return listed;
}

std::optional<std::string> ExpandLine(const std::string& line, const std::vector<std::string>& parameters,
                                      size_t shift, const BatchVariables& variables, size_t max_size) {
  std::string out;
  size_t i = 0;
  while (i < line.size()) {
    size_t percent = line.find('%', i);
    if (percent == std::string::npos) percent = line.size();
    out.append(line, i, percent - i);
    i = percent;
    if (i + 1 < line.size()) {
      char next = line[i + 1];
      if (next == '%') {
        out += '%';
        i += 2;
      } else if (std::isdigit(static_cast<unsigned char>(next))) {
        // The shift moves %0 too: with a shift of 1, %0 is the second parameter.
        size_t n = shift + static_cast<size_t>(next - '0');
        if (n < parameters.size()) out += parameters[n];
        i += 2;
      } else {
        size_t close = line.find('%', i + 1);
        if (close == std::string::npos) {
          ++i;  // a lone "%": dropped
        } else {
          if (const std::string* value = variables.Find(line.substr(i + 1, close - i - 1))) out += *value;
          i = close + 1;
        }
      }
    } else if (i < line.size()) {
      ++i;  // a "%" that ends the line: dropped
    }
    // Checked after each piece is added, so out may pass max_size by one piece before the line is
    // given up.
    if (out.size() > max_size) return std::nullopt;
  }
  return out;
}

}  // namespace suite
