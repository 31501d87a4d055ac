#pragma once
// Holds terminal output to the renderer's fixed vocabulary (kRendererVocabulary in
// console/Renderer.hpp), so a test can prove nothing else ever reaches the terminal.

#include <optional>
#include <string>
#include <string_view>

#include "console/TerminalAbilities.hpp"

namespace meriskad::test {

// Nothing when every byte of `output` is a sequence of the vocabulary that a terminal of
// `abilities` has (no ECH where it does not erase in colour, no scrolling region where it
// has none); otherwise a readable account of the first one that is not, with its offset.
std::optional<std::string> findForeignSequence(std::string_view output,
                                               TerminalAbilities abilities = {});

// Rows the renderer scrolled off the top of its scrolling region in `output`: a
// terminal keeps them in its scrollback, as it would for any program whose output
// scrolls. Nothing else the renderer sends may scroll the terminal.
int rowsScrolledByRegion(std::string_view output);

}  // namespace meriskad::test
