// The pixels of an image in a stream. `buffer` is that of `image`. Failures are thrown.
#pragma once

#include "core/GenericRoiExtent.h"
#include "core/PixelBuffer.h"

#include <initializer_list>

namespace Zendrel::Imavio {

/// Throws error 1105 for a negative value.
void RequireNotNegative(std::initializer_list<int> valuesFromStream);

/// The depth and row length of an archive. Answers the bytes that each row takes in the stream.
int TransferPixelFormat(ZSerializer* serializer, const ZROIBase& image, const ZPixelBuffer& buffer);
/// Throws, before the image takes `size`, when the stream cannot hold the rows that it announces: 1105 for
/// rows shorter than their pixels, 1103 for more bytes than the stream has left. A size that no buffer can
/// take is left to the resize, which refuses it.
void RequirePixelBlock(ZSerializer* serializer, const ZROIBase& image, const GenericRoiExtent& size,
                       int rowBytes);
/// The rows of an archive. The image has its size already.
void TransferPixelBlock(ZSerializer* serializer, const ZROIBase& image, const ZPixelBuffer& buffer,
                        int rowBytes);

/// The two bare records: size and rows, with or without the row length. Reading sizes the image, unless
/// the stream cannot hold the rows that the record announces; the image is then left as it was.
void TransferPaddedRecord(ZSerializer* serializer, ZROIBase& image, const ZPixelBuffer& buffer);
void TransferAlignedRecord(ZSerializer* serializer, ZROIBase& image, const ZPixelBuffer& buffer,
                           unsigned int alignmentBytes);

} // namespace Zendrel::Imavio
