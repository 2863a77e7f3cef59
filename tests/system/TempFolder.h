// A fresh folder that stands in for the executable's folder during a test.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/KSystem.h"

// Makes a fresh /tmp folder with an empty data subfolder and sets it as the engine's base folder,
// then deletes it with all its contents when destroyed. `write` creates or truncates a file,
// leaving it empty when given no bytes. `read` returns no bytes for a missing file. The base
// folder is not put back afterwards.
class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/vessa-test-XXXXXX";
    path_ = mkdtemp(pattern);
    std::filesystem::create_directories(path_ + "/data");
    SetBaseFolderForTesting(path_);
  }
  ~TempFolder() { std::filesystem::remove_all(path_); }

  const std::string& path() const { return path_; }

  void write(const std::string& name, const std::vector<unsigned char>& bytes) const {
    FILE* f = std::fopen((path_ + "/" + name).c_str(), "wb");
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }

  std::vector<unsigned char> read(const std::string& name) const {
    std::vector<unsigned char> bytes;
    FILE* f = std::fopen((path_ + "/" + name).c_str(), "rb");
    if (!f) return bytes;
    for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<unsigned char>(c));
    std::fclose(f);
    return bytes;
  }

 private:
  std::string path_;
};
