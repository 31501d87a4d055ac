#pragma once
// The kitty graphics protocol's few sequences the viewer needs: an image sent and shown at
// the cursor's cell in one go, pixels written into it or moved about inside it where it
// is shown, images taken away, and the question of whether the terminal takes them at
// all. Pure: pixels in, bytes out.

#include <string>
#include <string_view>

#include "console/ColourTable.hpp"
#include "graphics/IndexedImage.hpp"

namespace meriskad {

struct KittyPlacement {
  unsigned imageId = 1;  // 1 and up; an image sent again under its id replaces the old one
  int xOffset = 0;       // pixels right of the cursor cell's left edge
  int yOffset = 0;       // pixels below its top edge
  int zIndex = 0;        // images of a higher index are drawn over lower ones
};

// The image as 24-bit colour, compressed with zlib and cut into chunks of 4096 bytes of
// base64 (the protocol's most), shown at the cursor's cell without moving the cursor.
// The terminal is asked not to answer.
[[nodiscard]] std::string kittyShowImage(const IndexedImage& image, const ColourTable& colours,
                                         const KittyPlacement& placement);

// `pixels` written over the shown image `imageId` with their corner at (x, y) of its
// own pixels: its first frame edited in place, compressed and chunked as above.
[[nodiscard]] std::string kittyEditImage(unsigned imageId, int x, int y, const IndexedImage& pixels,
                                         const ColourTable& colours);

// A second frame for `imageId`, a copy of the first that is never shown (an image's frames
// stay still until asked to play): room to move the first frame's pixels through, since
// kitty refuses a copy within one frame whose two rectangles overlap.
[[nodiscard]] std::string kittyAddSpareFrame(unsigned imageId);

struct KittyCopy {
  unsigned imageId = 1;
  int fromFrame = 1, toFrame = 1;  // from 1
  int fromX = 0, fromY = 0, toX = 0, toY = 0, width = 0, height = 0;
};
// A rectangle of one frame's pixels copied over another's, replacing what was there.
[[nodiscard]] std::string kittyCopyPixels(const KittyCopy& copy);

// The image and its data taken away.
[[nodiscard]] std::string kittyDeleteImage(unsigned imageId);
// Every image this program (or anyone) showed, taken away.
[[nodiscard]] std::string kittyDeleteAll();

// Asks the terminal to check a one-pixel image without keeping it: a terminal that takes
// the protocol answers with kittyQueryReplyOk, one that does not answers nothing.
inline constexpr std::string_view kKittyQuery = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
// Whether `reply` (what the terminal sent back, maybe among other answers) says yes.
[[nodiscard]] bool kittyQueryReplyOk(std::string_view reply);

// Asks for a frame edit of an image that is not there: a terminal that edits frames (kitty
// since 0.20) looks the image up and answers ENOENT; one that knows only whole images, or
// no images, answers something else or nothing. No image is made either way.
inline constexpr std::string_view kKittyFramesQuery = "\x1b_Gi=32,a=f,r=1,s=1,v=1,f=24;AAAA\x1b\\";
[[nodiscard]] bool kittyFramesReplyOk(std::string_view reply);

}  // namespace meriskad
