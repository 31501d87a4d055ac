#pragma once
// The hostile-art tests' own reading of what may reach the terminal: the renderer's
// listed vocabulary (kRendererVocabulary in console/Renderer.hpp) and nothing else.
// Written apart from the renderer so that a mistake in one is not the other's too.

#include <cstddef>
#include <optional>
#include <string_view>

namespace meriskad::testing {

// The offset of the first byte of `output` that does not begin one whole sequence of
// the vocabulary; nothing when every byte belongs to one.
std::optional<std::size_t> firstForeignByte(std::string_view output);

}  // namespace meriskad::testing
