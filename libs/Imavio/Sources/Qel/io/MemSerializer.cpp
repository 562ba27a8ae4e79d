#include "io/MemSerializer.h"

#include "core/Exception.h"

#include <algorithm>

void ZMemSerializer::OpenReader(std::vector<unsigned char> bytes)
{
    bytes_ = std::move(bytes);
    cursor_ = 0;
    writing_ = false;
    positions_.clear();
}

void ZMemSerializer::OpenWriter()
{
    OpenReader({});
    writing_ = true;
}

unsigned int ZMemSerializer::GetData(unsigned char* buffer, unsigned int size)
{
    if (bytes_.size() > size) {
        ZSetError(Z_ERROR_BUFFER_TOO_SMALL);
        return 0;
    }
    std::copy(bytes_.begin(), bytes_.end(), buffer);
    return static_cast<unsigned int>(bytes_.size());
}

void ZMemSerializer::_SerializeMemory(void* data, unsigned int size, const char* /*name*/)
{
    auto* field = static_cast<unsigned char*>(data);
    if (writing_)
        bytes_.insert(bytes_.end(), field, field + size);
    else if (size <= GetRemainingBytes())
        std::copy_n(bytes_.data() + cursor_, size, field);
    else
        throw Zendrel::Imavio::Exception(Z_ERROR_FILE_READ);
    cursor_ += size;
}

void ZMemSerializer::PopAndForgetStreamPos()
{
    if (!positions_.empty())
        positions_.pop_back();
}

void ZMemSerializer::PopAndApplyStreamPos()
{
    if (positions_.empty())
        return;
    cursor_ = positions_.back();
    positions_.pop_back();
    if (writing_)
        bytes_.resize(cursor_);
}
