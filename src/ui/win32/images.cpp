// Decoded images of the Win32 backend (see images.h).
#include "ui/win32/images.h"

#include <wincodec.h>

#include <iterator>
#include <string_view>
#include <vector>

#include "common/text.h"
#include "ui/toolkit.h"

namespace velmora::ui::win32 {

// Deletes every bitmap still cached; entries whose decode failed hold a null bitmap and are
// skipped, and the WIC factory is released last.
ImageCache::~ImageCache() {
  for (auto& [p, img] : images_) {
    if (img.bitmap != nullptr) DeleteObject(img.bitmap);
  }
  if (wic_ != nullptr) wic_->Release();
}

// Calling it again once the factory exists does nothing; while wic_ is null, DecodeFile returns
// nullptr for every path it has not yet cached.
void ImageCache::Start() {
  if (wic_ != nullptr) return;
  CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                   reinterpret_cast<void**>(&wic_));
}

// Erasing the entry (a failed one included) makes the next DecodeFile of the path read and decode
// it again, since a cached entry is otherwise returned as is.
void ImageCache::Forget(const std::string& path) {
  auto it = images_.find(path);
  if (it == images_.end()) return;
  if (it->second.bitmap != nullptr) DeleteObject(it->second.bitmap);
  images_.erase(it);
}

// The display scales the build renders SVG images for (cmake/SvgImages.cmake keeps
// the same list), in percent.
constexpr int kSvgScales[] = {100, 125, 150, 175, 200, 250, 300};

// The dpi becomes a scale in percent: 144 dpi gives MulDiv(144, 100, 96) = 150 and 120 dpi gives
// 125.
const Image* ImageCache::Decode(const std::string& path, UINT dpi) {
  constexpr std::string_view kSvg = ".svg";
  const int percent = MulDiv(static_cast<int>(dpi), 100, 96);
  // A path of at most four characters, or one not ending in ".svg" in any case, is a plain file.
  if (path.size() <= kSvg.size() || !text::EqualsNoCase(std::string_view(path).substr(path.size() - kSvg.size()), kSvg)) {
    // A PNG the build rendered from an SVG has renders for the larger scales too.
    if (percent > 100) {
      for (int scale : kSvgScales) {
        if (scale < percent) continue;
        if (const Image* im = DecodeFile(path + "@" + std::to_string(scale) + ".png")) return im;
      }
    }
    return DecodeFile(path);
  }
  for (int scale : kSvgScales) {
    if (scale < percent) continue;
    if (const Image* im = DecodeFile(path + "@" + std::to_string(scale) + ".png")) return im;
  }
  // No render at or above the scale: the largest below it wins, so at 150 percent "@125" comes
  // before "@100"; above 300 percent the first loop tries nothing and this loop begins at "@300".
  for (auto it = std::rbegin(kSvgScales); it != std::rend(kSvgScales); ++it) {
    if (*it >= percent) continue;
    if (const Image* im = DecodeFile(path + "@" + std::to_string(*it) + ".png")) return im;
  }
  return nullptr;
}

const Image* ImageCache::DecodeFile(const std::string& path) {
  if (path.empty()) return nullptr;
  auto it = images_.find(path);
  // A cached entry with a null bitmap is an earlier failure and is returned as nullptr without
  // reading again until Forget.
  if (it != images_.end()) return it->second.bitmap != nullptr ? &it->second : nullptr;
  // The entry is made before reading so that each early return below leaves a failed entry behind.
  Image& img = images_[path];
  Toolkit* tk = Toolkit::Current();
  std::vector<uint8_t> bytes;
  if (tk == nullptr || wic_ == nullptr || !tk->ReadResource(path, bytes) || bytes.empty()) return nullptr;
  IWICStream* stream = nullptr;
  IWICBitmapDecoder* decoder = nullptr;
  IWICBitmapFrameDecode* frame = nullptr;
  IWICFormatConverter* conv = nullptr;
  // The chain stops at the first failing call; the pixels are converted to premultiplied 32-bit
  // BGRA, the layout AlphaBlend with AC_SRC_ALPHA in DrawImage blends.
  bool ok = SUCCEEDED(wic_->CreateStream(&stream)) &&
            SUCCEEDED(stream->InitializeFromMemory(bytes.data(), static_cast<DWORD>(bytes.size()))) &&
            SUCCEEDED(wic_->CreateDecoderFromStream(stream, nullptr, WICDecodeMetadataCacheOnLoad, &decoder)) &&
            SUCCEEDED(decoder->GetFrame(0, &frame)) && SUCCEEDED(wic_->CreateFormatConverter(&conv)) &&
            SUCCEEDED(conv->Initialize(frame, GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                       WICBitmapPaletteTypeCustom));
  UINT cx = 0, cy = 0;
  // Each side below 16384 keeps cx * cy * 4 below 2^30, so the buffer size fits the UINT that
  // CopyPixels takes.
  if (ok) ok = SUCCEEDED(conv->GetSize(&cx, &cy)) && cx > 0 && cy > 0 && cx < 16384 && cy < 16384;
  if (ok) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = static_cast<LONG>(cx);
    // A negative height makes a top-down DIB, so the rows WIC copies top first land in display
    // order.
    bi.bmiHeader.biHeight = -static_cast<LONG>(cy);
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bmp != nullptr && SUCCEEDED(conv->CopyPixels(nullptr, cx * 4, cx * cy * 4, static_cast<BYTE*>(bits)))) {
      img.bitmap = bmp;
      img.cx = static_cast<int>(cx);
      img.cy = static_cast<int>(cy);
    } else if (bmp != nullptr) {
      DeleteObject(bmp);
    }
  }
  // Each interface is released whether or not decoding succeeded; any that was never created is
  // still null.
  if (conv != nullptr) conv->Release();
  if (frame != nullptr) frame->Release();
  if (decoder != nullptr) decoder->Release();
  if (stream != nullptr) stream->Release();
  return img.bitmap != nullptr ? &img : nullptr;
}

// The whole bitmap is stretched to dst, blended by each pixel's alpha with a constant alpha of
// 255.
void DrawImage(HDC dc, const Image& img, const RECT& dst) {
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, img.bitmap);
  BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  AlphaBlend(dc, dst.left, dst.top, dst.right - dst.left, dst.bottom - dst.top, mem, 0, 0, img.cx, img.cy, bf);
  SelectObject(mem, old);
  DeleteDC(mem);
}

// "file='images/a.png' source='0,0,16,16'" yields "images/a.png" (6 is the length of "file='");
// with no closing quote the rest of the string is taken, and a missing attribute yields an empty
// path, which DecodeFile refuses.
std::string ImagePath(const Control& c, std::string_view attr) {
  const std::string* v = c.Attribute(attr);
  if (v == nullptr) return {};
  std::string path = *v;
  size_t f = path.find("file='");
  if (f != std::string::npos) {
    size_t end = path.find('\'', f + 6);
    path = path.substr(f + 6, end == std::string::npos ? std::string::npos : end - f - 6);
  }
  return path;
}

}  // namespace velmora::ui::win32
