// Error boxes recorded instead of shown, for as long as the object lives.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/KSystem.h"

class ErrorRecorder : public KErrorSink {
 public:
  ErrorRecorder() { SetErrorSink(this); }
  ~ErrorRecorder() override { SetErrorSink(nullptr); }
  void Report(const char* caption, const char* text) override { boxes.emplace_back(caption, text); }
  std::vector<std::pair<std::string, std::string>> boxes;
};
