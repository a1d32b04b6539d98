#pragma once
// Image blocks: a 16-bit width - 1, a 16-bit height - 1 (little-endian), then the
// pixel bytes row by row. A block is held in a byte buffer owned by its user;
// `ImageBlock*` points at its first header byte.

#include <cstdint>

using ImageBlock = uint8_t;

uint32_t ImageSize(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2);
uint16_t ImageWidth(const ImageBlock* block);    // first word + 1
uint16_t ImageHeight(const ImageBlock* block);   // second word + 1
void SetImageHeader(ImageBlock* block, uint16_t widthMinus1, uint16_t heightMinus1);

void GetImage(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, ImageBlock* block);
void PutImage(uint16_t x, uint16_t y, const ImageBlock* block);
void PutTransparentImage(uint16_t x, uint16_t y, const ImageBlock* block);
void PutImageWords(uint16_t x, uint16_t y, const ImageBlock* block);
void PutOverlayImage(uint16_t x, uint16_t y, const ImageBlock* block);
void EraseOverlayRect(uint16_t x, uint16_t y, const ImageBlock* block);
void ShiftRectDown(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2);
uint8_t ImagePixel(uint16_t x, uint16_t y, const ImageBlock* block);
void SetImagePixel(uint16_t x, uint16_t y, uint16_t colour, ImageBlock* block);
