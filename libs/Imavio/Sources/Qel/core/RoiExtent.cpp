#include "core/RoiExtent.h"

namespace Zendrel::Imavio {

int GenericRoiExtentWithBroadcast::PropertyAdapter::Get() const
{
    if (!getter)
        throw Exception(Z_ERROR_INTERNAL);
    return getter(owner);
}

GenericRoiExtentWithBroadcast::GenericRoiExtentWithBroadcast()
    : GenericRoiExtentWithBroadcast(GenericRoiExtent{})
{
}

GenericRoiExtentWithBroadcast::GenericRoiExtentWithBroadcast(const GenericRoiExtent& extent) : extent_(extent)
{
    InitializeAdapters();
}

GenericRoiExtentWithBroadcast::GenericRoiExtentWithBroadcast(const GenericRoiExtentWithBroadcast& other)
    : GenericRoiExtentWithBroadcast(other.ReadAdapters())
{
}

GenericRoiExtentWithBroadcast& GenericRoiExtentWithBroadcast::operator=(const GenericRoiExtent& extent)
{
    extent_ = extent;
    Broadcast();
    return *this;
}

GenericRoiExtentWithBroadcast& GenericRoiExtentWithBroadcast::operator=(
    const GenericRoiExtentWithBroadcast& other)
{
    InternalCopyTo(other);
    Broadcast();
    return *this;
}

void GenericRoiExtentWithBroadcast::InternalCopyTo(const GenericRoiExtentWithBroadcast& other)
{
    extent_ = other.ReadAdapters();
}

bool GenericRoiExtentWithBroadcast::operator==(const GenericRoiExtentWithBroadcast& other) const
{
    return extent_ == other.ReadAdapters();
}

void GenericRoiExtentWithBroadcast::InitializeAdapters()
{
    OrgX = {this, StaticGetOrgX, StaticSetOrgX};
    OrgY = {this, StaticGetOrgY, StaticSetOrgY};
    Width = {this, StaticGetWidth, StaticSetWidth};
    Height = {this, StaticGetHeight, StaticSetHeight};
}

GenericRoiExtent GenericRoiExtentWithBroadcast::ReadAdapters() const
{
    return {OrgX.Get(), OrgY.Get(), Width.Get(), Height.Get()};
}

void GenericRoiExtentWithBroadcast::Set(int& field, int value)
{
    field = value;
    Broadcast();
}

} // namespace Zendrel::Imavio
