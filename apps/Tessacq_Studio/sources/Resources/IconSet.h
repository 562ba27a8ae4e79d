#pragma once

#include <wx/bitmap.h>

#include <string>

namespace Zendrel::TessacqStudio::Resources {

namespace IconState {
enum Type : int { Normal = 0, Warning = 1, Error = 2, Bypass = 3 };
}

/// A named icon with its variants. A variant whose bitmap is null looks like the normal one.
class IconSet {
public:
    IconSet() = default;
    IconSet(const std::string& name, const wxBitmap& normal, const wxBitmap& warning = wxNullBitmap,
            const wxBitmap& error = wxNullBitmap, const wxBitmap& bypass = wxNullBitmap)
        : name_(name), normal_(normal), warning_(warning), error_(error), bypass_(bypass)
    {
    }

    void Set(const std::string& name, const wxBitmap& normal, const wxBitmap& warning, const wxBitmap& error,
             const wxBitmap& bypass)
    {
        *this = IconSet(name, normal, warning, error, bypass);
    }

    const std::string& GetName() const { return name_; }
    const wxBitmap& GetNormal() const { return normal_; }
    const wxBitmap& GetWarning() const { return warning_.IsOk() ? warning_ : normal_; }
    const wxBitmap& GetError() const { return error_.IsOk() ? error_ : normal_; }
    const wxBitmap& GetBypass() const { return bypass_.IsOk() ? bypass_ : normal_; }

private:
    std::string name_;
    wxBitmap normal_;
    wxBitmap warning_;
    wxBitmap error_;
    wxBitmap bypass_;
};

} // namespace Zendrel::TessacqStudio::Resources
