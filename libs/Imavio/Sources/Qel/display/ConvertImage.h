#pragma once

#include "core/Image.h"
#include "operators/Convert.h"

#include <type_traits>

/// Sizes `destination` like `source` and gives it the same picture in its own pixel type, by way of ZBW8
/// and ZC24 where there is no direct conversion. Deep gray levels keep their top byte. Between equal types
/// nothing is copied: the destination wraps the source's pixels and must not outlive them.
template <class Source, class Destination>
void ZConvertImage(ZImage<Source>* source, ZImage<Destination>* destination)
{
    constexpr bool kIsDeepGray = std::is_same_v<Source, ZBW16> || std::is_same_v<Source, ZBW32>;
    if constexpr (std::is_same_v<Source, Destination>) {
        ZOk();
        destination->SetImagePtr(source->GetWidth(), source->GetHeight(), source->GetImagePtr(0, 0),
                                 source->GetBitsPerRow());
    } else if constexpr (kIsDeepGray && std::is_same_v<Destination, ZBW8>) {
        destination->SetSize(source);
        ImgConvert(source, destination, 8 * (sizeof(Source) - 1));
    } else if constexpr (!kIsDeepGray &&
                         (std::is_same_v<Source, ZC24> || std::is_same_v<Destination, ZC24>)) {
        destination->SetSize(source);
        ImgConvert(source, destination);
    } else {
        ZImage<std::conditional_t<kIsDeepGray, ZBW8, ZC24>> intermediate;
        ZConvertImage(source, &intermediate);
        if (ZSuccess())
            ZConvertImage(&intermediate, destination);
    }
}
