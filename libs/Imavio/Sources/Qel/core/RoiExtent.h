#pragma once

#include "core/Broadcaster.h"
#include "core/GenericRoiExtent.h"

namespace Zendrel::Imavio {

/// An extent that notifies at each assignment or setter call, even one that changes nothing.
/// Copies take the four values and leave the listeners.
class GenericRoiExtentWithBroadcast : public ListenerSet {
public:
    /// Reaches one of the four values without knowing which.
    struct PropertyAdapter {
        /// Throws error 32767 when there is no getter.
        int Get() const;

        GenericRoiExtentWithBroadcast* owner;
        int (*getter)(GenericRoiExtentWithBroadcast*);
        void (*setter)(GenericRoiExtentWithBroadcast*, int);
    };

    GenericRoiExtentWithBroadcast();
    GenericRoiExtentWithBroadcast(const GenericRoiExtent& extent);
    GenericRoiExtentWithBroadcast(const GenericRoiExtentWithBroadcast& other);
    GenericRoiExtentWithBroadcast& operator=(const GenericRoiExtent& extent);
    GenericRoiExtentWithBroadcast& operator=(const GenericRoiExtentWithBroadcast& other);
    /// Takes the values of `other` without notifying.
    void InternalCopyTo(const GenericRoiExtentWithBroadcast& other);

    bool operator==(const GenericRoiExtent& extent) const { return extent_ == extent; }
    bool operator==(const GenericRoiExtentWithBroadcast& other) const;

    int GetOrgX() const { return extent_.OrgX; }
    int GetOrgY() const { return extent_.OrgY; }
    int GetWidth() const { return extent_.Width; }
    int GetHeight() const { return extent_.Height; }
    void SetOrgX(int x) { Set(extent_.OrgX, x); }
    void SetOrgY(int y) { Set(extent_.OrgY, y); }
    void SetWidth(int width) { Set(extent_.Width, width); }
    void SetHeight(int height) { Set(extent_.Height, height); }

    static int StaticGetOrgX(GenericRoiExtentWithBroadcast* owner) { return owner->GetOrgX(); }
    static int StaticGetOrgY(GenericRoiExtentWithBroadcast* owner) { return owner->GetOrgY(); }
    static int StaticGetWidth(GenericRoiExtentWithBroadcast* owner) { return owner->GetWidth(); }
    static int StaticGetHeight(GenericRoiExtentWithBroadcast* owner) { return owner->GetHeight(); }
    static void StaticSetOrgX(GenericRoiExtentWithBroadcast* owner, int x) { owner->SetOrgX(x); }
    static void StaticSetOrgY(GenericRoiExtentWithBroadcast* owner, int y) { owner->SetOrgY(y); }
    static void StaticSetWidth(GenericRoiExtentWithBroadcast* owner, int width) { owner->SetWidth(width); }
    static void StaticSetHeight(GenericRoiExtentWithBroadcast* owner, int height)
    {
        owner->SetHeight(height);
    }

    PropertyAdapter OrgX;
    PropertyAdapter OrgY;
    PropertyAdapter Width;
    PropertyAdapter Height;

private:
    void InitializeAdapters();
    GenericRoiExtent ReadAdapters() const;
    void Set(int& field, int value);

    GenericRoiExtent extent_;
};

} // namespace Zendrel::Imavio
