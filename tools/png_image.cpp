// PNG files through libpng. libpng reports failures by longjmp; the handlers below
// keep its message, and nothing between setjmp and the jump owns anything that
// needs unwinding: the buffers are sized before setjmp is armed.

#include "png_image.h"

#include <png.h>

#include "machine/host_files.h"
#include "output_file.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace {

// Reads a PNG into either one-byte palette indices or 8-bit RGBA, and writes indexed PNGs through
// the temporary file of output_file.h. Reading goes from signature to header to rows, with a
// ReadState holding the file and libpng's structures until CloseRead frees them. Each stage that
// libpng may jump out of is a function of its own that arms setjmp and returns false, and its
// caller then cleans up and builds the message from the shared PngErrorText.
constexpr int LargestSide = 16384;   // far beyond any sheet; guards the buffers

struct PngErrorText {
  char Text[200] = {};
};

// libpng requires that an error handler does not return, so this one jumps to the setjmp armed
// last. The text is copied first, cut to 199 characters, into a buffer that outlives the libpng
// structures.
void KeepPngError(png_structp png, png_const_charp message) {
  auto* error = static_cast<PngErrorText*>(png_get_error_ptr(png));
  std::snprintf(error->Text, sizeof error->Text, "%s", message);
  png_longjmp(png, 1);
}

// Without a handler of its own, libpng would print its warnings to stderr.
void IgnorePngWarning(png_structp, png_const_charp) {}

struct ReadState {
  FILE* File = nullptr;
  png_structp Png = nullptr;
  png_infop Info = nullptr;
};

// Also works on a half-built state: libpng ignores null structures here, so a failed creation
// needs no separate path.
void CloseRead(ReadState* state) {
  png_destroy_read_struct(&state->Png, &state->Info, nullptr);
  if (state->File) std::fclose(state->File);
}

}   // namespace

namespace {

// Reads the header and sets up the conversions; the image's buffers are sized here,
// once the caller has accepted the size.
bool ReadPngHeader(ReadState* state, PngImage* image, const PngSizeCheck& sizeFits) {
  // Armed anew in each stage, because jumping into a function that has already returned is
  // undefined.
  if (setjmp(png_jmpbuf(state->Png))) return false;
  png_init_io(state->Png, state->File);
  // ReadPngImage has already taken the 8 signature bytes from the file, so libpng must not expect
  // them again.
  png_set_sig_bytes(state->Png, 8);
  png_set_user_limits(state->Png, LargestSide, LargestSide);
  // An index beyond the palette is reported by grftool itself, with its place.
  png_set_check_for_invalid_index(state->Png, 0);
  png_read_info(state->Png, state->Info);

  const png_uint_32 width = png_get_image_width(state->Png, state->Info);
  const png_uint_32 height = png_get_image_height(state->Png, state->Info);
  const int colourType = png_get_color_type(state->Png, state->Info);
  const int bitDepth = png_get_bit_depth(state->Png, state->Info);
  image->Width = static_cast<int>(width);
  image->Height = static_cast<int>(height);
  image->Indexed = colourType == PNG_COLOR_TYPE_PALETTE;
  // Asked before any pixel buffer is sized. SizeRefused lets ReadPngImage tell this false from a
  // libpng failure and leave the error empty for the caller to word; with no sizeFits every size
  // within the limits passes.
  if (sizeFits && !sizeFits(image->Width, image->Height)) {
    image->SizeRefused = true;
    return false;
  }

  if (image->Indexed) {
    // Indices of 1, 2 or 4 bits become one byte each, values unchanged.
    if (bitDepth < 8) png_set_packing(state->Png);
    png_colorp colours = nullptr;
    int count = 0;
    png_get_PLTE(state->Png, state->Info, &colours, &count);
    image->Colours.resize(static_cast<size_t>(count));
    // tRNS may be shorter than the palette, and entries past its end are opaque. With 16 colours
    // and one tRNS entry, entry 0 takes its alpha from the file and 1..15 stay 255.
    image->ColourAlpha.assign(static_cast<size_t>(count), 255);
    for (int i = 0; i < count; i++) image->Colours[i] = {colours[i].red, colours[i].green, colours[i].blue};
    png_bytep alpha = nullptr;
    int alphaCount = 0;
    if (png_get_tRNS(state->Png, state->Info, &alpha, &alphaCount, nullptr) != 0 && alpha) {
      for (int i = 0; i < alphaCount && i < count; i++) image->ColourAlpha[i] = alpha[i];
    }
    image->Indices.resize(static_cast<size_t>(width) * height);
  } else {
    // Everything else becomes 8-bit RGBA; a tRNS colour key becomes alpha.
    if (bitDepth == 16) png_set_strip_16(state->Png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
      png_set_gray_to_rgb(state->Png);
    }
    png_set_expand(state->Png);
    // Only an image with neither an alpha channel nor a colour key gets an opaque filler byte,
    // turning 3 bytes a pixel into 4.
    if (!(colourType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(state->Png, state->Info, PNG_INFO_tRNS)) {
      png_set_filler(state->Png, 0xFF, PNG_FILLER_AFTER);
    }
    // LargestSide bounds this at 16384 x 16384 x 4 = 1,073,741,824 bytes, so the product cannot
    // overflow size_t.
    image->Rgba.resize(static_cast<size_t>(width) * height * 4);
  }
  png_set_interlace_handling(state->Png);
  // Must follow all the conversions above: from here on png_get_rowbytes reports the converted row
  // size, which ReadPngImage checks.
  png_read_update_info(state->Png, state->Info);
  return true;
}

bool ReadPngRows(ReadState* state, png_bytep* rows) {
  if (setjmp(png_jmpbuf(state->Png))) return false;
  png_read_image(state->Png, rows);
  // Reads on to the end of the file, so damage after the last row also fails the read.
  png_read_end(state->Png, nullptr);
  return true;
}

}   // namespace

bool ReadPngImage(const std::string& path, PngImage* image, std::string* error, const PngSizeCheck& sizeFits) {
  *image = PngImage{};
  ReadState state;
  state.File = OpenOrdinaryFileToRead(path, error);
  if (!state.File) return false;
  uint8_t signature[8] = {};
  // Checked before libpng is set up, so only the file needs closing.
  if (std::fread(signature, 1, 8, state.File) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
    std::fclose(state.File);
    *error = "not a PNG file";
    return false;
  }
  PngErrorText pngError;
  state.Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &pngError, KeepPngError, IgnorePngWarning);
  state.Info = state.Png ? png_create_info_struct(state.Png) : nullptr;
  if (!state.Png || !state.Info) {
    CloseRead(&state);
    *error = "out of memory";
    return false;
  }
  if (!ReadPngHeader(&state, image, sizeFits)) {
    CloseRead(&state);
    *error = image->SizeRefused ? "" : std::string("damaged PNG: ") + pngError.Text;
    return false;
  }
  const size_t rowBytes = png_get_rowbytes(state.Png, state.Info);
  const size_t width = static_cast<size_t>(image->Width);
  // libpng writes rowBytes into each row, so any other size would not match the buffers. A width
  // of 10 must give 10 bytes when indexed and 40 as RGBA.
  if (rowBytes != (image->Indexed ? width : width * 4)) {
    CloseRead(&state);
    *error = "unsupported PNG pixel layout";
    return false;
  }
  uint8_t* pixels = image->Indexed ? image->Indices.data() : image->Rgba.data();
  std::vector<png_bytep> rows(static_cast<size_t>(image->Height));
  // The rows point straight into the image's own buffer, so libpng decodes in place with no copy.
  for (size_t y = 0; y < rows.size(); y++) rows[y] = pixels + y * rowBytes;
  const bool read = ReadPngRows(&state, rows.data());
  CloseRead(&state);
  if (!read) {
    *error = std::string("damaged PNG: ") + pngError.Text;
    return false;
  }
  return true;
}

namespace {

// Everything libpng may jump out of, with the palette and rows made beforehand.
bool WritePngParts(png_structp png, png_infop info, FILE* file, int width, int height, png_colorp colours,
                   int colourCount, png_bytepp rows) {
  // On a jump the caller still owns png and info and destroys them.
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  // Depth 8 means one byte an index, matching the rows WriteIndexedPng lays out at a stride of
  // width bytes.
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours, colourCount);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  return true;
}

}   // namespace

bool WriteIndexedPng(const std::string& path, int width, int height, const std::vector<uint8_t>& indices,
                     const std::vector<RgbColour>& colours, std::string* error) {
  std::vector<png_color> plte(colours.size());
  for (size_t i = 0; i < colours.size(); i++) plte[i] = {colours[i].R, colours[i].G, colours[i].B};
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (size_t y = 0; y < rows.size(); y++) {
    // The cast only satisfies libpng's parameter type; writing does not change the pixels. indices
    // must hold width x height bytes.
    rows[y] = const_cast<png_bytep>(indices.data() + y * static_cast<size_t>(width));
  }
  OutputFile output;
  if (!BeginOutputFile(path, &output, error)) return false;
  PngErrorText pngError;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &pngError, KeepPngError, IgnorePngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // If either structure could not be made, nothing is written and the error text stays empty,
  // which is reported below as "out of memory".
  const bool written =
      png && info &&
      WritePngParts(png, info, output.Stream, width, height, plte.data(), static_cast<int>(plte.size()), rows.data());
  png_destroy_write_struct(&png, &info);
  if (!written) {
    // Half a PNG is no use to anyone; the previous file stays.
    AbandonOutputFile(&output);
    *error = std::string("cannot be written: ") + (pngError.Text[0] ? pngError.Text : "out of memory") +
             "; any previous file is untouched";
    return false;
  }
  // Bytes may still sit in the stream's buffer, so a full disk can show only here.
  return FinishOutputFile(&output, error);
}
