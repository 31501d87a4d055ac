#pragma once
// The bash completion of the options, their values and the names after them, written
// from the option table at build time (completion/WriteCompletion.cpp), so it offers
// every option and every value the parser takes, and nothing else.

#include <string>

namespace meriskad {

[[nodiscard]] std::string bashCompletionScript();

}  // namespace meriskad
