// Decoded images of the Win32 backend: resource files decoded with WIC into 32-bit
// premultiplied DIBs, cached by path, drawn with AlphaBlend; SVG files through the
// PNGs rendered of them at build time (cmake/SvgImages.cmake). Internal to ui/win32.
#pragma once

#include "ui/win32/native.h"

#include <map>
#include <string>
#include <string_view>

struct IWICImagingFactory;

namespace velmora::ui::win32 {

struct Image {
  HBITMAP bitmap = nullptr;
  int cx = 0;
  int cy = 0;
};

class ImageCache {
 public:
  ImageCache() = default;
  ~ImageCache();
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  // Creates the WIC factory (COM must be initialised on this thread).
  void Start();
  // The image of a resource path (through the current toolkit's resource source);
  // nullptr when it cannot be read or decoded. Decoded once per path. An SVG is drawn
  // from the PNG the build rendered of it for the scale of `dpi` ("a.svg@150.png"):
  // the first scale at or above it, else the largest below. A PNG rendered from an
  // SVG at build time ("radio.png") is drawn from its render for a larger scale
  // ("radio.png@150.png") when there is one.
  const Image* Decode(const std::string& path, UINT dpi = 96);
  // Forgets a path's image, so the next Decode reads it again (a changed file).
  void Forget(const std::string& path);

 private:
  const Image* DecodeFile(const std::string& path);

  IWICImagingFactory* wic_ = nullptr;
  std::map<std::string, Image> images_;
};

// Draws an image stretched over `dst`, blended by its alpha.
void DrawImage(HDC dc, const Image& img, const RECT& dst);
// An image attribute's path: "images/a.png" or "file='images/a.png' ...".
std::string ImagePath(const Control& c, std::string_view attr);

}  // namespace velmora::ui::win32
