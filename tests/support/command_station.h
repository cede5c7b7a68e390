// The command interpreter over a temporary working folder, for the tests of
// dos/: its file calls recorded (and failed on cue), its programs run by a
// fake runner, its keys typed by a script.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/null_devices.h"
#include "dos/command_interpreter.h"
#include "tests/support/fakes.h"

namespace suite::testing {

struct CommandStation {
  TempDir dir;
  NullDevices none;
  Console console{none.display};
  RecordingLog log;
  RecordingRunner runner;
  CuedInterrupts interrupts;
  PosixFileSystem linux_files = PosixFileSystem::LinuxPaths(dir.path());
  FaultyFileSystem files{linux_files};
  Settings settings = StationSettings(dir.path());
  Display* display = &none.display;
  Keyboard* keyboard = &none.keyboard;

  int Run(const std::string& line, FileSystem* through = nullptr) {
    Env env{*display,    *keyboard,  none.printer, none.files, none.shell, none.clock,
            none.sleeper, interrupts, log,          runner,     settings};
    DosCommandInterpreter shell(console, env, through != nullptr ? *through : files, dir.path());
    return shell.Run(line);
  }
  std::string Screen() {
    std::string s;
    for (int row = 1; row <= 3; ++row) s += console.Text(row) + "|";
    return s;
  }
  // The first rows of the screen without their trailing blanks.
  std::vector<std::string> Rows(int count) {
    std::vector<std::string> rows;
    for (int row = 1; row <= count; ++row) {
      std::string text = console.Text(row);
      rows.push_back(text.substr(0, text.find_last_not_of(' ') + 1));
    }
    return rows;
  }
  // The rows down to the last one that holds something.
  std::vector<std::string> ShownRows() {
    std::vector<std::string> rows = Rows(kRows);
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
  }
  // What the folder holds besides the given names: left-over temporary files.
  std::vector<std::string> Others(const std::vector<std::string>& expected) {
    std::vector<std::string> names, others;
    linux_files.List(dir.path(), &names);
    for (const std::string& n : names)
      if (std::find(expected.begin(), expected.end(), n) == expected.end()) others.push_back(n);
    return others;
  }
  std::string Real(const std::string& name) {
    char* real = ::realpath(dir.File(name).c_str(), nullptr);
    std::string path = real != nullptr ? real : "";
    std::free(real);
    return path;
  }
};

struct CommandFixture : ::testing::Test, CommandStation {
  using CommandStation::Run;
};

}  // namespace suite::testing
