// A mail for the rule tests: fields by name, a time, and counts of the host calls the leaves make.
#pragma once

#include "plugins/filter/mail_item.h"

#include <cstdint>
#include <map>
#include <string>

using MailFields = std::map<std::string, std::string>;

class FakeMail : public IMailItem {
 public:
  FakeMail() = default;
  explicit FakeMail(MailFields texts, int32_t time = 0) : texts_(std::move(texts)), time_(time) {}

  // A field that was never set answers null, as a host may.
  const char* GetTextValue(const char* field) override {
    ++textCalls;
    const auto found = texts_.find(field);
    return found == texts_.end() ? nullptr : found->second.c_str();
  }

  int32_t GetIntValue(const char* field) override {
    ++intCalls;
    lastIntField = field;
    return time_;
  }

  int textCalls = 0;
  int intCalls = 0;
  std::string lastIntField;

 private:
  MailFields texts_;
  int32_t time_ = 0;
};
