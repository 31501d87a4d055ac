#include "screens/KeyHelpLine.hpp"

#include <algorithm>

namespace meriskad {

int keyHelpRoom(int terminalColumns) {
  // Too narrow for any use the terminal shows a line of its own instead; the help still
  // takes its shortest form then.
  return std::clamp(terminalColumns - 2, 1, kKeyHelpColumns);
}

std::string fittedKeyHelp(std::initializer_list<std::string_view> forms, int room) {
  return fittedKeyHelp(std::span(forms.begin(), forms.size()), room);
}

std::string fittedKeyHelp(std::span<const std::string_view> forms, int room) {
  const auto width = static_cast<std::size_t>(room);
  std::string_view chosen = forms.empty() ? std::string_view() : forms.back();
  for (const std::string_view form : forms) {
    if (form.size() <= width) {
      chosen = form;
      break;
    }
  }
  std::string line(chosen);
  line.resize(std::max(width, line.size()), ' ');
  return line;
}

}  // namespace meriskad
