#include "core/Debugging.h"

#include "core/Units.h"

#include <functional>
#include <ostream>

namespace {

constexpr const char* kColorSystemNames[] = {
    "Z_COLOR_SYSTEM_UNKNOWN", "Z_COLOR_SYSTEM_NONE", "Z_COLOR_SYSTEM_BILEVEL", "Z_COLOR_SYSTEM_GRAY_LEVEL",
    "Z_COLOR_SYSTEM_XYZ",     "Z_COLOR_SYSTEM_RGB",  "Z_COLOR_SYSTEM_LAB",     "Z_COLOR_SYSTEM_LUV",
    "Z_COLOR_SYSTEM_YUV",     "Z_COLOR_SYSTEM_YIQ",  "Z_COLOR_SYSTEM_LCH",     "Z_COLOR_SYSTEM_ISH",
    "Z_COLOR_SYSTEM_LSH",     "Z_COLOR_SYSTEM_VSH",  "Z_COLOR_SYSTEM_YSH",     "Z_COLOR_SYSTEM_LABELIZED",
    "Z_COLOR_SYSTEM_GRADIENT"};

std::ostream& Indent(std::ostream& stream, int indent)
{
    for (int i = 0; i < indent; ++i)
        stream << ' ';
    return stream;
}

template <class T>
bool IsInRows(const T* pixel, const ZROI<T>& roi)
{
    for (int y = 0; y < roi.GetHeight() && !roi.Void(); ++y) {
        const T* row = roi.GetImagePtr(0, y);
        if (!std::less()(pixel, row) && std::less()(pixel, row + roi.GetWidth()))
            return true;
    }
    return false;
}

} // namespace

const char* StrmDbgGetStringFrom_Z_COLOR_SYSTEM(const Z_COLOR_SYSTEM& system)
{
    if (system < Z_COLOR_SYSTEM_UNKNOWN || system > Z_COLOR_SYSTEM_GRADIENT)
        return "Z_COLOR_SYSTEM : <UNKNOWN>";
    return kColorSystemNames[system - Z_COLOR_SYSTEM_UNKNOWN];
}

const char* StrmDbgGetStringFrom_BOOL(const int& flag)
{
    return flag ? "TRUE" : "FALSE";
}

std::ostream& operator<<(std::ostream& stream, const ZC24& pixel)
{
    return stream << "( ZC24 : m_un8C2 = " << pixel.m_un8C2 << " m_un8C1 = " << pixel.m_un8C1
                  << " m_un8C0 = " << pixel.m_un8C0 << ")";
}

std::ostream& operator<<(std::ostream& stream, const ZColor& color)
{
    return stream << "( ZColor : X = " << color.X << " Y = " << color.Y << " Z = " << color.Z << ")";
}

std::ostream& operator<<(std::ostream& stream, const ZRun& run)
{
    return stream << "( ZRun : pBeg = " << run.pBeg << " pEnd = " << run.pEnd << " n16X = " << run.n16X
                  << " n16Y = " << run.n16Y << ")";
}

std::ostream& operator<<(std::ostream& stream, const ZDimensionalValue& value)
{
    return stream << "( value = " << value.GetValue() << " unit = " << value.GetUnit()->GetName() << ")";
}

std::ostream& operator<<(std::ostream& stream, const ZGenericROI& roi)
{
    stream << "+--------------------------------+\n"
              "| DUMPING ZGenericROI [subclass] |\n"
              "+--------------------------------+\n";
    roi.DumpToStream(stream, 0);
    return stream;
}

void ZGenericROI::DumpToStream(std::ostream& stream, int indent) const
{
    constexpr int kChildIndent = 3;
    const auto field = [&](const char* name, auto value) {
        Indent(stream, indent) << name << " = " << value << '\n';
    };
    const auto text = [&](const char* name, const char* value) { field(name, value ? value : "NULL"); };

    Indent(stream, indent) << "Dumping ZGenericROI( " << this << ") : \n";
    text("m_pszAuthorASCII", GetAuthor());
    text("m_pszCommentASCII", GetComment());
    text("m_pszDateASCII", GetDate());
    text("m_pszTitleASCII", GetTitle());
    field("m_pParent", m_pParent);
    field("m_pSibling", m_pSibling);
    Indent(stream, indent) << "Dumping children : " << (m_pFirstChild ? "" : " <NO CHILDREN TO DUMP>")
                           << '\n';
    for (const ZGenericROI* child = m_pFirstChild; child; child = child->m_pSibling)
        child->DumpToStream(stream, indent + kChildIndent);
    field("m_n32OrgX", m_n32OrgX);
    field("m_n32OrgY", m_n32OrgY);
    field("m_n32Height", m_n32Height);
    field("m_n32Width", m_n32Width);
    field("m_eColorSystem", StrmDbgGetStringFrom_Z_COLOR_SYSTEM(m_eColorSystem));
}

void ZROIBase::DumpToStream(std::ostream& stream, int indent) const
{
    ZGenericROI::DumpToStream(stream, indent);
    Indent(stream, indent) << "( ZROI<Pixel>( " << this
                           << ") : m_bMaskOffsets = " << StrmDbgGetStringFrom_BOOL(m_bMaskOffsets)
                           << "m_n32CursorX = " << m_n32CursorX << "m_n32CursorY = " << m_n32CursorY << ")";
}

namespace Zendrel::Imavio::Debugging {

int IsPointerInROI(const ZBW8* pixel, const ZROI<ZBW8>* roi)
{
    return IsInRows(pixel, *roi);
}

int IsPointerInROI(const ZBW16* pixel, const ZROI<ZBW16>* roi)
{
    return IsInRows(pixel, *roi);
}

} // namespace Zendrel::Imavio::Debugging
